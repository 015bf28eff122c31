// The built page in headless Chromium, used as a visitor would: files chosen
// through its inputs or dropped on it, downloads compared byte for byte with
// what the combination must give.
//   node page_test.mjs BUILD_WEB_FOLDER
// BUILD_WEB_FOLDER holds orvendel.html and fixtures/, which
// orvendel_web_fixtures writes with the expected results in expected/.
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {copyFileSync, createReadStream, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, truncateSync,
  utimesSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {setTimeout as sleep} from 'node:timers/promises';
import {isDeepStrictEqual} from 'node:util';
import {after, afterEach, before, test} from 'node:test';
import {accessibleName, assertLeftClean, catalogueWords, launchBrowser, nextDownload, openPage, recordRequests,
  servePage, slowDisk, storedEntries, text, upload, waitForText} from './browser.mjs';

const [buildWeb] = process.argv.slice(2);
if (!buildWeb) throw new Error('usage: node page_test.mjs BUILD_WEB_FOLDER');
const pageFile = join(buildWeb, 'orvendel.html');
const fixture = (name) => join(buildWeb, 'fixtures', name);
const scratch = mkdtempSync(join(tmpdir(), 'orvendel-page-test-'));

let chromium;
let opened;
let dialogs;

before(async () => { chromium = await launchBrowser(); });
after(async () => {
  await chromium.close();
  rmSync(scratch, {recursive: true, force: true});
});

// A fresh page for each test, with its own download folder; whatever the
// test did, axe-core must find no violation, and the page must have raised
// no script error and no dialog, and asked for nothing but its own file, its
// data: pictures and blob: worker and downloads. Address, when given, is
// where the page is served instead.
async function freshPage(address = null, options = {}) {
  const downloads = mkdtempSync(join(scratch, 'downloads-'));
  opened = await openPage(chromium.browser, address || pageFile, downloads, options);
  opened.address = address;
  dialogs = [];
  opened.page.on('dialog', async (dialog) => {
    dialogs.push(dialog.message());
    await dialog.dismiss();
  });
  return {...opened, downloads};
}

afterEach(async () => {
  if (!opened) return;
  const left = opened;
  opened = null;
  await assertLeftClean(left, (url) => /^(file|data|blob):/.test(url) || url === left.address);
  assert.deepEqual(dialogs, [], 'the page opened a dialog');
});

async function alertText(page) {
  await page.waitForSelector('#alert:not([hidden])');
  return page.$eval('[role="alert"]', (element) => element.innerText);
}

async function combineAndDownload(page, session, downloads, timeout = undefined) {
  const downloaded = nextDownload(session, downloads, timeout);
  await page.click('#combine');
  return downloaded;
}

test('S&K from a zip and Sonic 3 plain combine into the expected bytes, named after the result', async () => {
  const {page, session, downloads} = await freshPage();
  await upload(page, '#rom1-file', fixture('sk.zip'));
  await waitForText(page, '#rom1 .title', 'Sonic & Knuckles');
  assert.match(await text(page, '#rom1 .summary'), /^Sonic & Knuckles\.bin in sk\.zip\nSize:\u00a02097152\u00a0bytes\nCRC32:\u00a0[0-9a-f]{8}\nSHA-1:\u00a0[0-9a-f]{40}\n/);
  assert.equal(await text(page, '#rom1 .serial-number'), 'GM MK-1563 -00');

  await upload(page, '#rom2-file', fixture('sonic3.bin'));
  await waitForText(page, '#rom2 .title', 'Sonic the Hedgehog 3');
  // The prediction comes without being asked for.
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  assert.equal(await page.$eval('#output .picture', (image) => image.alt), 'Sonic 3 & Knuckles cartridge');
  assert.equal(await page.$eval('#combine-dat', (box) => box.hidden), true);

  const path = await combineAndDownload(page, session, downloads);
  assert.equal(path, join(downloads, 'Sonic 3 & Knuckles.bin'));
  assert.ok(readFileSync(path).equals(readFileSync(fixture('expected/Sonic 3 & Knuckles.bin'))),
      'the download is not the expected combination');
  await waitForText(page, '#finished', 'Combination complete!');
  assert.equal(await text(page, '#download'), 'Save Sonic 3 & Knuckles.bin again');
});

test('two files of the same name from different folders stay apart', async () => {
  const {page, session, downloads} = await freshPage();
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await waitForText(page, '#rom1 .title', 'Sonic & Knuckles');
  await upload(page, '#rom2-file', fixture('elsewhere/sk.bin'));
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  const path = await combineAndDownload(page, session, downloads);
  assert.ok(readFileSync(path).equals(readFileSync(fixture('expected/Sonic 3 & Knuckles.bin'))),
      'the download is not the expected combination');
});

test('Sonic 2 without Combine.DAT: the page asks for it, says why, and offers nothing', async () => {
  const {page, session} = await freshPage();
  let downloads = 0;
  session.on('Browser.downloadWillBegin', () => { downloads += 1; });
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await upload(page, '#rom2-file', fixture('sonic2.bin'));
  await waitForText(page, '#output .title', 'Knuckles in Sonic 2');
  // In the page's own width, not broken where the window's lines end.
  const reason = 'The Combine.DAT file was not found. This file is required to combine Sonic 2 with Sonic & Knuckles.';
  assert.equal(await text(page, '#combine-dat-reason'), reason);
  await page.click('#combine');
  assert.equal(await alertText(page), 'Error\n' + reason);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'combine-dat-file');
  assert.equal(downloads, 0);
});

