// What the browser tests share: Debian's chromium driven by npm playwright-core from the
// folder the setup script fills (ZR_NODE_MODULES).
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export async function launch() {
  const modules = process.env.ZR_NODE_MODULES;
  if (!modules) throw new Error('ZR_NODE_MODULES is not set');
  const { chromium } = await import(pathToFileURL(path.join(modules, 'playwright-core', 'index.mjs')).href);
  // Tests run as root, where chromium's sandbox cannot start.
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
}

export function check(cond, what) {
  if (!cond) throw new Error('failed: ' + what);
}

export function same(actual, expected, what) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) throw new Error(`failed: ${what}: got ${a}, expected ${e}`);
}

// The script's argument, one JSON text; its output folder (out) is made ready for screenshots.
export function argument() {
  const a = JSON.parse(process.argv[2]);
  fs.mkdirSync(a.out, { recursive: true });
  return a;
}

// The script errors of a page, gathered as they happen; the scripts expect none at the end.
export function pageErrors(page) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  return errors;
}

// Screenshots of a page or an element into a folder, by name.
export function shooter(out) {
  return (target, name) => target.screenshot({ path: path.join(out, name + '.png') });
}

// Each step is printed, so a failure names where it stopped.
export const step = (what) => console.log('step: ' + what);

// A scanner delivers its keys in one burst. Typing them one by one from the script leaves gaps
// that a loaded machine can stretch past the quiet period and so split the code, so the burst is
// sent inside the page.
export const scan = (page, code) =>
  page.evaluate((c) => {
    const target = document.activeElement || document.body;
    for (const key of c) target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
  }, code);
