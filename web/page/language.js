// Language: the visitor's choice from the menu, remembered, or else the
// first of the browser's languages the page speaks, or else English.

const catalogue = JSON.parse(document.getElementById('words').textContent);
const kLanguageKey = 'orvendel-language';
export const languageMenu = document.getElementById('language');
export let language = 'en';
export let words = catalogue.words[language];

function rememberedLanguage() {
  try {
    return localStorage.getItem(kLanguageKey);
  } catch {
    return null;  // storage the browser does not allow the page
  }
}

// Kept for the next visit where the browser allows the page storage;
// otherwise the choice holds for this visit.
export function rememberLanguage(tag) {
  try {
    localStorage.setItem(kLanguageKey, tag);
  } catch {
    // Storage the browser does not allow the page.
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
export function speak(tag) {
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

export function offerLanguages() {
  for (const {tag, name} of catalogue.languages) {
    const option = new Option(name, tag);
    option.lang = tag;
    languageMenu.append(option);
  }
  const remembered = rememberedLanguage();
  speak(Object.hasOwn(catalogue.words, remembered ?? '') ? remembered : browserLanguage());
}
