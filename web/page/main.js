// The page's own script: it shows what the worker's session answers and
// hands it the visitor's files. Its words are the session's answers, or
// messages without arguments looked up in words by their identifiers,
// which the page carries from the message table. Packed with its modules
// into the page by pack_page.mjs.
import {acceptDrops} from './drops.js';
import {runAsInstalledApp} from './installed.js';
import {languageMenu, offerLanguages, rememberLanguage, speak} from './language.js';
import {whenWorkerFails} from './protocol.js';
import {choose, chooseCombineDat, combine, combineButton, showUnexpectedFailure, speakToSession, start} from './view.js';

// A worker that fails outside any request: the visitor is told in their words.
whenWorkerFails(showUnexpectedFailure);
offerLanguages();
start();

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
acceptDrops();
runAsInstalledApp();

// A language chosen from the menu is remembered for the next visit; what the
// session says from then on is in it too.
languageMenu.addEventListener('change', () => {
  const tag = languageMenu.value;
  rememberLanguage(tag);
  speak(tag);
  speakToSession();
});
