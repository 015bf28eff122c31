// The folder to host, build-web/site/, in headless Chromium, served from
// this machine's loopback address under a path of its own as a static host
// serves it: installable, working offline after the first visit, offering a
// new version once one is uploaded, and placing the files the system
// launches it with or shares with it as a drop places them.
//   node site_test.mjs BUILD_WEB_FOLDER
// Chromium cannot be launched by the system here: the launch is the page's
// launchQueue consumer called with file handles, and the share a form's
// multipart POST to the share target, as a file manager's share makes it.
import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {setTimeout as sleep} from 'node:timers/promises';
import {after, afterEach, before, test} from 'node:test';
import {assertLeftClean, axeViolations, catalogueWords, launchBrowser, nextDownload, openPage, serveFolder, slowDisk,
  storedEntries, text, upload, waitForText} from './browser.mjs';

const [buildWeb] = process.argv.slice(2);
if (!buildWeb) throw new Error('usage: node site_test.mjs BUILD_WEB_FOLDER');
const siteFolder = join(buildWeb, 'site');
const fixture = (name) => join(buildWeb, 'fixtures', name);
const expected = readFileSync(fixture('expected/Sonic 3 & Knuckles.bin'));
const scratch = mkdtempSync(join(tmpdir(), 'orvendel-site-test-'));
const siteFiles = ['index.html', 'manifest.webmanifest', 'service-worker.js', 'icon-192.png', 'icon-512.png',
  'icon-maskable.png'];

let chromium;
let opened;

before(async () => { chromium = await launchBrowser(); });
after(async () => {
  await chromium.close();
  rmSync(scratch, {recursive: true, force: true});
});

// The site on an address of its own for each test (a port of its own, so an
// origin with no worker, cache or storage of another test's), its page open
// and served by its service worker. Pages are more pages at the top of the
// host, outside the site's folder.
async function openSite(t, {pages = {}, beforeScripts = null} = {}) {
  const site = await serveFolder(siteFolder, pages);
  t.after(() => site.close());
  const downloads = mkdtempSync(join(scratch, 'downloads-'));
  opened = {...await openPage(chromium.browser, site.url, downloads, {beforeScripts}), site, downloads};
  await opened.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return opened;
}

// Whatever the test did, axe-core finds nothing wrong with the page as it
// was left, it raised no script error, and nothing was asked of any address
// but the site's own: of its files and the test's pages only.
afterEach(async () => {
  if (!opened) return;
  const left = opened;
  const {site} = left;
  opened = null;
  await assertLeftClean(left, (url) => /^(data|blob):/.test(url) || url.startsWith(site.origin + '/'));
  const known = new Set(['/orvendel/', ...siteFiles.map((name) => '/orvendel/' + name)]);
  const strange = site.served.filter((line) => !known.has(line.replace(/^GET /, '')) && !/^GET \/[\w-]+\.html$/.test(line));
  assert.deepEqual(strange, [], 'what the site was asked for');
});

