// The page's main paths in Firefox, driven through WebDriver BiDi: a
// combination that must give the expected bytes, and a refusal. The full
// suite runs in Chromium (page_test.mjs), whose DevTools protocol also sees
// downloads, workers' requests and the accessibility tree. The hosted folder
// must load and combine too: Firefox installs no web app, and neither its
// manifest nor its service worker may get in the way.
//   node firefox_test.mjs BUILD_WEB_FOLDER
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import {after, afterEach, before, test} from 'node:test';
import puppeteer from 'puppeteer-core';
import {serveFolder, upload} from './browser.mjs';

const [buildWeb] = process.argv.slice(2);
if (!buildWeb) throw new Error('usage: node firefox_test.mjs BUILD_WEB_FOLDER');
const fixture = (name) => join(buildWeb, 'fixtures', name);
const kTimeout = 60000;
const downloads = mkdtempSync(join(tmpdir(), 'orvendel-firefox-'));

let browser;
let opened;

before(async () => {
  browser = await puppeteer.launch({
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, protocolTimeout: kTimeout,
    // Downloads go to a scratch folder without asking.
    extraPrefsFirefox: {'browser.download.folderList': 2, 'browser.download.dir': downloads},
  });
});
after(async () => {
  await browser.close();
  rmSync(downloads, {recursive: true, force: true});
});

// A fresh page with its script errors and requests recorded, opened from
// the file or from Site, a served folder. The page's downloads are blobs;
// the last one made is kept for the test to read.
async function freshPage(site = null) {
  const page = await browser.newPage();
  page.setDefaultTimeout(kTimeout);
  const errors = [];
  const requests = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(site ? site.url : pathToFileURL(join(buildWeb, 'orvendel.html')).href);
  await page.waitForSelector('body[data-ready="true"]');
  await page.evaluate(() => {
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => { window.lastBlob = blob; return make(blob); };
  });
  opened = {page, errors, requests, origin: site ? site.origin + '/' : null};
  return page;
}

afterEach(async () => {
  const {page, errors, requests, origin} = opened;
  await page.close();
  assert.deepEqual(errors, [], 'script errors in the page');
  const elsewhere = requests.filter((url) => !/^(file|data|blob):/.test(url) && !(origin && url.startsWith(origin)));
  assert.deepEqual(elsewhere, [], 'requests that left the page');
});

async function waitForText(page, selector, expected) {
  await page.waitForFunction((s, e) => document.querySelector(s).textContent.includes(e), {}, selector, expected);
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The last download's SHA-256, as the page made it.
function downloadedDigest(page) {
  return page.evaluate(async () => {
    const hash = await crypto.subtle.digest('SHA-256', await window.lastBlob.arrayBuffer());
    return [...new Uint8Array(hash)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
  });
}

test('S&K from a zip and Sonic 3 plain combine into the expected bytes, named after the result', async () => {
  const page = await freshPage();
  await upload(page, '#rom1-file', fixture('sk.zip'));
  await waitForText(page, '#rom1 .title', 'Sonic & Knuckles');
  await upload(page, '#rom2-file', fixture('sonic3.bin'));
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  await page.click('#combine');
  await waitForText(page, '#finished', 'Combination complete!');
  assert.equal(await page.$eval('#download', (link) => link.download), 'Sonic 3 & Knuckles.bin');
  assert.equal(await downloadedDigest(page), sha256(readFileSync(fixture('expected/Sonic 3 & Knuckles.bin'))));
});

test('the hosted folder loads, combines into the expected bytes, and its service worker serves it once the site is gone', async (t) => {
  const site = await serveFolder(join(buildWeb, 'site'));
  t.after(() => site.close());
  const page = await freshPage(site);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await upload(page, '#rom2-file', fixture('sonic3.bin'));
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  await page.click('#combine');
  await waitForText(page, '#finished', 'Combination complete!');
  assert.equal(await downloadedDigest(page), sha256(readFileSync(fixture('expected/Sonic 3 & Knuckles.bin'))));
  assert.equal(await page.$eval('#update', (notice) => notice.hidden), true);
  await site.close();
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
});

test('a refusal appears in the page\'s alert with the window\'s text', async () => {
  const page = await freshPage();
  await upload(page, '#rom1-file', fixture('sonic3.bin'));
  await page.waitForSelector('#alert:not([hidden])');
  assert.equal(await page.$eval('[role="alert"]', (element) => element.innerText),
      'Error\nYou must have ROM 1 as Sonic & Knuckles.\nsonic3.bin is Sonic the Hedgehog 3, which goes in ROM 2.');
});
