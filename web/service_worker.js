// The hosted page's service worker. It keeps every file of one version of
// the site in a cache of that version's name, filled at install, and serves
// them without the network; a new version waits until the page asks it to
// take over (the page asks once no combination runs), then drops the caches
// of the versions before it. Files shared with the installed page ("Share →
// Orvendel") arrive as a POST to the share target: they are kept here, in
// memory, until the page the POST leads to takes them, and go nowhere else.
// pack_page.mjs bundles it with kSite, the version and its files, first.
import {Site} from './site.js';

const kCachePrefix = 'orvendel-site-';
const cacheName = kCachePrefix + kSite.version;
// The folder the site is in, wherever it is hosted; the page is its index.html.
const folder = new URL('./', self.location).href;
const inFolder = (name) => new URL(name, folder).href;

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, so that a new version keeps no old file.
  const requests = kSite.files.map((name) => new Request(inFolder(name), {cache: 'reload'}));
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(requests)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kCachePrefix) && name !== cacheName) await caches.delete(name);
    }
    // The first visit's page is served by this worker from now on too.
    await self.clients.claim();
  })());
});

// The folder's own address, with or without a query, is the page.
function cachedAddress(request) {
  const address = new URL(request.url);
  address.search = '';
  address.hash = '';
  return address.href === folder ? inFolder('index.html') : address.href;
}

async function cachedOrFetched(request) {
  const cache = await caches.open(cacheName);
  return (await cache.match(cachedAddress(request))) || fetch(request);
}

// Shared files by token, and what keeps this worker alive until they are taken.
const shared = new Map();
const kSharedKeptFor = 60000;

async function receiveShared(request, token) {
  const form = await request.formData();
  shared.get(token).files = form.getAll(Site.shareField).filter((value) => value instanceof File);
  const page = new URL(folder);
  page.searchParams.set(Site.sharedParameter, token);
  return Response.redirect(page.href, 303);
}

self.addEventListener('fetch', (event) => {
  const {request} = event;
  if (request.method === 'POST' && request.url === inFolder(Site.shareAction)) {
    const token = crypto.randomUUID();
    event.waitUntil(new Promise((resolve) => {
      shared.set(token, {files: [], taken: resolve});
      setTimeout(() => {
        shared.delete(token);
        resolve();
      }, kSharedKeptFor);
    }));
    event.respondWith(receiveShared(request, token));
    return;
  }
  if (request.method !== 'GET' || !request.url.startsWith(folder)) return;
  event.respondWith(cachedOrFetched(request));
});

self.addEventListener('message', (event) => {
  const {op, token} = event.data || {};
  if (op === Site.takeOver) self.skipWaiting();
  if (op === Site.takeShared) {
    const entry = shared.get(token);
    shared.delete(token);
    event.source.postMessage({op: Site.shared, token, files: entry ? entry.files : []});
    if (entry) entry.taken();
  }
});
