// The page's worker: it owns the WebAssembly session, so that identifying,
// hashing and combining never hold up the page. It follows
// createOrvendel, the compiled module's factory, in one script.
//
// Requests: {id, op, ...}; answers: {id, result} or {id, failure}, and
// {progress: {stage, done, total}} while a combination runs. Files travel as
// the browser's File objects, read where they lie.
'use strict';

let session = null;

const operations = {
  async start(request) {
    const runtime = await createOrvendel({wasmBinary: request.wasm});
    session = new runtime.WebSession();
    return session.blank();
  },

  choose(request) {
    return session.chooseImage(request.slot, request.file, request.file.name);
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

  combine() {
    const report = (stage, done, total) => postMessage({progress: {stage, done, total}});
    return session.combine(report);
  },
};

// One request at a time, in the order they came.
let queue = Promise.resolve();
onmessage = (event) => {
  const request = event.data;
  queue = queue.then(async () => {
    try {
      const result = await operations[request.op](request);
      const transfer = result && result.bytes ? [result.bytes.buffer] : [];
      postMessage({id: request.id, result}, transfer);
    } catch (error) {
      postMessage({id: request.id, failure: String(error && error.message || error)});
    }
  });
};