async function chooseAndPredict(page) {
  await upload(page, '#rom1-file', fixture('sk.bin'));
  await upload(page, '#rom2-file', fixture('sonic3.bin'));
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

// The width and height a PNG's IHDR chunk gives, as "WxH".
function pngSize(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

test('Chromium finds the hosted folder installable, its manifest whole and relative to the folder, and every icon loads at its size', async (t) => {
  const {session, site} = await openSite(t);
  const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const {url, errors, data} = await session.send('Page.getAppManifest');
  assert.equal(url, site.url + 'manifest.webmanifest');
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  const resolved = (address) => new URL(address, url).href;
  assert.equal(resolved(manifest.start_url), site.url);
  assert.equal(resolved(manifest.scope), site.url);
  assert.equal(manifest.display, 'standalone');
  const purposes = [];
  for (const {src, sizes, purpose} of manifest.icons) {
    const response = await fetch(resolved(src));
    assert.equal(response.status, 200, src);
    assert.equal(pngSize(Buffer.from(await response.arrayBuffer())), sizes, src);
    purposes.push(`${purpose} ${sizes}`);
  }
  assert.deepEqual(purposes.sort(), ['any 192x192', 'any 512x512', 'maskable 512x512']);
  // The system hands over what the open dialog offers, to the folder's page.
  const [handler] = manifest.file_handlers;
  assert.equal(resolved(handler.action), site.url);
  assert.deepEqual(Object.values(handler.accept).flat().sort(), ['.7z', '.bin', '.gen', '.md', '.smd', '.zip']);
  assert.equal(resolved(manifest.share_target.action), site.url + 'share-target');
});

test('after the first visit the folder works with no network: a reload shows the page in the language chosen, and a combination is byte-exact through the private storage', async (t) => {
  const german = catalogueWords('de');
  const {page, session, downloads, site} = await openSite(t);
  await page.select('#language', 'de');
  const asked = site.served.length;
  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await page.$eval('html', (html) => html.lang), 'de');
  assert.equal(await text(page, '#combine'), german.CombineRom);

  await chooseAndPredict(page);
  const downloaded = nextDownload(session, downloads);
  await page.click('#combine');
  assert.ok(readFileSync(await downloaded).equals(expected), 'the download is not the expected combination');
  assert.deepEqual(await storedEntries(page), ['orvendel-*/', 'orvendel-*/result-1.bin']);
  assert.deepEqual(site.served.slice(asked), [], 'what reached the site while offline');
  await page.setOfflineMode(false);
});

// Version B: the same folder with one more line in its page, and a worker
// of another version.
function versionB() {
  const folder = mkdtempSync(join(scratch, 'version-b-'));
  cpSync(siteFolder, folder, {recursive: true});
  const page = join(folder, 'index.html');
  writeFileSync(page, readFileSync(page, 'utf8').replace('<head>\n', '<head>\n<meta name="version" content="B">\n'));
  const worker = join(folder, 'service-worker.js');
  const source = readFileSync(worker, 'utf8');
  const version = source.match(/"version":"(\w+)"/)[1];
  writeFileSync(worker, source.replace(`"version":"${version}"`, `"version":"${version}b"`));
  return {folder, before: 'orvendel-site-' + version, cache: `orvendel-site-${version}b`};
}

test('a new version uploaded is announced once downloaded, waits while a combination runs, and its button reloads into it, leaving only its cache', async (t) => {
  const next = versionB();
  const {page, session, downloads, site} = await openSite(t);
  assert.deepEqual(await cacheNames(page), [next.before]);
  await chooseAndPredict(page);
  // Four mebibytes to write, each taking half a second.
  await slowDisk(page, 500);
  const downloaded = nextDownload(session, downloads);
  await page.click('#combine');
  await page.waitForFunction(() => document.getElementById('progress-bar').value > 0);

  // The browser looks for a new version now, as it does in the background.
  site.serve(next.folder);
  await page.evaluate(() => navigator.serviceWorker.getRegistration().then((registration) => registration.update()));
  await page.waitForSelector('#update:not([hidden])');
  assert.equal(await page.$eval('#update', (notice) => notice.textContent), 'A new version is ready. Reload');
  assert.equal(await page.$eval('#update-reload', (button) => button.disabled), true, 'while combining');
  assert.ok(readFileSync(await downloaded).equals(expected), 'the download is not the expected combination');
  await page.waitForSelector('#update-reload:not([disabled])');
  assert.deepEqual(await axeViolations(page), [], 'axe-core, with the notice shown');
  assert.equal(await page.$('meta[name="version"]'), null, 'version A until the button');

  const reloaded = page.waitForNavigation();
  await page.click('#update-reload');
  await reloaded;
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await page.$eval('meta[name="version"]', (meta) => meta.content), 'B');
  assert.equal(await page.$eval('#update', (notice) => notice.hidden), true);
  assert.deepEqual(await cacheNames(page), [next.cache]);
  // Version B serves the page with no network.
  await page.setOfflineMode(true);
  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await page.$eval('meta[name="version"]', (meta) => meta.content), 'B');
  await page.setOfflineMode(false);
});

// Files from the test's own input, written to the origin's private storage,
// whose handles are what a launch hands over.
async function privateFileHandles(page, paths) {
  await page.evaluate(() => {
    const input = Object.assign(document.createElement('input'), {type: 'file', multiple: true, id: 'test-files'});
    document.body.append(input);
  });
  await (await page.$('#test-files')).uploadFile(...paths);
  await page.evaluate(async () => {
    const input = document.getElementById('test-files');
    const root = await navigator.storage.getDirectory();
    const folder = await root.getDirectoryHandle('launched', {create: true});
    for (const file of input.files) {
      const writable = await (await folder.getFileHandle(file.name, {create: true})).createWritable();
      await writable.write(file);
      await writable.close();
    }
    input.remove();
  });
}

