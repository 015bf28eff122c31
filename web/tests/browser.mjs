// Headless Chromium for the page's tests and benchmark: a fresh profile, and
// every request a page or its workers make recorded, so that a request
// leaving the page shows.
import assert from 'node:assert/strict';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {createRequire} from 'node:module';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {pathToFileURL} from 'node:url';
import puppeteer from 'puppeteer-core';

const kChromium = '/usr/bin/chromium';
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const kTimeout = 60000;

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'orvendel-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    userDataDir: profile,
    protocolTimeout: kTimeout,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      // English unless a test asks for another, whatever the machine's locale.
      '--lang=en-US',
    ],
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// Records in Requests every address Page and its workers ask for, whatever
// the scheme.
export function recordRequests(page, requests) {
  page.on('request', (request) => requests.push(request.url()));
  page.on('workercreated', (worker) => {
    worker.client.on('Network.requestWillBeSent', (event) => requests.push(event.request.url));
    worker.client.send('Network.enable').catch(() => {});
  });
}

// Opens the page from disk and waits until its worker is ready. Errors the
// page's scripts throw or log are collected in errors, the addresses it asks
// for in requests. PageFile may be an address, as servePage gives.
// BeforeScripts, when given, runs in every document before the page's script.
export async function openPage(browser, pageFile, downloads, {languages = null, beforeScripts = null} = {}) {
  const page = await browser.newPage();
  if (beforeScripts) await page.evaluateOnNewDocument(beforeScripts);
  // The browser's languages, as a visitor's settings give them.
  if (languages) {
    await page.evaluateOnNewDocument((list) => {
      Object.defineProperty(navigator, 'languages', {get: () => list});
      Object.defineProperty(navigator, 'language', {get: () => list[0]});
    }, languages);
  }
  page.setDefaultTimeout(kTimeout);
  const requests = [];
  recordRequests(page, requests);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  // Errors inside the worker reach the page as console messages and as
  // failures the page shows; a worker that cannot start never gets ready.
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {
    behavior: 'allow', downloadPath: downloads, eventsEnabled: true,
  });
  const started = Date.now();
  await page.goto(/^https?:/.test(pageFile) ? pageFile : pathToFileURL(pageFile).href);
  await page.waitForSelector('body[data-ready="true"]');
  return {page, errors, requests, session, readyMilliseconds: Date.now() - started};
}

// Chooses File through the file input Selector finds, as a visitor would.
export async function upload(page, selector, file) {
  const handle = await page.$(selector);
  await handle.uploadFile(file);
}

// The text of the element Selector finds.
export const text = (page, selector) => page.$eval(selector, (element) => element.textContent);

// Waits until the element Selector finds is shown and holds Expected.
export async function waitForText(page, selector, expected) {
  await page.waitForFunction((s, e) => {
    const element = document.querySelector(s);
    return element && !element.closest('[hidden]') && element.textContent.includes(e);
  }, {}, selector, expected);
}

// Whatever state a test left the page openPage gave in, axe-core finds
// nothing wrong with it, it raised no script error, and it asked for no
// address but those IsAllowedRequest takes. Closes the page.
export async function assertLeftClean({page, errors, requests}, isAllowedRequest) {
  const violations = await axeViolations(page);
  await page.close();
  assert.deepEqual(violations, [], 'axe-core');
  assert.deepEqual(errors, [], 'script errors in the page');
  assert.deepEqual(requests.filter((url) => !isAllowedRequest(url)), [], 'requests that left the page');
}

// The name a screen reader gives the element Selector finds.
export async function accessibleName(session, selector) {
  const {root} = await session.send('DOM.getDocument');
  const {nodeId} = await session.send('DOM.querySelector', {nodeId: root.nodeId, selector});
  const {nodes} = await session.send('Accessibility.getPartialAXTree', {nodeId, fetchRelatives: false});
  return nodes[0].name ? nodes[0].name.value : '';
}

