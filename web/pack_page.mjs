// Packs the page into one HTML file: the compiled module (its script runs in
// the worker, its WebAssembly is carried as base64), the page's script and
// styles, the cartridge pictures and the licence. The Content-Security-Policy
// allows the page's own script and styles by their hashes and nothing from
// any address.
//   node pack_page.mjs --source DIR --module orvendel_web.js --pictures DIR
//                      --licence FILE --output orvendel.html
import {createHash} from 'node:crypto';
import {readFileSync, readdirSync, writeFileSync, renameSync} from 'node:fs';
import {join, basename} from 'node:path';

function options(args) {
  const found = {};
  for (let i = 0; i + 1 < args.length; i += 2) found[args[i].replace(/^--/, '')] = args[i + 1];
  for (const name of ['source', 'module', 'pictures', 'licence', 'output']) {
    if (!found[name]) throw new Error(`--${name} is missing`);
  }
  return found;
}

function sha256(text) {
  return `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
}

function escapeHtml(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// Text inside a script element ends at the first "</script".
function scriptText(text, what) {
  if (/<\/script/i.test(text)) throw new Error(`${what} holds "</script", which would end its element`);
  return text;
}

const given = options(process.argv.slice(2));
const read = (name) => readFileSync(join(given.source, name), 'utf8');
const modulePath = given.module;
const wasmPath = modulePath.replace(/\.js$/, '.wasm');

const script = scriptText(read('page.js'), 'page.js');
const style = read('page.css');
const worker = scriptText(readFileSync(modulePath, 'utf8') + '\n' + read('worker.js'), 'the worker');
const wasm = readFileSync(wasmPath).toString('base64');
const pictures = {};
for (const file of readdirSync(given.pictures).filter((name) => name.endsWith('.gif')).sort()) {
  const data = readFileSync(join(given.pictures, file)).toString('base64');
  pictures[basename(file, '.gif')] = `data:image/gif;base64,${data}`;
}

// Blob workers take the page's policy: the worker may compile WebAssembly
// but, like the page, reach no address.
const policy = [
  "default-src 'none'",
  `script-src ${sha256(script)} 'wasm-unsafe-eval'`,
  'worker-src blob:',
  `style-src ${sha256(style)}`,
  'img-src data:',
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const replacements = {
  '@POLICY@': policy,
  '@STYLE@': style,
  '@LICENCE@': escapeHtml(readFileSync(given.licence, 'utf8')),
  '@WORKER@': worker,
  '@MODULE@': wasm,
  '@PICTURES@': scriptText(JSON.stringify(pictures), 'the pictures'),
  '@SCRIPT@': script,
};
// One pass, so that no inserted text is searched for marks again.
const template = read('page.html');
for (const mark of Object.keys(replacements)) {
  if (!template.includes(mark)) throw new Error(`page.html has no ${mark}`);
}
const page = template.replace(/@[A-Z]+@/g, (mark) => replacements[mark] ?? mark);
writeFileSync(given.output + '.part', page);
renameSync(given.output + '.part', given.output);