test('Sonic 2 with a Combine.DAT of its own: warned, then combined with it', async () => {
  const {page, session, downloads} = await freshPage();
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await upload(page, '#rom2-file', fixture('sonic2.bin'));
  await waitForText(page, '#output .title', 'Knuckles in Sonic 2');
  await upload(page, '#combine-dat-file', fixture('Combine.DAT'));
  const warning = /"Combine\.DAT" is not the known lock-on data \(SHA-1\u00a0[0-9a-f]{40}\)/;
  await waitForText(page, '#combine-dat-state', 'is not the known lock-on data');
  assert.match(await page.$eval('#combine-dat-state', (e) => e.parentElement.innerText), new RegExp('^Warning: ' + warning.source + '$'));
  assert.equal(await page.$eval('#combine-dat-reason', (reason) => reason.hidden), true);

  const path = await combineAndDownload(page, session, downloads);
  assert.equal(path, join(downloads, 'Knuckles in Sonic 2.bin'));
  assert.ok(readFileSync(path).equals(readFileSync(fixture('expected/Knuckles in Sonic 2.bin'))),
      'the download is not the expected combination');
  await waitForText(page, '#finished', 'Combination complete!');
  assert.match(await text(page, '#finished-details'), new RegExp('\nWarning: ' + warning.source + '$'));
});

test('refusals appear in the page\'s alert with the window\'s texts, and keep what was accepted', async () => {
  const cases = [
    {input: '#rom1-file', file: 'sonic3.bin',
      alert: 'Error\nYou must have ROM 1 as Sonic & Knuckles.\nsonic3.bin is Sonic the Hedgehog 3, which goes in ROM 2.'},
    {input: '#rom1-file', file: 'locked-on.bin', alert: 'Lock-On Error\nYou can not combine a ROM that is already locked on.'},
    {input: '#rom2-file', file: 'locked-on.bin', alert: 'Lock-On Error\nYou can not combine a ROM that is already locked on.'},
  ];
  const {page, session, downloads} = await freshPage();
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await waitForText(page, '#rom1 .title', 'Sonic & Knuckles');
  for (const {input, file, alert} of cases) {
    await page.$eval('#alert', (box) => { box.hidden = true; });
    await upload(page, input, fixture(file));
    assert.equal(await alertText(page), alert, file);
  }
  assert.equal(await text(page, '#rom1 .title'), 'Sonic & Knuckles');
  assert.equal(await text(page, '#rom2 .title'), 'None');

  await page.$eval('#alert', (box) => { box.hidden = true; });
  await upload(page, '#rom2-file', fixture('no image.zip'));
  assert.match(await alertText(page), /^Error\n.*"no image\.zip".*\S/s);

  // ROM 1's file is still held after its refusals: it combines.
  await upload(page, '#rom2-file', fixture('sonic3.bin'));
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  const path = await combineAndDownload(page, session, downloads);
  assert.ok(readFileSync(path).equals(readFileSync(fixture('expected/Sonic 3 & Knuckles.bin'))),
      'the download is not the expected combination');
});

