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

// Everything a user must see lies on the screen and is not cut: a visible control, label or title
// must lie inside the window and inside every box around it, unless that box is a data area made
// to scroll (a grid, a picture's scroll box, a text, a list of drawings); its text must fit its
// width; no two controls may overlap. The page itself must not scroll. Gives one line a fault.
export const layoutFaults = (page) =>
  page.evaluate(() => {
    const W = window.innerWidth;
    const H = window.innerHeight;
    const faults = [];
    const doc = document.documentElement;
    if (doc.scrollWidth > W + 1 || doc.scrollHeight > H + 1) faults.push(`the page scrolls: ${doc.scrollWidth}x${doc.scrollHeight}`);
    const name = (e) => e.dataset.control || e.dataset.tab || (e.textContent || '').trim().slice(0, 30) || e.tagName;
    const shown = (e) => {
      if (e.closest('[hidden]')) return false;
      const cs = getComputedStyle(e);
      const r = e.getBoundingClientRect();
      return cs.display !== 'none' && cs.visibility !== 'hidden' && r.width > 0 && r.height > 0;
    };
    const dataArea = (a) => a.matches('.tabulator, .tabulator-tableholder, .scrollbox, .drawings, .st-preview, textarea, .memo, .ef-preview, [data-control="pnlBaza"]');
    const boxes = (cs) => /(auto|scroll|hidden|clip)/.test(cs.overflowX + cs.overflowY);
    const inside = (r, b) => r.left >= b.left - 1 && r.top >= b.top - 1 && r.right <= b.right + 1 && r.bottom <= b.bottom + 1;
    // Under an open dialog only the dialog on top counts.
    const dialogs = [...document.querySelectorAll('[data-dialog]')].filter(shown);
    dialogs.sort((x, y) => (Number(getComputedStyle(x).zIndex) || 0) - (Number(getComputedStyle(y).zIndex) || 0));
    const scope = dialogs.length ? dialogs[dialogs.length - 1] : document;
    const items = [...scope.querySelectorAll('button, input, select, textarea, label, h1, h2, h3, legend, [data-control]')].filter(
      // A grid scrolls its titles with its rows: only the grid itself must fit.
      (e) => shown(e) && !(e.parentElement && e.parentElement.closest('.tabulator')),
    );
    for (const e of items) {
      const r = e.getBoundingClientRect();
      let whole = inside(r, { left: 0, top: 0, right: W, bottom: H });
      if (!whole) faults.push(`${name(e)} lies outside the window at ${Math.round(r.left)},${Math.round(r.top)} ${Math.round(r.width)}x${Math.round(r.height)}`);
      for (let a = e.parentElement; whole && a && a !== document.body; a = a.parentElement) {
        if (dataArea(a)) break;
        if (boxes(getComputedStyle(a)) && !inside(r, a.getBoundingClientRect())) {
          faults.push(`${name(e)} is cut by ${a.dataset.control || a.dataset.dialog || a.dataset.tabpage || a.className || a.tagName}`);
          whole = false;
        }
      }
      const tag = e.tagName;
      if (tag !== 'INPUT' && tag !== 'SELECT' && tag !== 'TEXTAREA' && e.children.length === 0 && e.scrollWidth > e.clientWidth + 1 && e.clientWidth > 0)
        faults.push(`the text of ${name(e)} is cut (${e.scrollWidth} > ${e.clientWidth})`);
    }
    // Controls that cover one another (a label holds its field: only unrelated ones count).
    const controls = items.filter((e) => e.matches('button, input, select, textarea') && !e.closest('.tabulator'));
    for (let i = 0; i < controls.length; ++i)
      for (let j = i + 1; j < controls.length; ++j) {
        const a = controls[i].getBoundingClientRect();
        const b = controls[j].getBoundingClientRect();
        const w = Math.min(a.right, b.right) - Math.max(a.left, b.left);
        const h = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
        if (w > 2 && h > 2) faults.push(`${name(controls[i])} and ${name(controls[j])} overlap`);
      }
    return [...new Set(faults)];
  });
