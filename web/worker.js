// The page's worker: it owns the WebAssembly session, so that identifying,
// hashing and combining never hold up the page. It follows
// createOrvendel, the compiled module's factory, in one script, bundled
// with the operation table by pack_page.mjs.
//
// Requests: {id, op, ...}; answers: {id, result} or {id, failure}, and
// {progress: {stage, done, total}} while a combination runs. Files travel as
// the browser's File objects, read where they lie. The combined image goes
// back as a File: on the origin's private disk where the browser offers it,
// else a Blob made of blocks kept in the worker, never in the module's memory.
import {Op} from './operations.js';

let runtime = null;
let session = null;
let wasm = null;
// The folder results are written to, or null where there is no disk for them.
let disk = null;

// The reasons for the worker's own failures are the page's words, which the
// page hands over at start; the session words the sentence they end.
let words = {};

const trapped = (error) => error instanceof WebAssembly.RuntimeError;

// A failure the worker words itself: its message is the reason, in the page's words.
class Worded extends Error {}

// The reason for Error in the page's words. The browser's own text for an
// error the page did not expect is in no visitor's language, and tells a
// visitor nothing they could act on.
function reasonOf(error) {
  if (error instanceof RangeError || (trapped(error) && /OOM|memory/i.test(error.message))) {
    return words.NotEnoughMemory;
  }
  if (error instanceof Worded) return error.message;
  return words.PageUnexpectedError;
}

// The reason the private file system refused a call: full, or gone or
// refused (the site's data cleared while the page was open, say).
function storageReason(error) {
  if (error && error.name === 'QuotaExceededError') return words.PageNoStorageSpace;
  if (error instanceof DOMException) return words.PageStorageUnavailable;
  return reasonOf(error);
}

// Runs Work; a failure comes back as its reason, as the module's sinks answer.
function failureOf(work, reason = reasonOf) {
  try {
    work();
    return undefined;
  } catch (error) {
    return reason(error);
  }
}

// The name of this worker's folder in the origin's private file system,
// locked under that name while the worker lives. Null where the browser
// offers no such disk, or not to this page.
async function openDisk() {
  if (typeof FileSystemSyncAccessHandle === 'undefined' || !navigator.storage || !navigator.locks) return null;
  try {
    const name = 'orvendel-' + crypto.randomUUID();
    await new Promise((resolve) => {
      navigator.locks.request(name, () => {
        resolve();
        return new Promise(() => {});
      });
    });
    const root = await navigator.storage.getDirectory();
    for await (const entry of root.keys()) {
      if (entry.startsWith('orvendel-') && entry !== name) removeWhenLeft(entry);
    }
    const folder = await root.getDirectoryHandle(name, {create: true});
    // Some browsers have the calls and refuse them; a first file tells.
    const probe = await folder.getFileHandle('probe', {create: true});
    (await probe.createSyncAccessHandle()).close();
    await folder.removeEntry('probe');
    return name;
  } catch (error) {
    return null;
  }
}

// Another worker's folder goes once nobody holds its lock: at once when its
// page was closed, else when its worker ends (a reloaded page's worker may
// still be writing for a moment; another open page's keeps it while it lives).
function removeWhenLeft(name) {
  navigator.locks.request(name, async () => {
    const root = await navigator.storage.getDirectory();
    await root.removeEntry(name, {recursive: true});
  }).catch(() => {});
}

// The result handed to the page last, which it may still be saving.
let handedOut = null;
let results = 0;

async function diskOutput() {
  let folder = null;
  let name = null;
  let handle = null;
  let access = null;
  try {
    // Found afresh each time: clearing the site's data takes away the folder
    // and the handles that led to it, and the next combination makes it again.
    const root = await navigator.storage.getDirectory();
    folder = await root.getDirectoryHandle(disk, {create: true});
    for await (const entry of folder.keys()) {
      if (entry !== handedOut) await folder.removeEntry(entry).catch(() => {});
    }
    name = 'result-' + ++results + '.bin';
    handle = await folder.getFileHandle(name, {create: true});
    access = await handle.createSyncAccessHandle();
  } catch (error) {
    if (handle) await folder.removeEntry(name).catch(() => {});
    throw new Worded(storageReason(error));
  }
  return {
    sink: {
      write: (bytes, offset) => failureOf(() => {
        if (access.write(bytes, {at: offset}) !== bytes.length) throw new Worded(words.PageDiskFull);
      }, storageReason),
      commit: () => failureOf(() => access.flush(), storageReason),
      discard: () => failureOf(() => access.truncate(0), storageReason),
    },
    async finish() {
      try {
        access.close();
        const file = await handle.getFile();
        handedOut = name;
        return file;
      } catch (error) {
        throw new Worded(storageReason(error));
      }
    },
    async close() {
      failureOf(() => access.close());
      if (handedOut !== name) await folder.removeEntry(name).catch(() => {});
    },
  };
}

