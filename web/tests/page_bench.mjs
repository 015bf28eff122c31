// The page's measures: how long it takes to be ready, how long a 2 + 2 MiB
// combination takes in it against the command line in the same run, and
// how large the one file is.
//   node page_bench.mjs BUILD_WEB_FOLDER ORVENDEL_CLI [runs]
import {execFileSync} from 'node:child_process';
import {mkdtempSync, rmSync, statSync, readFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {launchBrowser, openPage} from './browser.mjs';

const [buildWeb, cli, runsText] = process.argv.slice(2);
if (!buildWeb || !cli) throw new Error('usage: node page_bench.mjs BUILD_WEB_FOLDER ORVENDEL_CLI [runs]');
const runs = Number(runsText || 9);
const pageFile = join(buildWeb, 'orvendel.html');
const fixture = (name) => join(buildWeb, 'fixtures', name);
const kCombineTarget = 5;
const kReadyTarget = 1000;
const kSizeTarget = 2 * 1024 * 1024;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const verdict = (met) => (met ? 'met' : 'MISSED');

function cliMilliseconds(output) {
  const started = process.hrtime.bigint();
  execFileSync(cli, ['combine', '--overwrite', fixture('sk.bin'), fixture('sonic3.bin'), output], {stdio: 'ignore'});
  return Number(process.hrtime.bigint() - started) / 1e6;
}

// From the click to the page saying it is done: reading both files in the
// worker, combining, and handing the bytes back to the page.
async function pageMilliseconds(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const finished = document.getElementById('finished');
    finished.textContent = '';
    const started = performance.now();
    const observer = new MutationObserver(() => {
      if (finished.textContent === '') return;
      observer.disconnect();
      resolve(performance.now() - started);
    });
    observer.observe(finished, {childList: true, characterData: true, subtree: true});
    document.getElementById('combine').click();
  }));
}

const scratch = mkdtempSync(join(tmpdir(), 'orvendel-page-bench-'));
const chromium = await launchBrowser();
try {
  const ready = [];
  for (let i = 0; i < runs; ++i) {
    const opened = await openPage(chromium.browser, pageFile, scratch);
    ready.push(opened.readyMilliseconds);
    await opened.page.close();
  }

  const {page, errors} = await openPage(chromium.browser, pageFile, scratch);
  await (await page.$('#rom1-file')).uploadFile(fixture('sk.bin'));
  await page.waitForFunction(() => document.querySelector('#rom1 .title').textContent !== 'None');
  await (await page.$('#rom2-file')).uploadFile(fixture('sonic3.bin'));
  await page.waitForFunction(() => !document.getElementById('combine').disabled);
  const inPage = [];
  const native = [];
  const output = join(scratch, 'cli.bin');
  // One untimed run of each first; then they alternate.
  await pageMilliseconds(page);
  cliMilliseconds(output);
  for (let i = 0; i < runs; ++i) {
    if (i % 2 === 0) {
      inPage.push(await pageMilliseconds(page));
      native.push(cliMilliseconds(output));
    } else {
      native.push(cliMilliseconds(output));
      inPage.push(await pageMilliseconds(page));
    }
  }
  if (errors.length > 0) throw new Error('script errors in the page: ' + errors.join('; '));

  const size = statSync(pageFile).size;
  const packed = gzipSync(readFileSync(pageFile), {level: 9}).length;
  const ratio = median(inPage) / median(native);
  const f = (value) => value.toFixed(1);
  console.log(`The page, median of ${runs} runs each:`);
  console.log(`  combination S&K + Sonic 3 (2 + 2 MiB): page ${f(median(inPage))} ms, command line ` +
      `${f(median(native))} ms, ratio ${ratio.toFixed(2)} (target <= ${kCombineTarget}: ${verdict(ratio <= kCombineTarget)})`);
  console.log(`  ready from opening the file: ${f(median(ready))} ms ` +
      `(target <= ${kReadyTarget} ms: ${verdict(median(ready) <= kReadyTarget)})`);
  console.log(`  orvendel.html: ${(size / 1024).toFixed(0)} KiB, ${(packed / 1024).toFixed(0)} KiB gzipped ` +
      `(target <= ${kSizeTarget / 1024} KiB: ${verdict(size <= kSizeTarget)})`);
} finally {
  await chromium.close();
  rmSync(scratch, {recursive: true, force: true});
}
