// The page's worker: it owns the WebAssembly session, so that identifying,
// hashing and combining never hold up the page. It follows
// createOrvendel, the compiled module's factory, in one script.
//
// Requests: {id, op, ...}; answers: {id, result} or {id, failure}, and
// {progress: {stage, done, total}} while a combination runs. Files travel as
// the browser's File objects, read where they lie. The combined image goes
// back as a File: on the origin's private disk where the browser offers it,
// else a Blob made of blocks kept in the worker, never in the module's memory.
'use strict';

let runtime = null;
let session = null;
let wasm = null;
// The folder results are written to, or null where there is no disk for them.
let disk = null;

// The reasons for the worker's own failures are the page's words, which the
// page hands over at start; the session words the sentence they end.
let words = {};

const trapped = (error) => error instanceof WebAssembly.RuntimeError;

function reasonOf(error) {
  if (error instanceof RangeError || (trapped(error) && /OOM|memory/i.test(error.message))) {
    return words.NotEnoughMemory;
  }
  if (error && error.name === 'QuotaExceededError') return words.PageNoStorageSpace;
  if (trapped(error) || !(error instanceof Error) || !error.message) return words.PageUnexpectedError;
  return error.message.replace(/\.$/, '');
}

// Runs Work; a failure comes back as its reason, as the module's sinks answer.
function failureOf(work) {
  try {
    work();
    return undefined;
  } catch (error) {
    return reasonOf(error);
  }
}

// The results' folder in the origin's private file system, named for this
// worker and locked under the same name while it lives: folders whose lock
// nobody holds were left by pages closed since, and go. Null where the
// browser offers no such disk, or not to this page.
async function openDisk() {
  if (typeof FileSystemSyncAccessHandle === 'undefined' || !navigator.storage || !navigator.locks) return null;
  try {
    const root = await navigator.storage.getDirectory();
    const name = 'orvendel-' + crypto.randomUUID();
    await new Promise((resolve) => {
      navigator.locks.request(name, () => {
        resolve();
        return new Promise(() => {});
      });
    });
    const {held} = await navigator.locks.query();
    for await (const entry of root.keys()) {
      if (entry.startsWith('orvendel-') && !held.some((lock) => lock.name === entry)) {
        await root.removeEntry(entry, {recursive: true}).catch(() => {});
      }
    }
    const folder = await root.getDirectoryHandle(name, {create: true});
    // Some browsers have the calls and refuse them; a first file tells.
    const probe = await folder.getFileHandle('probe', {create: true});
    (await probe.createSyncAccessHandle()).close();
    await folder.removeEntry('probe');
    return folder;
  } catch (error) {
    return null;
  }
}

// The result handed to the page last, which it may still be saving.
let handedOut = null;
let results = 0;

async function diskOutput(folder) {
  for await (const entry of folder.keys()) {
    if (entry !== handedOut) await folder.removeEntry(entry).catch(() => {});
  }
  const name = 'result-' + ++results + '.bin';
  const handle = await folder.getFileHandle(name, {create: true});
  const access = await handle.createSyncAccessHandle();
  return {
    sink: {
      write: (bytes, offset) => failureOf(() => {
        if (access.write(bytes, {at: offset}) !== bytes.length) throw new Error(words.PageDiskFull);
      }),
      commit: () => failureOf(() => access.flush()),
      discard: () => failureOf(() => access.truncate(0)),
    },
    async finish() {
      access.close();
      handedOut = name;
      return handle.getFile();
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
        if (offset < kept.size) throw new Error(words.PageWrittenInOrder);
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
  runtime = await createOrvendel({wasmBinary: wasm});
  runtime.setLanguage(language);
  session = new runtime.WebSession(disk !== null);
}

const operations = {
  async start(request) {
    words = request.words;
    language = request.language;
    wasm = request.wasm;
    disk = await openDisk();
    await startSession();
    return {...session.blank(), outputOnDisk: disk !== null};
  },

  speak(request) {
    words = request.words;
    language = request.language;
    runtime.setLanguage(language);
    return session.blank();
  },

  choose(request) {
    return session.chooseImage(request.slot, request.file, request.file.name);
  },

  reading(request) {
    return session.readingText(request.name);
  },

  chooseMember(request) {
    return session.chooseMember(request.slot, request.index);
  },

  assign(request) {
    return session.assignDroppedFiles(request.files.map((file) => ({file, name: file.name})), request.frame);
  },

  prediction() {
    return session.prediction();
  },

  combineDat(request) {
    return session.chooseCombineDat(request.file, request.file.name);
  },

  async combine() {
    const output = disk ? await diskOutput(disk) : memoryOutput();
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
  if (session) return session.failureText(file || '', reason);
  return reason.charAt(0).toUpperCase() + reason.slice(1) + '.';
}

// One request at a time, in the order they came. A module that trapped
// (ran out of memory, say) is started afresh, and the page told that the
// session forgot what it held.
let queue = Promise.resolve();
onmessage = (event) => {
  const request = event.data;
  queue = queue.then(async () => {
    try {
      const result = await operations[request.op](request);
      if (result instanceof Object && 'failure' in result) {
        postMessage({id: request.id, failure: result.failure});
      } else {
        postMessage({id: request.id, result});
      }
    } catch (error) {
      let restarted = false;
      if (trapped(error) && request.op !== 'start') {
        await startSession();
        restarted = true;
      }
      postMessage({id: request.id, failure: failureText(request, error), restarted});
    }
  });
};