// Resolves with the downloaded file's path once a download completes.
export function nextDownload(session, downloads, timeout = kTimeout) {
  return new Promise((resolve, reject) => {
    let name = null;
    const timer = setTimeout(() => reject(new Error('no download completed')), timeout);
    session.on('Browser.downloadWillBegin', (event) => { name = event.suggestedFilename; });
    session.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed') {
        clearTimeout(timer);
        resolve(join(downloads, name));
      } else if (event.state === 'canceled') {
        clearTimeout(timer);
        reject(new Error('the download was cancelled'));
      }
    });
  });
}


// Serves PageFile from this machine's loopback address, as a site would: a
// page opened from a file has an opaque origin, which Chromium gives no
// private file system. Resolves with its address and a close().
export async function servePage(pageFile) {
  const page = readFileSync(pageFile);
  const server = createServer((request, response) => {
    response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
    response.end(page);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/orvendel.html`,
    // The browser's connections are kept alive: closed here, not awaited.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// What axe-core finds wrong with the page as it stands, one line a rule:
// "rule: target, target". Run through the debugging protocol, which the
// page's policy does not govern.
export async function axeViolations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const {violations} = await globalThis.axe.run(document, {resultTypes: ['violations']});
    return violations.map(({id, nodes}) => `${id}: ${nodes.map((node) => node.target.join(' ')).join(', ')}`);
  });
}

const kContentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves a folder from this machine's loopback address under /orvendel/, as
// a static host serves a folder (its index.html for the folder itself), and
// Pages (a path's HTML) at the top, outside it. serve(folder) puts another
// folder in its place, as a new version uploaded; served lists the paths
// asked for, in order. Resolves with the folder's address and a close().
export async function serveFolder(folder, pages = {}) {
  let root = folder;
  const served = [];
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    served.push(`${request.method} ${path}`);
    const name = path === '/orvendel/' ? 'index.html' : path.replace(/^\/orvendel\//, '');
    let body = Object.hasOwn(pages, path) ? pages[path] : null;
    if (body === null && name !== path && !name.includes('/')) {
      try {
        body = readFileSync(join(root, name));
      } catch {
        body = null;
      }
    }
    if (body === null) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
      return;
    }
    const type = kContentTypes[(path.endsWith('/') ? '.html' : path.match(/\.\w+$/)?.[0]) ?? ''];
    response.writeHead(200, {'Content-Type': type || 'application/octet-stream'});
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    url: `${origin}/orvendel/`,
    served,
    serve: (next) => { root = next; },
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}

// Every folder and file in the origin's private storage, by path, sorted;
// the folder each worker names for itself is shown as orvendel-*.
export function storedEntries(page) {
  return page.evaluate(async () => {
    const paths = [];
    const walk = async (folder, prefix) => {
      for await (const [name, entry] of folder.entries()) {
        const path = prefix + name.replace(/^orvendel-[0-9a-f-]{36}$/, 'orvendel-*');
        if (entry.kind === 'directory') {
          paths.push(path + '/');
          await walk(entry, path + '/');
        } else {
          paths.push(path);
        }
      }
    };
    await walk(await navigator.storage.getDirectory(), '');
    return paths.sort();
  });
}

// Each write to the private storage takes Milliseconds more, as on a slow
// disk, so that a small combination lasts long enough to be interrupted.
export async function slowDisk(page, milliseconds) {
  const [worker] = page.workers();
  await worker.evaluate((delay) => {
    const write = FileSystemSyncAccessHandle.prototype.write;
    FileSystemSyncAccessHandle.prototype.write = function (...args) {
      for (const end = Date.now() + delay; Date.now() < end;);
      return write.apply(this, args);
    };
  }, milliseconds);
}

// A language's words as its catalogue has them, by message identifier.
export function catalogueWords(language) {
  const po = readFileSync(new URL(`../../po/${language}.po`, import.meta.url), 'utf8');
  const words = {};
  for (const entry of po.split('\n\n')) {
    const context = entry.match(/^msgctxt "(\w+)"$/m);
    const translated = entry.match(/^msgstr ((?:".*"\n?)+)/m);
    if (context && translated) words[context[1]] = translated[1].trim().split('\n').map((line) => JSON.parse(line)).join('');
  }
  return words;
}