test('an archive with two images lets the visitor pick one by keyboard', async () => {
  const {page} = await freshPage();
  await upload(page, '#rom2-file', fixture('two images.7z'));
  await page.waitForSelector('#rom2 .members:not([hidden])');
  const members = await page.$$eval('#rom2 .member-list button', (buttons) => buttons.map((b) => b.textContent));
  assert.deepEqual(members, ['sonic3.smd', 'sonic2.bin']);
  assert.equal(await text(page, '#rom2 .members-caption'), 'Choose the image in two images.7z:');
  assert.equal(await page.$eval('#rom2 .members', (box) => box.getAttribute('aria-label')), 'Images in two images.7z');
  // The first is focused; Enter takes it.
  await page.keyboard.press('Enter');
  await waitForText(page, '#rom2 .title', 'Sonic the Hedgehog 3');
  assert.match(await text(page, '#rom2 .summary'), /^sonic3\.smd in two images\.7z, SMD interleaved\n/);
});

test('a member name\'s line feed is shown escaped, in the list and the summary, and forges no line', async () => {
  const {page} = await freshPage();
  await upload(page, '#rom2-file', fixture('line feed.zip'));
  await page.waitForSelector('#rom2 .members:not([hidden])');
  const members = await page.$$eval('#rom2 .member-list button', (buttons) => buttons.map((b) => b.textContent));
  assert.deepEqual(members, ['evil\\x0ASize: 1 bytes.bin', 'sonic2.bin']);
  await page.keyboard.press('Enter');
  await waitForText(page, '#rom2 .title', 'Sonic the Hedgehog 3');
  assert.match(await text(page, '#rom2 .summary'),
      /^evil\\x0ASize: 1 bytes\.bin in line feed\.zip\nSize:\u00a02097152\u00a0bytes\nCRC32:\u00a0/);
});

// The archive tests' table: accents, Japanese and an emoji in zips flagged
// UTF-8 and in 7z, and zips' raw bytes without the flag.
test('member names beyond ASCII are shown as the command line shows them', async () => {
  const cases = readFileSync(fixture('names/cases.tsv'), 'utf8').trimEnd().split('\n').map((line) => line.split('\t'));
  const {page} = await freshPage();
  const shown = [];
  for (const [file] of cases) {
    await page.$eval('#rom2 .summary', (summary) => { summary.textContent = ''; });
    await page.$eval('#alert', (box) => { box.hidden = true; });
    await upload(page, '#rom2-file', fixture('names/' + file));
    await page.waitForFunction(() => document.querySelector('#rom2 .summary').textContent !== '' ||
        !document.getElementById('alert').hidden);
    const summary = await text(page, '#rom2 .summary');
    shown.push(summary ? summary.split('\n')[0] : await alertText(page));
  }
  assert.deepEqual(shown, cases.map(([file, name]) => name + ' in ' + file));
});

const kMiB = 1024 * 1024;

// A ROM 2 of Length bytes in Folder: Sonic 3's image, then a hole the file
// system keeps sparse.
function largeRom2(folder, length) {
  const path = join(folder, 'large.bin');
  copyFileSync(fixture('sonic3.bin'), path);
  truncateSync(path, length);
  return path;
}

async function sha256Of(paths) {
  const hash = createHash('sha256');
  for (const {path, end} of paths) {
    for await (const chunk of createReadStream(path, end === undefined ? {} : {end: end - 1})) hash.update(chunk);
  }
  return hash.digest('hex');
}

test('served from a site, a ROM 2 of 600 MiB combines through the origin\'s private disk into the expected bytes', {timeout: 600000}, async () => {
  const folder = mkdtempSync(join(scratch, 'large-'));
  const large = largeRom2(folder, 600 * kMiB);
  const site = await servePage(pageFile);
  const {page, session, downloads} = await freshPage(site.url);
  page.setDefaultTimeout(300000);
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await waitForText(page, '#rom1 .title', 'Sonic & Knuckles');
  await upload(page, '#rom2-file', large);
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  const path = await combineAndDownload(page, session, downloads, 300000);
  await waitForText(page, '#finished', 'Combination complete!');
  const expected = fixture('expected/Sonic 3 & Knuckles.bin');
  assert.equal(statSync(path).size, 2 * kMiB + 600 * kMiB);
  assert.equal(await sha256Of([{path}]), await sha256Of([{path: expected, end: 2 * kMiB}, {path: large}]),
      'the download is not the expected combination');
  // The result lies on the origin's disk, where the download was read from.
  const staged = await page.evaluate(async () => {
    const sizes = [];
    const walk = async (folder) => {
      for await (const entry of folder.values()) {
        if (entry.kind === 'directory') await walk(entry); else sizes.push((await entry.getFile()).size);
      }
    };
    await walk(await navigator.storage.getDirectory());
    return sizes;
  });
  assert.ok(staged.includes(2 * kMiB + 600 * kMiB), String(staged));
  await site.close();
  rmSync(folder, {recursive: true, force: true});
});

