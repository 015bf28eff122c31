// The page's worker: it owns the WebAssembly session, so that identifying,
// hashing and combining never hold up the page. It follows
// createOrvendel, the compiled module's factory, in one script.
//
// Requests: {id, op, ...}; answers: {id, result} or {id, failure}, and
// {progress: {stage, done, total}} while a combination runs.
'use strict';

let runtime = null;
let session = null;
let mounts = 0;
// The folder each accepted file stays mounted in.
const kept = {rom1: null, rom2: null, combineDat: null};

// Each file the page hands over is read where it lies, through its own
// folder, so that two files of the same name never meet.
function mount(file) {
  const folder = '/files/' + (++mounts);
  runtime.FS.mkdir(folder);
  runtime.FS.mount(runtime.FS.filesystems.WORKERFS, {blobs: [{name: file.name, data: file}]}, folder);
  return folder;
}

function unmount(folder) {
  if (folder === null) return;
  runtime.FS.unmount(folder);
  runtime.FS.rmdir(folder);
}

// Runs Work on the file at its bare name, so that messages name the file as
// the visitor knows it; the folder stays mounted while Keep says so.
function withFile(file, work, keep) {
  const folder = mount(file);
  runtime.FS.chdir(folder);
  let answer;
  try {
    answer = work(file.name);
  } finally {
    runtime.FS.chdir('/');
  }
  if (!keep(answer)) {
    unmount(folder);
    return {answer, folder: null};
  }
  return {answer, folder};
}

function keepIn(slot, folder) {
  if (folder === null) return;
  unmount(kept[slot]);
  kept[slot] = folder;
}

const operations = {
  async start(request) {
    runtime = await createOrvendel({wasmBinary: request.wasm});
    runtime.FS.mkdir('/files');
    runtime.FS.mkdir('/out');
    session = new runtime.WebSession();
    return session.blank();
  },

  choose(request) {
    const slot = request.slot === 1 ? 'rom1' : 'rom2';
    const {answer, folder} = withFile(request.file,
        (name) => session.chooseImage(request.slot, name, request.member || ''),
        (answer) => answer.kind === 'accepted');
    keepIn(slot, folder);
    return answer;
  },

  place(request) {
    const folders = request.files.map((file) => mount(file));
    try {
      const paths = request.files.map((file, i) => folders[i] + '/' + file.name);
      return session.slotsForLooseFiles(paths);
    } finally {
      folders.forEach(unmount);
    }
  },

  prediction() {
    return session.prediction();
  },

  combineDat(request) {
    const {answer, folder} = withFile(request.file, (name) => session.chooseCombineDat(name),
        (answer) => answer.kind === 'accepted');
    keepIn('combineDat', folder);
    return answer;
  },

  combine(request) {
    const output = '/out/' + request.fileName;
    const report = (stage, done, total) => postMessage({progress: {stage, done, total}});
    const answer = session.combine(output, report);
    if (answer.outcome !== 'completed') return answer;
    const bytes = runtime.FS.readFile(output);
    runtime.FS.unlink(output);
    answer.bytes = bytes.buffer;
    return answer;
  },
};

// One request at a time, in the order they came.
let queue = Promise.resolve();
onmessage = (event) => {
  const request = event.data;
  queue = queue.then(async () => {
    try {
      const result = await operations[request.op](request);
      const transfer = result && result.bytes ? [result.bytes] : [];
      postMessage({id: request.id, result}, transfer);
    } catch (error) {
      postMessage({id: request.id, failure: String(error && error.message || error)});
    }
  });
};
