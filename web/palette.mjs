// The colours of page.css's palette, which the manifest, the page's head and
// the maskable icon take from it.
//   node palette.mjs PAGE_CSS NAME   prints the light scheme's --NAME
import {readFileSync} from 'node:fs';
import {resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

// The colour Name of Style's palette (page.css's text), light and dark.
export function palette(style, name) {
  const dark = style.match(/@media \(prefers-color-scheme: dark\) \{([\s\S]*?)\n\}/);
  const colour = (text) => {
    const found = text && text.match(new RegExp(`--${name}:\\s*(#[0-9a-fA-F]+);`));
    if (!found) throw new Error(`page.css gives no --${name} for both schemes`);
    return found[1];
  };
  return {light: colour(style), dark: colour(dark && dark[1])};
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [file, name] = process.argv.slice(2);
  console.log(palette(readFileSync(file, 'utf8'), name).light);
}