test('served from a site, a result the disk has no room for fails by name, and the page combines once there is room', async () => {
  const site = await servePage(pageFile);
  const {page, session, downloads} = await freshPage(site.url);
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await upload(page, '#rom2-file', fixture('sonic3.bin'));
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  const origin = new URL(site.url).origin;
  await session.send('Storage.overrideQuotaForOrigin', {origin, quotaSize: 1024 * 1024});
  await page.click('#combine');
  assert.equal(await alertText(page),
      'Error\nCould not write "Sonic 3 & Knuckles.bin": there is no space left for it in the browser\'s storage.');

  await session.send('Storage.overrideQuotaForOrigin', {origin});
  const path = await combineAndDownload(page, session, downloads);
  assert.ok(readFileSync(path).equals(readFileSync(fixture('expected/Sonic 3 & Knuckles.bin'))),
      'the download is not the expected combination');
  await site.close();
});

// Waits for the storage to hold Expected: what a page's worker leaves goes
// only once that worker has ended. A folder removed while it is listed
// fails that listing, and the next one is looked at.
async function storageSettles(page, expected, what) {
  let entries = null;
  for (const end = Date.now() + 15000; Date.now() < end; await sleep(200)) {
    entries = await storedEntries(page).catch(() => null);
    if (isDeepStrictEqual(entries, expected)) return;
  }
  assert.deepEqual(entries, expected, what);
}

// Language's sentence of a file's problem, as FileError words it.
function fileProblem(words, action, file, reason) {
  return words.FileProblem.replace('%1', words[action]).replace('%2', file).replace('%3', reason);
}

test('served from a site, the private storage keeps only the result offered last, through failures, an abandoned combination and a closed page', async (t) => {
  const site = await servePage(pageFile);
  t.after(() => site.close());
  const origin = new URL(site.url).origin;
  const first = await freshPage(site.url);
  const {page, session, downloads} = first;
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await upload(page, '#rom2-file', fixture('sonic3.bin'));
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  await combineAndDownload(page, session, downloads);
  await combineAndDownload(page, session, downloads);
  // The result offered before stays while the visitor may be saving it,
  // until the next combination.
  assert.deepEqual(await storedEntries(page), ['orvendel-*/', 'orvendel-*/result-1.bin', 'orvendel-*/result-2.bin'],
      'after two combinations');
  const offered = ['orvendel-*/', 'orvendel-*/result-2.bin'];

  await session.send('Storage.overrideQuotaForOrigin', {origin, quotaSize: 1024 * 1024});
  await page.click('#combine');
  assert.match(await alertText(page), /no space left/);
  assert.deepEqual(await storedEntries(page), offered, 'after a failure');
  await session.send('Storage.overrideQuotaForOrigin', {origin});

  await upload(page, '#rom2-file', fixture('sonic2.bin'));
  await waitForText(page, '#output .title', 'Knuckles in Sonic 2');
  await page.click('#combine');
  assert.match(await alertText(page), /Combine\.DAT/);
  assert.deepEqual(await storedEntries(page), offered, 'after a combination abandoned for want of Combine.DAT');

  // The next page's worker finds the closed page's folder.
  assert.deepEqual(first.errors, [], 'script errors in the first page');
  await page.close();
  const second = await freshPage(site.url);
  await storageSettles(second.page, ['orvendel-*/'], 'after the page was closed');
});

test('served from a site, a reload during a combination ends the old worker, and what it wrote goes', async (t) => {
  const site = await servePage(pageFile);
  t.after(() => site.close());
  const {page} = await freshPage(site.url);
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await upload(page, '#rom2-file', fixture('sonic3.bin'));
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  // Four mebibytes to write, each taking more than a second.
  await slowDisk(page, 1500);
  await page.click('#combine');
  await page.waitForFunction(() => document.getElementById('progress-bar').value > 0);
  assert.deepEqual(await storedEntries(page), ['orvendel-*/', 'orvendel-*/result-1.bin']);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  // A worker still running would hold its folder's lock, and its folder.
  await storageSettles(page, ['orvendel-*/'], 'after the reload');
});

