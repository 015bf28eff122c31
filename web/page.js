// The page's own script: it shows what the worker's session answers and
// hands it the visitor's files. Every decision about images is the
// session's; this script only presents. Its words are the session's
// answers, or messages without arguments looked up in words by their
// identifiers, which the page carries from the message table.
'use strict';

const pictures = JSON.parse(document.getElementById('pictures').textContent);
const catalogue = JSON.parse(document.getElementById('words').textContent);
const slots = {1: document.getElementById('rom1'), 2: document.getElementById('rom2')};
const output = document.getElementById('output');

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
class WorkerFailure extends Error {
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

// A worker that fails outside any request (it could not start, say) leaves
// every request unanswered: say so in the visitor's words, and log the
// browser's own text for whoever looks.
worker.onerror = (event) => {
  console.error('The worker failed: ' + event.message);
  showAlert(words.ErrorTitle, words.PageUnexpectedFailure);
};

function ask(op, fields = {}, transfer = []) {
  const id = ++nextId;
  return new Promise((resolve, reject) => {
    waiting.set(id, {resolve, reject});
    worker.postMessage({id, op, ...fields}, transfer);
  });
}

// Language: the visitor's choice from the menu, remembered, or else the
// first of the browser's languages the page speaks, or else English.

const kLanguageKey = 'orvendel-language';
const languageMenu = document.getElementById('language');
let language = 'en';
let words = catalogue.words[language];

function rememberedLanguage() {
  try {
    return localStorage.getItem(kLanguageKey);
  } catch {
    return null;  // storage the browser does not allow the page
  }
}

function browserLanguage() {
  for (const name of navigator.languages || [navigator.language]) {
    const base = String(name).toLowerCase().split('-')[0];
    const spoken = catalogue.languages.find(({tag}) => tag.toLowerCase().split('-')[0] === base);
    if (spoken) return spoken.tag;
  }
  return 'en';
}

// The page's fixed words in Tag's language. A marked element that shows
// something else by now (a cartridge's name, say) keeps it.
function speak(tag) {
  const before = words;
  language = tag;
  words = catalogue.words[tag];
  document.documentElement.lang = tag;
  for (const element of document.querySelectorAll('[data-words]')) {
    const name = element.dataset.words;
    if (element.textContent === before[name] || element.textContent === '') element.textContent = words[name];
  }
  languageMenu.value = tag;
}

function offerLanguages() {
  for (const {tag, name} of catalogue.languages) {
    const option = new Option(name, tag);
    option.lang = tag;
    languageMenu.append(option);
  }
  const remembered = rememberedLanguage();
  speak(Object.hasOwn(catalogue.words, remembered ?? '') ? remembered : browserLanguage());
}

offerLanguages();

// What an empty frame shows, as the session has it.
let blank = null;
const ready = ask('start', {wasm: moduleBytes.buffer, words, language}, [moduleBytes.buffer]).then((answer) => {
  blank = answer;
  for (const frame of [...Object.values(slots), output]) {
    const image = frame.querySelector('.picture');
    if (!image.getAttribute('src')) showPicture(image, blank.picture, blank.description);
  }
  document.body.dataset.ready = 'true';
});

// Messages

const alertBox = document.getElementById('alert');
const alertHome = alertBox.previousElementSibling;

// A message about one frame's file stands in that frame, under its button;
// any other under the page's lead. Either way it is brought into view, as on
// a phone the top of the page may be far above.
function showAlert(title, text, frame = null) {
  document.getElementById('alert-title').textContent = title;
  document.getElementById('alert-text').textContent = text;
  if (frame) {
    frame.querySelector('.drop-hint').after(alertBox);
  } else {
    alertHome.after(alertBox);
  }
  alertBox.hidden = false;
  alertBox.scrollIntoView({block: 'nearest'});
}

function clearAlert() {
  alertBox.hidden = true;
}

// A failure of the page itself, not a refusal of a file. A worker that
// had to start its session afresh holds no file any more: the frames
// show that, and the visitor chooses again. An error that is not the
// worker's answer is the page script's own, in the browser's words: it is
// logged for whoever looks, and the visitor told in theirs.
function showFailure(error) {
  if (!(error instanceof WorkerFailure)) {
    console.error(error);
    showAlert(words.ErrorTitle, words.PageUnexpectedFailure);
    return;
  }
  if (error.restarted) forgetFiles();
  showAlert(words.ErrorTitle, error.message);
}

function forgetFiles() {
  const none = {...blank, title: words.NoneTitle, serial: '', summary: ''};
  for (const frame of Object.values(slots)) {
    showAccepted(frame, none);
    frame.querySelector('.members').hidden = true;
  }
  showPicture(output.querySelector('.picture'), blank.picture, blank.description);
  output.querySelector('.title').textContent = words.NoneTitle;
  prediction = {ready: false};
  combineButton.disabled = true;
  combineDatBox.hidden = true;
}

// Busy work shows the progress bar only when it lasts long enough to notice.
const kProgressDelay = 150;
const progressBox = document.getElementById('progress');
const progressBar = document.getElementById('progress-bar');
const progressStage = document.getElementById('progress-stage');

async function busy(stage, work) {
  progressStage.textContent = stage;
  progressBar.removeAttribute('value');
  const timer = setTimeout(() => { progressBox.hidden = false; }, kProgressDelay);
  onProgress = (progress) => {
    progressBox.hidden = false;
    progressStage.textContent = progress.stage;
    progressBar.max = progress.total || 1;
    progressBar.value = progress.done;
  };
  try {
    return await work();
  } finally {
    clearTimeout(timer);
    onProgress = () => {};
    progressBox.hidden = true;
  }
}

function showPicture(image, name, description) {
  image.src = pictures[name] || pictures[blank.picture];
  image.alt = description;
}

// The cartridges


function showAccepted(frame, answer) {
  showPicture(frame.querySelector('.picture'), answer.picture, answer.description);
  frame.querySelector('.title').textContent = answer.title;
  frame.querySelector('.serial-number').textContent = answer.serial;
  frame.querySelector('.summary').textContent = answer.summary;
}

// Offers an archive's images; the session takes the one chosen.
function offerMembers(frame, file, {members, caption, label}) {
  const box = frame.querySelector('.members');
  const list = box.querySelector('.member-list');
  box.querySelector('.members-caption').textContent = caption;
  box.setAttribute('aria-label', label);
  list.replaceChildren(...members.map((member) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = member;
    button.addEventListener('click', () => {
      box.hidden = true;
      chooseMember(Number(frame.dataset.slot), file, members.indexOf(member));
    });
    return button;
  }));
  box.hidden = false;
  list.firstChild.focus();
}

