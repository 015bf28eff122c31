// The page put on a site, as its manifest makes an installable app of it:
// the service worker that keeps it offline, the notice of a new version,
// and the files the system hands it, launched with the app or shared with
// it, placed as a drop on the page places them. The page opened from a
// file has no manifest and does none of this.
import {Site} from '../site.js';
import {assignDroppedFiles} from './drops.js';
import {combining, whenCombiningChanges} from './view.js';

const placeFiles = (files) => assignDroppedFiles(files, 0);

// "Open with" of an installed app on a desktop: its files as handles.
function takeLaunchedFiles() {
  if (!('launchQueue' in window)) return;
  window.launchQueue.setConsumer(async ({files}) => {
    if (files.length === 0) return;
    placeFiles(await Promise.all(files.map((handle) => handle.getFile())));
  });
}

// The share target's POST led here, naming the files the worker keeps.
async function takeSharedFiles(workers) {
  const token = new URLSearchParams(location.search).get(Site.sharedParameter);
  if (!token) return;
  // A reload asks for them no more.
  history.replaceState(null, '', location.pathname + location.hash);
  workers.addEventListener('message', (event) => {
    const {op, token: given, files} = event.data || {};
    if (op === Site.shared && given === token && files.length > 0) placeFiles(files);
  });
  workers.startMessages();
  const worker = workers.controller || (await workers.ready).active;
  worker.postMessage({op: Site.takeShared, token});
}

// A version downloaded in the background waits; the notice's button lets it
// take over and reloads into it. While a combination runs the button waits
// too, so that nothing the visitor is making or saving is cut short. Other
// open pages keep the version they were loaded with until they reload.
function offerUpdates(workers, registration) {
  const notice = document.getElementById('update');
  const button = document.getElementById('update-reload');
  let reloading = false;
  button.disabled = combining;
  whenCombiningChanges((running) => { button.disabled = running || reloading; });
  workers.addEventListener('controllerchange', () => {
    if (reloading) location.reload();
  });
  button.addEventListener('click', () => {
    reloading = true;
    button.disabled = true;
    // Another page may have let it take over already.
    if (registration.waiting) registration.waiting.postMessage({op: Site.takeOver}); else location.reload();
  });
  // Only a page some version already serves has an older one to replace.
  const offer = () => {
    if (registration.waiting && workers.controller) notice.hidden = false;
  };
  registration.addEventListener('updatefound', () => {
    const incoming = registration.installing;
    if (incoming) incoming.addEventListener('statechange', offer);
  });
  offer();
}

export async function runAsInstalledApp() {
  if (!document.querySelector('link[rel="manifest"]') || !('serviceWorker' in navigator)) return;
  const workers = navigator.serviceWorker;
  takeLaunchedFiles();
  takeSharedFiles(workers);
  let registration;
  try {
    registration = await workers.register('service-worker.js');
  } catch {
    // A browser that keeps no worker for the page (private browsing, say):
    // it works as the one-file page does, online.
    return;
  }
  offerUpdates(workers, registration);
}