test('served from a site, clearing the site\'s data while the page is open leaves later combinations working, and a storage refused is said in the visitor\'s language', async (t) => {
  const german = catalogueWords('de');
  const site = await servePage(pageFile);
  t.after(() => site.close());
  const {page, session, downloads} = await freshPage(site.url, {languages: ['de-DE']});
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await upload(page, '#rom2-file', fixture('sonic3.bin'));
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  await combineAndDownload(page, session, downloads);

  await session.send('Storage.clearDataForOrigin', {origin: new URL(site.url).origin, storageTypes: 'all'});
  const downloaded = nextDownload(session, downloads);
  downloaded.catch(() => {});  // awaited below unless the alert tells why there is none
  await page.click('#combine');
  await page.waitForFunction(() => document.getElementById('finished').textContent || !document.getElementById('alert').hidden);
  assert.equal(await page.$eval('#alert', (box) => (box.hidden ? '' : box.innerText)), '', 'the page\'s alert');
  const path = await downloaded;
  assert.ok(readFileSync(path).equals(readFileSync(fixture('expected/Sonic 3 & Knuckles.bin'))),
      'the download is not the expected combination');
  assert.deepEqual(await storedEntries(page), ['orvendel-*/', 'orvendel-*/result-2.bin']);

  // Once, as a browser may refuse it (private browsing, say), in its own words.
  const [worker] = page.workers();
  await worker.evaluate(() => {
    const getDirectory = StorageManager.prototype.getDirectory;
    StorageManager.prototype.getDirectory = function () {
      StorageManager.prototype.getDirectory = getDirectory;
      return Promise.reject(new DOMException('The request is not allowed in the current context.', 'NotAllowedError'));
    };
  });
  await page.click('#combine');
  assert.equal(await alertText(page), german.ErrorTitle + '\n' +
      fileProblem(german, 'CouldNotWrite', 'Sonic 3 & Knuckles.bin', german.PageStorageUnavailable));
  await combineAndDownload(page, session, downloads);
});