function choose(slot, file) {
  return showChoice(slot, file, () => ask('choose', {slot, file}));
}

function chooseMember(slot, file, index) {
  return showChoice(slot, file, () => ask('chooseMember', {slot, index}));
}

async function showChoice(slot, file, asking) {
  clearAlert();
  const frame = slots[slot];
  frame.querySelector('.members').hidden = true;
  try {
    await ready;
    const answer = await busy(await ask('reading', {name: file.name}), asking);
    if (answer.kind === 'member') {
      offerMembers(frame, file, answer);
      return;
    }
    if (answer.kind === 'refused') {
      showAlert(answer.title, answer.text, frame);
      return;
    }
    if (answer.kind !== 'accepted') return;
    showAccepted(frame, answer);
    await predict();
  } catch (error) {
    showFailure(error);
  }
}

// The result

const combineButton = document.getElementById('combine');
const combineDatBox = document.getElementById('combine-dat');
const combineDatState = document.getElementById('combine-dat-state');
const download = document.getElementById('download');
let prediction = {ready: false};
let combining = false;

async function predict() {
  prediction = await ask('prediction');
  if (!prediction.ready) return;
  showPicture(output.querySelector('.picture'), prediction.picture, prediction.description);
  output.querySelector('.title').textContent = prediction.title;
  combineDatBox.hidden = !prediction.needsCombineDat;
  if (prediction.combineDat) showCombineDatCheck(prediction.combineDat);
  combineButton.disabled = combining || !prediction.combineEnabled;
  download.hidden = true;
  showFinished('', '');
}

// Why the file is asked for, until one is given; then the warning, if any.
function showCombineDatCheck(check) {
  const reason = document.getElementById('combine-dat-reason');
  reason.textContent = check.found ? '' : check.message;
  reason.hidden = check.found;
  document.getElementById('combine-dat-warning').hidden = !check.warning;
  combineDatState.textContent = check.warning;
}

