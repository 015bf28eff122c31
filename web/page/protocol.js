// The page's side of the worker protocol: requests by operation name,
// answered in the order they were asked, and the progress reported between.
import {Op} from '../operations.js';

// The worker runs from the page's own text, so that the page stays one file
// that needs nothing from anywhere else.
function startWorker() {
  const source = document.getElementById('worker-source').textContent;
  const worker = new Worker(URL.createObjectURL(new Blob([source], {type: 'text/javascript'})));
  const encoded = document.getElementById('module').textContent.trim();
  const bytes = Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
  return {worker, bytes};
}

const {worker, bytes: moduleBytes} = startWorker();
let nextId = 0;
const waiting = new Map();
let onProgress = () => {};

// A request the worker answered with a failure, worded in the visitor's language.
export class WorkerFailure extends Error {
  constructor(text, restarted) {
    super(text);
    this.restarted = restarted;
  }
}

worker.onmessage = (event) => {
  const message = event.data;
  if (message.progress) {
    onProgress(message.progress);
    return;
  }
  const {resolve, reject} = waiting.get(message.id);
  waiting.delete(message.id);
  if ('failure' in message) {
    reject(new WorkerFailure(message.failure, message.restarted));
  } else {
    resolve(message.result);
  }
};

// Failed tells of a worker that failed outside any request (it could not
// start, say), which leaves every request unanswered.
export function whenWorkerFails(failed) {
  worker.onerror = (event) => {
    console.error('The worker failed: ' + event.message);
    failed();
  };
}

export function whileProgressing(listener) {
  onProgress = listener;
}

export function ask(op, fields = {}, transfer = []) {
  const id = ++nextId;
  return new Promise((resolve, reject) => {
    waiting.set(id, {resolve, reject});
    worker.postMessage({id, op, ...fields}, transfer);
  });
}

// The module goes to the worker once, with the page's words and language.
export function startSession(words, language) {
  return ask(Op.start, {wasm: moduleBytes.buffer, words, language}, [moduleBytes.buffer]);
}