test('a JavaScript error in the worker reaches the visitor in their language, never in the browser\'s words', async () => {
  const german = catalogueWords('de');
  const {page, session, downloads, errors} = await freshPage(null, {languages: ['de-DE']});
  const [worker] = page.workers();
  const raw = 'the engine\'s own words';
  const unexpected = (action, file) => german.ErrorTitle + '\n' + fileProblem(german, action, file, german.PageUnexpectedError);
  const cases = [
    {what: 'outside any request', throwing: (text) => setTimeout(() => { throw new TypeError(text); }),
      alert: german.ErrorTitle + '\n' + german.PageUnexpectedFailure},
    {what: 'reading a file', throwing: (text) => {
      const read = FileReaderSync.prototype.readAsArrayBuffer;
      FileReaderSync.prototype.readAsArrayBuffer = function () {
        FileReaderSync.prototype.readAsArrayBuffer = read;
        throw new TypeError(text);
      };
    }, choose: true, alert: unexpected('CouldNotRead', 'sk.bin')},
    // It comes out of the module half way through the combination, which is started afresh.
    {what: 'a progress report', throwing: (text) => {
      const post = self.postMessage;
      self.postMessage = function (message, ...rest) {
        if (!message.progress) return post.call(this, message, ...rest);
        self.postMessage = post;
        throw new TypeError(text);
      };
    }, combine: true, alert: unexpected('CouldNotWrite', 'Sonic 3 & Knuckles.bin')},
  ];
  for (const {what, throwing, choose, combine, alert} of cases) {
    await page.$eval('#alert', (box) => { box.hidden = true; });
    if (combine) {
      await upload(page, '#rom1-file', fixture('sk.bin'));
      await upload(page, '#rom2-file', fixture('sonic3.bin'));
      await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
    }
    await worker.evaluate(`(${throwing})(${JSON.stringify(raw)})`);
    if (choose) await upload(page, '#rom1-file', fixture('sk.bin'));
    if (combine) await page.click('#combine');
    assert.equal(await alertText(page), alert, what);
  }
  assert.equal(await text(page, '#rom1 .title'), german.NoneTitle, 'the session started afresh holds no file');
  // The worker's failure outside any request is logged for whoever looks.
  assert.ok(errors.length > 0 && errors.every((error) => /engine's own words/.test(error)), String(errors));
  errors.length = 0;

  await upload(page, '#rom1-file', fixture('sk.bin'));
  await upload(page, '#rom2-file', fixture('sonic3.bin'));
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  const path = await combineAndDownload(page, session, downloads);
  assert.ok(readFileSync(path).equals(readFileSync(fixture('expected/Sonic 3 & Knuckles.bin'))),
      'the download is not the expected combination');
});

// Opened from a file, the page has no private disk in Chromium.
test('without the private disk, a ROM 2 over the limit is refused by name, and a smaller one still combines', async () => {
  const folder = mkdtempSync(join(scratch, 'large-'));
  const {page, session, downloads} = await freshPage();
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await waitForText(page, '#rom1 .title', 'Sonic & Knuckles');
  await upload(page, '#rom2-file', largeRom2(folder, 300 * kMiB));
  assert.equal(await alertText(page), 'Error\nCould not use "large.bin": ROM 2 can be at most 256\u00a0MiB here, ' +
      'as the result is kept in memory (this one is 300\u00a0MiB).');
  assert.equal(await text(page, '#rom2 .title'), 'None');

  await upload(page, '#rom2-file', fixture('sonic3.bin'));
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  const path = await combineAndDownload(page, session, downloads);
  assert.ok(readFileSync(path).equals(readFileSync(fixture('expected/Sonic 3 & Knuckles.bin'))),
      'the download is not the expected combination');
  rmSync(folder, {recursive: true, force: true});
});

test('a file changed since it was chosen is refused under the name the visitor knows; chosen again, it combines', async () => {
  const folder = mkdtempSync(join(scratch, 'changed-'));
  for (const name of ['a', 'b']) mkdirSync(join(folder, name));
  // Two files of one name: the page tells them apart by a folder of its own.
  copyFileSync(fixture('sk.bin'), join(folder, 'a', 'sk.bin'));
  const rom2 = join(folder, 'b', 'sk.bin');
  copyFileSync(fixture('sonic3.bin'), rom2);
  const {page, session, downloads} = await freshPage();
  await upload(page, '#rom1-file', join(folder, 'a', 'sk.bin'));
  await waitForText(page, '#rom1 .title', 'Sonic & Knuckles');
  await upload(page, '#rom2-file', rom2);
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');

  writeFileSync(rom2, readFileSync(fixture('sonic3.bin')));
  utimesSync(rom2, new Date(), new Date(Date.now() + 60000));
  await page.click('#combine');
  assert.equal(await alertText(page), 'Error\nCould not use "sk.bin": it changed since it was chosen; select it again.');

  await upload(page, '#rom2-file', rom2);
  await page.waitForSelector('#alert', {hidden: true});
  await waitForText(page, '#rom2 .title', 'Sonic the Hedgehog 3');
  const path = await combineAndDownload(page, session, downloads);
  assert.ok(readFileSync(path).equals(readFileSync(fixture('expected/Sonic 3 & Knuckles.bin'))),
      'the download is not the expected combination');
  rmSync(folder, {recursive: true, force: true});
});

// Drops Files on the element Selector finds, as a visitor's drag would; the
// files come from a file input of the test's own.
async function drop(page, selector, files) {
  await page.evaluate(() => {
    const input = document.createElement('input');
    input.type = 'file';
    input.multiple = true;
    input.id = 'test-files';
    document.body.append(input);
  });
  const input = await page.$('#test-files');
  await input.uploadFile(...files);
  await page.evaluate((target) => {
    const transfer = new DataTransfer();
    for (const file of document.getElementById('test-files').files) transfer.items.add(file);
    document.querySelector(target).dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    // The test's own input is no part of the page a visitor sees.
    document.getElementById('test-files').remove();
  }, selector);
}

test('files dropped outside the frames are placed as the window places them, Combine.DAT too', async () => {
  const {page} = await freshPage();
  await drop(page, 'footer', [fixture('sonic2.bin'), fixture('sk.zip'), fixture('Combine.DAT')]);
  await waitForText(page, '#combine-dat-state', 'is not the known lock-on data');
  await waitForText(page, '#output .title', 'Knuckles in Sonic 2');
  assert.equal(await text(page, '#rom1 .title'), 'Sonic & Knuckles');
  assert.equal(await text(page, '#rom2 .title'), 'Sonic the Hedgehog 2');
});

test('two images dropped on one frame: the other goes where it fits, or is named as not used', async () => {
  const {page} = await freshPage();
  await drop(page, '#rom2', [fixture('sonic3.bin'), fixture('sk.bin')]);
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  assert.equal(await text(page, '#rom1 .title'), 'Sonic & Knuckles');
  assert.equal(await text(page, '#rom2 .title'), 'Sonic the Hedgehog 3');
  assert.ok(await page.$eval('#alert', (box) => box.hidden), 'nothing to tell');

  await drop(page, '#rom2', [fixture('sonic2.bin'), fixture('sonic3.bin')]);
  await waitForText(page, '#rom2 .title', 'Sonic the Hedgehog 2');
  assert.match(await alertText(page),
      /^Files not used\nEach ROM takes one image of the files dropped together, so these were not used:\n\s*sonic3\.bin$/);
});

test('on a phone, a refusal stands by the input it answers, in view, and no drop is offered', async () => {
  const {page} = await freshPage();
  await page.setViewport({width: 390, height: 844, hasTouch: true, isMobile: true});
  assert.equal(await page.$eval('#rom2 .drop-hint', (hint) => getComputedStyle(hint).display), 'none');
  await page.$eval('#rom2-file', (input) => input.closest('.cart').scrollIntoView({block: 'end'}));
  await upload(page, '#rom2-file', fixture('no image.zip'));
  assert.match(await alertText(page), /"no image\.zip"/);
  const where = await page.$eval('#alert', (box) => {
    const {top, bottom} = box.getBoundingClientRect();
    return {top, bottom, height: innerHeight, inFrame: box.closest('.cart')?.id};
  });
  assert.equal(where.inFrame, 'rom2');
  assert.ok(where.top >= 0 && where.bottom <= where.height, `the alert is at ${where.top}..${where.bottom} of ${where.height}`);
});

test('on a desktop, each frame offers to take a dropped file; after combining, the result has the focus', async () => {
  const {page, session, downloads} = await freshPage();
  assert.notEqual(await page.$eval('#rom1 .drop-hint', (hint) => getComputedStyle(hint).display), 'none');
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await upload(page, '#rom2-file', fixture('sonic3.bin'));
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  await combineAndDownload(page, session, downloads);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'download');
});

// The words come from the message table when the page is packed.
test('every word of the page is filled in, each where the page has always had it', async () => {
  const {page, session} = await freshPage();
  const unfilled = await page.$$eval('[data-words]', (marked) => marked.filter((element) => element.textContent === '')
      .map((element) => element.outerHTML));
  assert.deepEqual(unfilled, []);
  assert.equal(await page.title(), 'Orvendel');
  const cases = [
    ['h1', 'Orvendel'],
    ['.lead', 'Combine Sonic & Knuckles with a lock-on cartridge into one image an emulator can load. ' +
        'Choose the two images, or drop them anywhere on the page.'],
    ['#rom1-caption', 'ROM 1: (Sonic & Knuckles)'],
    ['#rom2-caption', 'ROM 2: (Lock-On ROM)'],
    ['#rom2 .title', 'None'],
    ['#rom2 .serial', 'Serial Number: GM 00000000-00'],
    ['#rom2 .drop-hint', 'or drop a file here'],
    ['#output-caption', 'Output ROM'],
    ['#output .title', 'None'],
    ['#combine-dat-warning', 'Warning: '],
    ['#combine', 'Combine ROM...'],
    ['#progress-stage', 'Initializing...'],
    ['#licence-caption', 'Licence'],
  ];
  for (const [selector, expected] of cases) assert.equal(await text(page, selector), expected, selector);
  assert.equal(await accessibleName(session, '#rom1-file'), 'Select ROM... ROM 1, the Sonic & Knuckles image');
  assert.equal(await accessibleName(session, '#rom2-file'),
      'Select ROM... ROM 2, the image to lock on to Sonic & Knuckles');
});

test('a French browser gets the page in French, refusals too; a language chosen from the menu is remembered', async () => {
  const french = catalogueWords('fr');
  const {page, session, downloads} = await freshPage(null, {languages: ['fr-CA', 'en-US']});
  assert.equal(await page.$eval('html', (html) => html.lang), 'fr');
  for (const [selector, name] of [['#rom1-caption', 'Rom1Caption'], ['#output-caption', 'OutputCaption'],
    ['#combine', 'CombineRom'], ['.lead', 'PageLead'], ['#rom2 .title', 'NoneTitle'],
    ['label[for="language"]', 'PageLanguage']]) {
    assert.equal(await text(page, selector), french[name], selector);
  }
  assert.equal(await page.$eval('#language', (menu) => menu.value), 'fr');

  await upload(page, '#rom1-file', fixture('sonic3.bin'));
  const goesInRom2 = french.GoesInRom2.replace('%1', 'sonic3.bin').replace('%2', 'Sonic the Hedgehog 3');
  assert.equal(await alertText(page), `${french.ErrorTitle}\n${french.Rom1NotSonicAndKnuckles}\n${goesInRom2}`);
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await waitForText(page, '#rom1 .title', 'Sonic & Knuckles');
  // A result named in words is said in French, and so is its file.
  await upload(page, '#rom2-file', fixture('sk.bin'));
  await waitForText(page, '#output .title', french.OutcomeSingleBonusStage);
  assert.notEqual(french.OutcomeSingleBonusStage, 'Single Bonus Stage');
  const path = await combineAndDownload(page, session, downloads);
  assert.equal(path, join(downloads, `${french.OutcomeSingleBonusStage}.bin`));

  const german = catalogueWords('de');
  await page.select('#language', 'de');
  assert.equal(await page.$eval('html', (html) => html.lang), 'de');
  assert.equal(await text(page, '#combine'), german.CombineRom);
  assert.equal(await text(page, '#rom1 .title'), 'Sonic & Knuckles', 'a cartridge name stays');
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await page.$eval('html', (html) => html.lang), 'de');
  assert.equal(await text(page, '#rom2-caption'), german.Rom2Caption);
  // The profile is shared with the tests that follow, which expect English.
  await page.evaluate(() => localStorage.removeItem('orvendel-language'));
});