async function chooseCombineDat(file) {
  clearAlert();
  try {
    await ready;
    const check = await ask('combineDat', {file});
    showCombineDatCheck(check);
    if (!check.found) showAlert(words.ErrorTitle, check.message);
  } catch (error) {
    showFailure(error);
  }
}

function showFinished(text, details) {
  document.getElementById('finished').textContent = text;
  document.getElementById('finished-details').textContent = details;
}

let downloadUrl = null;

// The worker's File is offered as it is: on disk, where the worker put it there.
function offerDownload({file, fileName, saveAgain}) {
  if (downloadUrl) URL.revokeObjectURL(downloadUrl);
  downloadUrl = URL.createObjectURL(file);
  download.href = downloadUrl;
  download.download = fileName;
  download.textContent = saveAgain;
  download.hidden = false;
  download.click();
}

async function combine() {
  clearAlert();
  if (!prediction.ready) return;
  combining = true;
  combineButton.disabled = true;
  showFinished('', '');
  try {
    const answer = await busy(words.ProgressStarting, () => ask('combine', {fileName: prediction.fileName}));
    if (answer.outcome === 'completed') {
      showFinished(words.CombinationComplete, answer.details);
      offerDownload(answer);
      // The result is where a keyboard or a screen reader goes on from.
      download.focus();
    } else if (answer.outcome === 'abandoned') {
      // The Combine.DAT the result needs could not be had: the page asks for it.
      showAlert(words.ErrorTitle, answer.text);
      document.getElementById('combine-dat-file').focus();
    } else if (answer.outcome === 'failed') {
      showAlert(words.ErrorTitle, answer.text);
    }
  } catch (error) {
    showFailure(error);
  } finally {
    combining = false;
    combineButton.disabled = !prediction.combineEnabled;
  }
}

// Choosing and dropping

function firstFile(input) {
  const file = input.files[0];
  input.value = '';
  return file;
}

document.getElementById('rom1-file').addEventListener('change', (e) => {
  const file = firstFile(e.target);
  if (file) choose(1, file);
});
document.getElementById('rom2-file').addEventListener('change', (e) => {
  const file = firstFile(e.target);
  if (file) choose(2, file);
});
document.getElementById('combine-dat-file').addEventListener('change', (e) => {
  const file = firstFile(e.target);
  if (file) chooseCombineDat(file);
});
combineButton.addEventListener('click', combine);

// Dropped files go where the session assigns them: the frame's slot, the
// slot the session picks, or the Combine.DAT input.
function droppedFiles(event) {
  return [...(event.dataTransfer && event.dataTransfer.files || [])];
}

// Files of a drop that no place took are named, after whatever the others
// made the page say.
function tellNotUsed({title, text}) {
  if (alertBox.hidden) {
    showAlert(title, text);
  } else {
    document.getElementById('alert-text').textContent += '\n\n' + text;
  }
}

async function assignDroppedFiles(files, frame) {
  clearAlert();
  try {
    await ready;
    const {targets, notUsed} = await ask('assign', {files, frame});
    for (let i = 0; i < files.length; ++i) {
      if (targets[i] === 'rom1') await choose(1, files[i]);
      if (targets[i] === 'rom2') await choose(2, files[i]);
      if (targets[i] === 'combineDat') await chooseCombineDat(files[i]);
    }
    if (notUsed) tellNotUsed(notUsed);
  } catch (error) {
    showFailure(error);
  }
}

function highlight(frame) {
  for (const each of Object.values(slots)) each.classList.toggle('drop-target', each === frame);
}

document.addEventListener('dragover', (event) => {
  event.preventDefault();
  highlight(event.target.closest && event.target.closest('.cart'));
});
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) highlight(null);
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  highlight(null);
  const files = droppedFiles(event);
  if (files.length === 0) return;
  const frame = event.target.closest && event.target.closest('.cart');
  assignDroppedFiles(files, frame ? Number(frame.dataset.slot) : 0);
});

// A language chosen from the menu is remembered for the next visit; what the
// session says from then on is in it too.
languageMenu.addEventListener('change', async () => {
  const tag = languageMenu.value;
  try {
    localStorage.setItem(kLanguageKey, tag);
  } catch {
    // Storage the browser does not allow the page: the choice holds for this visit.
  }
  speak(tag);
  try {
    await ready;
    blank = await ask('speak', {words, language: tag});
  } catch (error) {
    showFailure(error);
  }
});
