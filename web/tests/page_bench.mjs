// The page's measures: how long it takes to be ready, how long a 2 + 2 MiB
// combination takes in it against the command line in the same run, how
// large the one file is, how large the folder to host is and how long it
// takes from a first visit until it works offline, and the browser's peak
// memory over combinations
// with a large ROM 2 (sizes in MiB, 256 and 600 by default): served from
// this machine, where the page writes to the origin's private disk, and
// opened from the file, where it has none.
//   node page_bench.mjs BUILD_WEB_FOLDER ORVENDEL_CLI [runs] [large sizes, as 256,600]
import {execFileSync} from 'node:child_process';
import {copyFileSync, mkdtempSync, readdirSync, rmSync, statSync, readFileSync, truncateSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import {launchBrowser, nextDownload, openPage, serveFolder, servePage} from './browser.mjs';

const [buildWeb, cli, runsText, largeText] = process.argv.slice(2);
if (!buildWeb || !cli) throw new Error('usage: node page_bench.mjs BUILD_WEB_FOLDER ORVENDEL_CLI [runs] [large sizes]');
const runs = Number(runsText || 9);
const largeSizes = (largeText || '256,600').split(',').map(Number);
const pageFile = join(buildWeb, 'orvendel.html');
const siteFolder = join(buildWeb, 'site');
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

  // From the first visit to a site (a new origin each time) until its
  // service worker serves the page, every file in its cache.
  const offline = [];
  for (let i = 0; i < runs; ++i) {
    const site = await serveFolder(siteFolder);
    const started = performance.now();
    const opened = await openPage(chromium.browser, site.url, scratch);
    await opened.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    offline.push(performance.now() - started);
    await opened.page.close();
    await site.close();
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
  const siteFiles = readdirSync(siteFolder);
  const siteSize = siteFiles.reduce((sum, name) => sum + statSync(join(siteFolder, name)).size, 0);
  console.log(`  site/: ${siteFiles.length} files, ${(siteSize / 1024).toFixed(0)} KiB; ` +
      `ready offline ${f(median(offline))} ms after the first visit began, on this machine's address`);
} finally {
  await chromium.close();
}

// The processes Chromium started, each with its kind ("browser" for its own,
// else what --type= says) and its peak resident size (VmHWM) in bytes.
function chromiumProcesses(root) {
  const parents = new Map();
  for (const entry of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // Gone meanwhile.
    }
  }
  const within = (pid) => pid === root || (parents.has(pid) && pid > 1 && within(parents.get(pid)));
  const found = [];
  for (const pid of parents.keys()) {
    if (!within(pid)) continue;
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const type = /--type=([a-z-]+)/.exec(command);
      const peak = /VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (peak) found.push({kind: type ? type[1] : 'browser', peak: Number(peak[1]) * 1024});
    } catch {
      // Gone meanwhile.
    }
  }
  return found;
}

// One combination of S&K with a ROM 2 of Size MiB in a browser of its own:
// how long it took and how it ended, and the peaks of its processes.
async function largeCombination(size, address) {
  const folder = mkdtempSync(join(scratch, 'large-'));
  const large = join(folder, 'large.bin');
  copyFileSync(fixture('sonic3.bin'), large);
  truncateSync(large, size * 1024 * 1024);
  const browser = await launchBrowser();
  try {
    const {page, session} = await openPage(browser.browser, address, folder);
    page.setDefaultTimeout(600000);
    const alert = () => page.waitForSelector('#alert:not([hidden])')
        .then(() => page.$eval('#alert-text', (element) => element.textContent));
    await (await page.$('#rom1-file')).uploadFile(fixture('sk.bin'));
    await page.waitForFunction(() => document.querySelector('#rom1 .title').textContent !== 'None');
    await (await page.$('#rom2-file')).uploadFile(large);
    const chosen = await Promise.race([
      page.waitForFunction(() => !document.getElementById('combine').disabled).then(() => null), alert()]);
    let outcome = chosen === null ? null : 'refused: ' + chosen;
    const started = performance.now();
    if (outcome === null) {
      const downloaded = nextDownload(session, folder, 600000).then((path) => 'downloaded ' + statSync(path).size + ' bytes');
      await page.click('#combine');
      outcome = await Promise.race([downloaded, alert().then((text) => 'failed: ' + text)]);
    }
    const seconds = (performance.now() - started) / 1000;
    return {outcome, seconds, processes: chromiumProcesses(browser.browser.process().pid)};
  } finally {
    await browser.close();
    rmSync(folder, {recursive: true, force: true});
  }
}

try {
  const mib = (bytes) => (bytes / 1024 / 1024).toFixed(0) + ' MiB';
  console.log('Peak resident memory over a combination with a large ROM 2 (VmHWM, each browser fresh):');
  const site = await servePage(pageFile);
  for (const [label, address] of [['served', site.url], ['from the file', pageFile]]) {
    for (const size of largeSizes) {
      const {outcome, seconds, processes} = await largeCombination(size, address);
      const peak = (kind) => Math.max(0, ...processes.filter((p) => p.kind === kind).map((p) => p.peak));
      const total = processes.reduce((sum, p) => sum + p.peak, 0);
      console.log(`  ${label}, ROM 2 of ${size} MiB: ${outcome} in ${seconds.toFixed(1)} s; renderer ` +
          `${mib(peak('renderer'))}, browser process ${mib(peak('browser'))}, all processes' peaks ${mib(total)}`);
    }
  }
  await site.close();
} finally {
  rmSync(scratch, {recursive: true, force: true});
}