// Worded by the session, a count takes its plural form: 2097152 is "байта", 5 would be "байтов".
test('a Russian browser gets counts in the form their number takes', async () => {
  const {page} = await freshPage(null, {languages: ['ru-RU']});
  assert.equal(await page.$eval('html', (html) => html.lang), 'ru');
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await waitForText(page, '#rom1 .title', 'Sonic & Knuckles');
  assert.match(await text(page, '#rom1 .summary'), /^Размер:\u00a02097152\u00a0байта$/m);
});

test('every control is labelled, the three inputs by their slot', async () => {
  const {page, session} = await freshPage();
  // Tab reaches the first input first.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'rom1-file');
  assert.match(await accessibleName(session, '#rom1-file'), /ROM 1/);
  assert.match(await accessibleName(session, '#rom2-file'), /ROM 2/);
  assert.equal(await accessibleName(session, '#combine'), 'Combine ROM...');
  // Combine.DAT's input is there once Sonic 2 asks for it.
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await upload(page, '#rom2-file', fixture('sonic2.bin'));
  await waitForText(page, '#output .title', 'Knuckles in Sonic 2');
  assert.match(await accessibleName(session, '#combine-dat-file'), /Combine\.DAT/);
});

test('the page follows the system\'s dark or light preference and says the files stay here, with the licence inside', async () => {
  const {page} = await freshPage();
  const colours = {};
  for (const scheme of ['light', 'dark']) {
    await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: scheme}]);
    colours[scheme] = await page.evaluate(() => {
      const style = getComputedStyle(document.body);
      return {background: style.backgroundColor, text: style.color};
    });
  }
  assert.notEqual(colours.dark.background, colours.light.background);
  assert.notEqual(colours.dark.text, colours.light.text);

  assert.equal(await page.$eval('footer p', (p) => p.innerText),
      'Your files stay on this computer: the page reads them here and sends nothing anywhere. Licence');
  const licence = await page.$eval('footer a', (link) => link.getAttribute('href'));
  assert.equal(licence, '#licence');
  assert.equal(await text(page, '#licence pre'), readFileSync(new URL('../../LICENSE', import.meta.url), 'utf8'));
});

