// The view: what the worker's session answers, shown in the frames, the
// messages and the progress bar. Every decision about images is the
// session's; the page only presents.
import {Op} from '../operations.js';
import {WorkerFailure, ask, startSession, whileProgressing} from './protocol.js';
import {language, words} from './language.js';

const pictures = JSON.parse(document.getElementById('pictures').textContent);
export const slots = {1: document.getElementById('rom1'), 2: document.getElementById('rom2')};
const output = document.getElementById('output');

// What an empty frame shows, as the session has it.
let blank = null;
export let ready = null;

export function start() {
  ready = startSession(words, language).then((answer) => {
    blank = answer;
    for (const frame of [...Object.values(slots), output]) {
      const image = frame.querySelector('.picture');
      if (!image.getAttribute('src')) showPicture(image, blank.picture, blank.description);
    }
    document.body.dataset.ready = 'true';
  });
}

// What the session says from now on is in the page's language.
export async function speakToSession() {
  try {
    await ready;
    blank = await ask(Op.speak, {words, language});
  } catch (error) {
    showFailure(error);
  }
}

// Messages

const alertBox = document.getElementById('alert');
const alertHome = alertBox.previousElementSibling;

// A message about one frame's file stands in that frame, under its button;
// any other under the page's lead. Either way it is brought into view, as on
// a phone the top of the page may be far above.
export function showAlert(title, text, frame = null) {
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

// Text goes after whatever the page says already, or stands alone.
export function addToAlert(title, text) {
  if (alertBox.hidden) {
    showAlert(title, text);
  } else {
    document.getElementById('alert-text').textContent += '\n\n' + text;
  }
}

export function clearAlert() {
  alertBox.hidden = true;
}

// A failure of the page itself, not a refusal of a file. A worker that
// had to start its session afresh holds no file any more: the frames
// show that, and the visitor chooses again. An error that is not the
// worker's answer is the page script's own, in the browser's words: it is
// logged for whoever looks, and the visitor told in theirs.
export function showFailure(error) {
  if (!(error instanceof WorkerFailure)) {
    console.error(error);
    showUnexpectedFailure();
    return;
  }
  if (error.restarted) forgetFiles();
  showAlert(words.ErrorTitle, error.message);
}

export function showUnexpectedFailure() {
  showAlert(words.ErrorTitle, words.PageUnexpectedFailure);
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
  whileProgressing((progress) => {
    progressBox.hidden = false;
    progressStage.textContent = progress.stage;
    progressBar.max = progress.total || 1;
    progressBar.value = progress.done;
  });
  try {
    return await work();
  } finally {
    clearTimeout(timer);
    whileProgressing(() => {});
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

export function choose(slot, file) {
  return showChoice(slot, file, () => ask(Op.choose, {slot, file}));
}

function chooseMember(slot, file, index) {
  return showChoice(slot, file, () => ask(Op.chooseMember, {slot, index}));
}

async function showChoice(slot, file, asking) {
  clearAlert();
  const frame = slots[slot];
  frame.querySelector('.members').hidden = true;
  try {
    await ready;
    const answer = await busy(await ask(Op.reading, {name: file.name}), asking);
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

export const combineButton = document.getElementById('combine');
const combineDatBox = document.getElementById('combine-dat');
const combineDatState = document.getElementById('combine-dat-state');
const download = document.getElementById('download');
let prediction = {ready: false};
export let combining = false;
let combiningChanged = () => {};

// Listener hears each time a combination begins and ends: a new version's
// notice waits while one runs.
export function whenCombiningChanges(listener) {
  combiningChanged = listener;
}

async function predict() {
  prediction = await ask(Op.prediction);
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

export async function chooseCombineDat(file) {
  clearAlert();
  try {
    await ready;
    const check = await ask(Op.combineDat, {file});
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

export async function combine() {
  clearAlert();
  if (!prediction.ready) return;
  combining = true;
  combiningChanged(true);
  combineButton.disabled = true;
  showFinished('', '');
  try {
    const answer = await busy(words.ProgressStarting, () => ask(Op.combine, {fileName: prediction.fileName}));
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
    combiningChanged(false);
    combineButton.disabled = !prediction.combineEnabled;
  }
}