test('files the app is launched with are placed as a drop places them, and combine', async (t) => {
  // The consumer the page gives the browser's launch queue, kept for the test to call.
  const {page, session, downloads} = await openSite(t, {beforeScripts: () => {
    const setConsumer = LaunchQueue.prototype.setConsumer;
    LaunchQueue.prototype.setConsumer = function (consumer) {
      window.launchConsumer = consumer;
      return setConsumer.call(this, consumer);
    };
  }});
  await privateFileHandles(page, [fixture('sonic3.bin'), fixture('sk.zip')]);
  await page.evaluate(async () => {
    const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle('launched');
    const files = [await folder.getFileHandle('sonic3.bin'), await folder.getFileHandle('sk.zip')];
    await window.launchConsumer({files, targetURL: location.href});
  });
  await waitForText(page, '#output .title', 'Sonic 3 & Knuckles');
  assert.equal(await text(page, '#rom1 .title'), 'Sonic & Knuckles');
  assert.equal(await text(page, '#rom2 .title'), 'Sonic the Hedgehog 3');
  assert.equal(await page.$eval('#alert', (box) => box.hidden), true, 'nothing to tell');
  const downloaded = nextDownload(session, downloads);
  await page.click('#combine');
  assert.ok(readFileSync(await downloaded).equals(expected), 'the download is not the expected combination');
  await page.evaluate(async () => (await navigator.storage.getDirectory()).removeEntry('launched', {recursive: true}));
});

// A file manager's "Share → Orvendel": a page that is not the app's posts
// the files to the share target, as a multipart form.
const kSharePage = '<!DOCTYPE html><html lang="en"><title>Share</title><link rel="icon" href="data:,">' +
  '<form method="post" enctype="multipart/form-data" action="/orvendel/share-target">' +
  '<input type="file" name="files" multiple aria-label="Files"></form></html>';

// Placed without a frame, as files dropped away from the frames are: no
// image is ever left over (the rest all go to ROM 2), so the notice of files
// not used has no case here; Combine.DAT goes to its own input.
test('files shared with the app are placed as a drop away from the frames places them, Combine.DAT too, and nothing reaches the site', async (t) => {
  const {page, session, downloads, site} = await openSite(t, {pages: {'/share.html': kSharePage}});
  await page.goto(site.origin + '/share.html');
  await (await page.$('input')).uploadFile(fixture('sonic2.bin'), fixture('sk.zip'), fixture('Combine.DAT'));
  const shared = page.waitForNavigation();
  await page.$eval('form', (form) => form.submit());
  await shared;
  await page.waitForSelector('body[data-ready="true"]');
  await waitForText(page, '#combine-dat-state', 'is not the known lock-on data');
  await waitForText(page, '#output .title', 'Knuckles in Sonic 2');
  assert.equal(await text(page, '#rom1 .title'), 'Sonic & Knuckles');
  assert.equal(await text(page, '#rom2 .title'), 'Sonic the Hedgehog 2');
  // The worker answered the post; the page's address names no shared files any more.
  assert.equal(await page.evaluate(() => location.href), site.url);
  assert.deepEqual(site.served.filter((line) => !line.startsWith('GET')), [], 'the post reached the site');
  const downloaded = nextDownload(session, downloads);
  await page.click('#combine');
  assert.ok(readFileSync(await downloaded).equals(readFileSync(fixture('expected/Knuckles in Sonic 2.bin'))),
      'the download is not the expected combination');

  await page.reload();
  await page.waitForSelector('body[data-ready="true"]');
  assert.equal(await text(page, '#rom1 .title'), 'None', 'a reload places nothing again');
});

// The one file keeps to itself on a site too, beside the folder: it has no
// manifest, so it starts no worker and keeps no cache.
test('orvendel.html served from the same host starts no service worker', async (t) => {
  const site = await serveFolder(siteFolder, {'/orvendel.html': readFileSync(join(buildWeb, 'orvendel.html'))});
  t.after(() => site.close());
  const downloads = mkdtempSync(join(scratch, 'downloads-'));
  opened = {...await openPage(chromium.browser, site.origin + '/orvendel.html', downloads), site};
  const {page} = opened;
  // Long enough for a worker the page asked for to be registered and to fill its cache.
  await sleep(1000);
  assert.deepEqual(await page.evaluate(async () => (await navigator.serviceWorker.getRegistrations()).length), 0);
  assert.deepEqual(await cacheNames(page), []);
  assert.deepEqual(site.served, ['GET /orvendel.html']);
});