test('the page\'s policy stops a request to another address before it is made', async () => {
  const {page, errors} = await freshPage();
  const blocked = await page.evaluate(() => new Promise((resolve) => {
    document.addEventListener('securitypolicyviolation', (event) => resolve(event.blockedURI), {once: true});
    setTimeout(() => resolve('no violation'), 5000);
    fetch('http://orvendel.invalid/page').catch(() => {});
  }));
  assert.equal(blocked, 'http://orvendel.invalid/page');
  // Chromium logs the violation; that error is this test's own.
  assert.ok(errors.every((error) => /Content Security Policy/.test(error)), String(errors));
  errors.length = 0;
});

// The check after each test sees requests, also a worker's first one.
test('a request from a page or from its worker is recorded', async () => {
  const page = await chromium.browser.newPage();
  const requests = [];
  recordRequests(page, requests);
  await page.goto('about:blank');
  await page.evaluate(() => {
    fetch('http://orvendel.invalid/page').catch(() => {});
    const source = "fetch('http://orvendel.invalid/worker').catch(() => {});";
    new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
  });
  const seen = (url) => requests.includes(url);
  for (let i = 0; i < 100 && !(seen('http://orvendel.invalid/page') && seen('http://orvendel.invalid/worker')); ++i) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await page.close();
  assert.ok(seen('http://orvendel.invalid/page'), String(requests));
  assert.ok(seen('http://orvendel.invalid/worker'), String(requests));
});