// Blocks of a mebibyte, so that no one buffer has to grow. Whole blocks go
// on, a few at a time, into a Blob, which the browser keeps out of the
// worker (on its own disk when it grows large); the writer writes from start
// to end, so a block once gone is not written again.
const kBlock = 1 << 20;
const kBlocksKept = 16;

function memoryOutput() {
  let kept = new Blob([]);
  let blocks = [];
  let length = 0;
  const pass = (count) => {
    kept = new Blob([kept, ...blocks.slice(0, count)]);
    blocks = blocks.slice(count);
  };
  return {
    sink: {
      write: (bytes, offset) => failureOf(() => {
        if (offset < kept.size) throw new Worded(words.PageWrittenInOrder);
        for (let done = 0; done < bytes.length;) {
          const at = offset + done - kept.size;
          const index = Math.floor(at / kBlock);
          const count = Math.min(kBlock - at % kBlock, bytes.length - done);
          while (blocks.length <= index) blocks.push(new Uint8Array(kBlock));
          blocks[index].set(bytes.subarray(done, done + count), at % kBlock);
          done += count;
        }
        length = Math.max(length, offset + bytes.length);
        const whole = Math.floor((length - kept.size) / kBlock);
        if (whole >= kBlocksKept) pass(whole);
      }),
      commit: () => undefined,
      discard: () => { blocks = []; kept = new Blob([]); },
    },
    async finish() {
      const rest = length - kept.size;
      if (rest > 0) blocks[blocks.length - 1] = blocks[blocks.length - 1].subarray(0, rest - (blocks.length - 1) * kBlock);
      pass(blocks.length);
      return kept;
    },
    async close() { blocks = []; },
  };
}

// The page's language, by its tag: a session started afresh keeps it.
let language = 'en';

async function startSession() {
  runtime = await createOrvendel({wasmBinary: wasm, failureReason: reasonOf});
  runtime.setLanguage(language);
  session = new runtime.WebSession(disk !== null);
}

const operations = {
  async [Op.start](request) {
    words = request.words;
    language = request.language;
    wasm = request.wasm;
    disk = await openDisk();
    await startSession();
    return {...session.blank(), outputOnDisk: disk !== null};
  },

  [Op.speak](request) {
    words = request.words;
    language = request.language;
    runtime.setLanguage(language);
    return session.blank();
  },

  [Op.choose](request) {
    return session.chooseImage(request.slot, request.file, request.file.name);
  },

  [Op.reading](request) {
    return session.readingText(request.name);
  },

  [Op.chooseMember](request) {
    return session.chooseMember(request.slot, request.index);
  },

  [Op.assign](request) {
    return session.assignDroppedFiles(request.files.map((file) => ({file, name: file.name})), request.frame);
  },

  [Op.prediction]() {
    return session.prediction();
  },

  [Op.combineDat](request) {
    return session.chooseCombineDat(request.file, request.file.name);
  },

  async [Op.combine]() {
    const output = disk ? await diskOutput() : memoryOutput();
    try {
      const report = (stage, done, total) => postMessage({progress: {stage, done, total}});
      const result = session.combine(report, output.sink);
      if (result.outcome === 'completed') result.file = await output.finish();
      return result;
    } finally {
      await output.close();
    }
  },
};

// What the page is told of a failure no answer carried: the file it
// concerns, where the request names one, and the reason. A module that
// could not start has no session to word it, and gives the reason alone
// as a sentence.
function failureText(request, error) {
  const file = request.file ? request.file.name : request.fileName;
  const reason = reasonOf(error);
  if (session) return session.failureText(file || '', reason, request.op === Op.combine);
  return reason.charAt(0).toUpperCase() + reason.slice(1) + '.';
}

// One request at a time, in the order they came. An error the worker did
// not word itself may have come through the module: one that trapped (ran
// out of memory, say), or a JavaScript error that unwound it half way
// through a call. Either way the module is started afresh, and the page
// told that the session forgot what it held.
async function answer(request) {
  try {
    const result = await operations[request.op](request);
    if (result instanceof Object && 'failure' in result) {
      postMessage({id: request.id, failure: result.failure});
    } else {
      postMessage({id: request.id, result});
    }
  } catch (error) {
    let restarted = false;
    if (!(error instanceof Worded) && request.op !== Op.start) {
      restarted = await startSession().then(() => true, () => false);
    }
    postMessage({id: request.id, failure: failureText(request, error), restarted});
  }
}

let queue = Promise.resolve();
onmessage = (event) => {
  const request = event.data;
  // A request that could not be answered leaves the next ones theirs.
  queue = queue.then(() => answer(request)).catch(() => {});
};
