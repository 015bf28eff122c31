// Packs the page into one HTML file: the compiled module (its script runs in
// the worker, its WebAssembly is carried as base64), the page's script and
// styles, the cartridge pictures and the licence. The page's modules
// (page/main.js and what it imports) and the worker's are bundled by esbuild
// into one classic script each, as a page of one file can hold no module
// that imports another. Its words come from the
// message table in every language, printed by the program given as --words:
// each element marked data-words="MessageId" is filled with that message in
// English, and the script is given, in every language, those and the
// messages it or the worker names as words.MessageId. A
// <template data-slots="1 2"> is written out once per slot, {slot} replaced.
// The Content-Security-Policy allows the page's own script and styles by
// their hashes and nothing from any address.
//
// The same page is packed again, as the index.html of the folder to host
// given as --site: with its web app manifest (its name and description from the
// desktop entry, its colours from page.css, the icons given, the extensions
// the program reads), which the page takes as the sign to start its service
// worker, written there too with the list of files it keeps offline. The
// site's policy adds only the worker, the manifest and its icons from the
// page's own origin.
//   node pack_page.mjs --source DIR --module orvendel_web.js --words orvendel_page_words.js
//                      --pictures DIR --licence FILE --output orvendel.html
//                      --site FOLDER --icons FOLDER --desktop FILE
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync, renameSync} from 'node:fs';
import {join, basename, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {buildSync} from 'esbuild';
import {palette} from './palette.mjs';

function options(args) {
  const found = {};
  for (let i = 0; i + 1 < args.length; i += 2) found[args[i].replace(/^--/, '')] = args[i + 1];
  for (const name of ['source', 'module', 'words', 'pictures', 'licence', 'output', 'site', 'icons', 'desktop']) {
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

// The message named, which the table must hold as words that take no argument.
function wordsOf(table, name, where) {
  if (!Object.hasOwn(table, name)) throw new Error(`${where} names ${name}, which is no message without arguments`);
  return table[name];
}

function slotsWritten(html) {
  return html.replace(/[ \t]*<template data-slots="([^"]+)">\n([\s\S]*?)[ \t]*<\/template>\n/g,
      (whole, slots, frame) => slots.split(' ').map((slot) => frame.replaceAll('{slot}', slot)).join('\n'));
}

// Every marked element must be empty in the source, so that none is left unfilled.
function wordsFilled(html, table) {
  let filled = 0;
  const result = html.replace(/(<(\w+)\b[^>]*\sdata-words="(\w+)"[^>]*>)(<\/\2>)/g, (whole, open, tag, name, close) => {
    filled += 1;
    return open + escapeHtml(wordsOf(table, name, 'page.html')) + close;
  });
  const marked = (html.match(/\sdata-words=/g) || []).length;
  if (filled !== marked) throw new Error(`page.html marks ${marked} elements for words, of which ${filled} are empty`);
  return result;
}

// Each Prefix.name the sources give is one Table holds, which File exports
// as Prefix.
function checkNames(prefix, table, sources, file) {
  for (const [path, text] of sources) {
    for (const [, name] of text.matchAll(new RegExp(`\\b${prefix}\\.(\\w+)`, 'g'))) {
      if (!Object.hasOwn(table, name)) throw new Error(`${path} names ${prefix}.${name}, which ${file} lacks`);
    }
  }
}

// The names that cross between the page, its worker and the module: each
// operation asked for is in the table, each in the table is answered by the
// worker, and each call the worker makes on the module is one bindings.cpp
// exports. An unknown name would otherwise surface only as a request no one
// answers, or a call to undefined.
function checkOperations(table, pageSources, workerSources, workerText, bindings) {
  checkNames('Op', table, [...pageSources, ...workerSources], 'operations.js');
  const answered = new Set([...workerText.matchAll(/^\s*(?:async\s+)?\[Op\.(\w+)\]\(/gm)].map(([, name]) => name));
  for (const name of Object.keys(table)) {
    if (!answered.has(name)) throw new Error(`worker.js answers no operation ${name}`);
  }
  const exported = new Set([...bindings.matchAll(/\b(?:function|class_<\w+>)\("(\w+)"/g)].map(([, name]) => name));
  for (const [, name] of workerText.matchAll(/\b(?:session|runtime)\.(\w+)\(/g)) {
    if (!exported.has(name)) throw new Error(`worker.js calls ${name}, which bindings.cpp does not export`);
  }
}

const given = options(process.argv.slice(2));
const read = (name) => readFileSync(join(given.source, name), 'utf8');
const modulePath = given.module;
const wasmPath = modulePath.replace(/\.js$/, '.wasm');

// One classic script of Entry and what it imports. The page's is strict, as
// its modules were written; the worker's follows the compiled module's text,
// where no directive could stand first.
function bundled(entry, banner = '') {
  const {outputFiles, metafile} = buildSync({
    // Paths in the bundle's comments are the source's own, wherever it is built.
    absWorkingDir: resolve(given.source),
    entryPoints: [entry],
    bundle: true,
    format: 'iife',
    banner: {js: banner},
    charset: 'utf8',
    metafile: true,
    write: false,
  });
  return {text: outputFiles[0].text, sources: Object.keys(metafile.inputs)};
}

const page = bundled('page/main.js', "'use strict';");
const workerBundle = bundled('worker.js');
const serviceWorkerBundle = bundled('service_worker.js');
const script = scriptText(page.text, 'the page script');
const style = read('page.css');
const worker = scriptText(readFileSync(modulePath, 'utf8') + '\n' + workerBundle.text, 'the worker');
const moduleSources = (bundle) => bundle.sources.map((path) => [path, read(path)]);
const pageSources = moduleSources(page);
const workerSources = moduleSources(workerBundle);
const wasm = readFileSync(wasmPath).toString('base64');
const catalogue = JSON.parse(execFileSync(process.execPath, [given.words], {encoding: 'utf8'}));
const table = catalogue.words.en;
const named = new Set();
const sources = [
  ...[...pageSources, ...workerSources].map(([path, text]) => [path, text, /\bwords\.(\w+)/g]),
  ['page.html', slotsWritten(read('page.html')), /\sdata-words="(\w+)"/g],
];
for (const [source, text, pattern] of sources) {
  for (const [, name] of text.matchAll(pattern)) {
    wordsOf(table, name, source);
    named.add(name);
  }
}
checkOperations(
    (await import(pathToFileURL(join(given.source, 'operations.js')))).Op,
    pageSources, workerSources, read('worker.js'), read('bindings.cpp'));
// The names the page and its service worker share.
const site = (await import(pathToFileURL(join(given.source, 'site.js')))).Site;
checkNames('Site', site, [...pageSources, ...moduleSources(serviceWorkerBundle)], 'site.js');

const scriptWords = {languages: catalogue.languages, words: {}};
for (const {tag} of catalogue.languages) {
  scriptWords.words[tag] = Object.fromEntries([...named].sort().map((name) => [name, catalogue.words[tag][name]]));
}
const pictures = {};
for (const file of readdirSync(given.pictures).filter((name) => name.endsWith('.gif')).sort()) {
  const data = readFileSync(join(given.pictures, file)).toString('base64');
  pictures[basename(file, '.gif')] = `data:image/gif;base64,${data}`;
}

// Blob workers take the page's policy: the worker may compile WebAssembly
// but, like the page, reach no address. The hosted page may also start its
// service worker, and read its manifest and the manifest's icons (the
// browser loads them as the page's images), each from its own origin.
const policy = (hosted) => [
  "default-src 'none'",
  `script-src ${sha256(script)} 'wasm-unsafe-eval'`,
  hosted ? "worker-src blob: 'self'" : 'worker-src blob:',
  `style-src ${sha256(style)}`,
  hosted ? "img-src data: 'self'" : 'img-src data:',
  ...(hosted ? ["manifest-src 'self'"] : []),
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const replacements = {
  '@STYLE@': style,
  '@LICENCE@': escapeHtml(readFileSync(given.licence, 'utf8')),
  '@WORKER@': worker,
  '@MODULE@': wasm,
  '@PICTURES@': scriptText(JSON.stringify(pictures), 'the pictures'),
  '@WORDS@': scriptText(JSON.stringify(scriptWords), 'the words'),
  '@SCRIPT@': script,
};
// One pass, so that no inserted text is searched for marks again. Head is
// the hosted page's own lines in its head, which stand in @SITE@'s line.
const template = wordsFilled(slotsWritten(read('page.html')), table);
for (const mark of [...Object.keys(replacements), '@POLICY@', '@SITE@\n']) {
  if (!template.includes(mark)) throw new Error(`page.html has no ${mark}`);
}
const pageHtml = (hosted, head) => template.replace('@SITE@\n', head)
    .replace(/@[A-Z]+@/g, (mark) => (mark === '@POLICY@' ? policy(hosted) : replacements[mark] ?? mark));

function writeWhole(path, bytes) {
  writeFileSync(path + '.part', bytes);
  renameSync(path + '.part', path);
}

// The desktop entry's Key, in English.
function desktopEntry(key) {
  const found = readFileSync(given.desktop, 'utf8').match(new RegExp(`^${key}=(.*)$`, 'm'));
  if (!found) throw new Error(`${given.desktop} has no ${key}`);
  return found[1];
}

// The types a system may give the files of each extension the program reads.
const kArchiveTypes = {'.zip': 'application/zip', '.7z': 'application/x-7z-compressed'};
const kImageType = 'application/x-genesis-rom';

function fileTypes() {
  const accept = {[kImageType]: catalogue.extensions.images};
  for (const extension of catalogue.extensions.archives) {
    const type = kArchiveTypes[extension];
    if (!type) throw new Error(`pack_page.mjs knows no media type for ${extension}`);
    (accept[type] ??= []).push(extension);
  }
  return accept;
}

function manifestOf(background, icons) {
  const name = desktopEntry('Name');
  const accept = fileTypes();
  return {
    id: './',
    name,
    short_name: name,
    description: desktopEntry('Comment'),
    start_url: './',
    scope: './',
    display: 'standalone',
    theme_color: background.light,
    background_color: background.light,
    icons,
    file_handlers: [{action: './', accept}],
    share_target: {
      action: site.shareAction,
      method: 'POST',
      enctype: 'multipart/form-data',
      // A file manager often calls an image's type only "some bytes".
      params: {files: [{name: site.shareField,
        accept: ['application/octet-stream', ...Object.keys(accept), ...Object.values(accept).flat()]}]},
    },
  };
}

function writeSite(folder) {
  const background = palette(style, 'background');
  const iconFiles = {
    'icon-192.png': {sizes: '192x192', purpose: 'any'},
    'icon-512.png': {sizes: '512x512', purpose: 'any'},
    'icon-maskable.png': {sizes: '512x512', purpose: 'maskable'},
  };
  const files = {};
  for (const name of Object.keys(iconFiles)) files[name] = readFileSync(join(given.icons, name));
  const icons = Object.entries(iconFiles).map(([src, facts]) => ({src, ...facts, type: 'image/png'}));
  files['manifest.webmanifest'] = JSON.stringify(manifestOf(background, icons), null, 2) + '\n';
  files['index.html'] = pageHtml(true, [
    '<link rel="manifest" href="manifest.webmanifest">',
    // Else the browser asks the host for /favicon.ico, outside the folder.
    '<link rel="icon" href="icon-192.png">',
    `<meta name="theme-color" media="(prefers-color-scheme: light)" content="${background.light}">`,
    `<meta name="theme-color" media="(prefers-color-scheme: dark)" content="${background.dark}">`,
  ].map((line) => line + '\n').join(''));
  // The version is every file's name and bytes, the worker's own code too:
  // whatever changes, the browser finds a new worker and a new cache.
  const names = Object.keys(files).sort();
  const digest = createHash('sha256');
  for (const name of names) digest.update(name + '\0').update(files[name]).update('\0');
  digest.update(serviceWorkerBundle.text);
  const kept = {version: digest.digest('hex').slice(0, 16), files: names};
  files['service-worker.js'] = `'use strict';\nconst kSite = ${JSON.stringify(kept)};\n` + serviceWorkerBundle.text;
  rmSync(folder + '.part', {recursive: true, force: true});
  mkdirSync(folder + '.part', {recursive: true});
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(folder + '.part', name), bytes);
  rmSync(folder, {recursive: true, force: true});
  renameSync(folder + '.part', folder);
}

writeWhole(given.output, pageHtml(false, ''));
writeSite(given.site);
