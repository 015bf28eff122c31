// Dropped files go where the session assigns them: the frame's slot, the
// slot the session picks, or the Combine.DAT input.
import {Op} from '../operations.js';
import {ask} from './protocol.js';
import {addToAlert, choose, chooseCombineDat, clearAlert, ready, showFailure, slots} from './view.js';

function droppedFiles(event) {
  return [...(event.dataTransfer && event.dataTransfer.files || [])];
}

export async function assignDroppedFiles(files, frame) {
  clearAlert();
  try {
    await ready;
    const {targets, notUsed} = await ask(Op.assign, {files, frame});
    for (let i = 0; i < files.length; ++i) {
      if (targets[i] === 'rom1') await choose(1, files[i]);
      if (targets[i] === 'rom2') await choose(2, files[i]);
      if (targets[i] === 'combineDat') await chooseCombineDat(files[i]);
    }
    // Files of a drop that no place took are named, after whatever the
    // others made the page say.
    if (notUsed) addToAlert(notUsed.title, notUsed.text);
  } catch (error) {
    showFailure(error);
  }
}

function highlight(frame) {
  for (const each of Object.values(slots)) each.classList.toggle('drop-target', each === frame);
}

export function acceptDrops() {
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
}
