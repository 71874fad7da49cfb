// The kit's browser modules on a page of their own: code capture timing (with playwright's
// clock, so time is exact) and the grids' remembered column layouts.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, check, same } from './browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const jsDir = path.join(here, '..', 'js');
const tabulator = path.join(process.env.ZR_NODE_MODULES, 'tabulator-tables', 'dist');

const PAGE = `<!doctype html><html><head><meta charset="utf-8"></head><body>
<input id="box" readonly><textarea id="memo"></textarea><div id="grid"></div>
<script type="module">
import { CodeCapture } from '/capture.js';
window.codes = []; window.firsts = 0; window.shown = [];
window.cap = new CodeCapture({ mask: true, ctrl: true, quietMs: 60, tickMs: 10,
  onCode: (c) => codes.push(c), onFirstChar: () => firsts++,
  show: (v) => { document.getElementById('box').value = v; shown.push(v); } });
window.ready = true;
</script></body></html>`;

async function serve(page) {
  await page.route('http://zr.test/**', (route) => {
    const p = new URL(route.request().url()).pathname;
    if (p === '/') return route.fulfill({ body: PAGE, contentType: 'text/html' });
    const file = p.startsWith('/tabulator/') ? path.join(tabulator, p.slice(11)) : path.join(jsDir, p);
    if (!fs.existsSync(file)) return route.fulfill({ status: 404 });
    return route.fulfill({ path: file, contentType: file.endsWith('.css') ? 'text/css' : 'text/javascript' });
  });
}

// keys: [text, gap in ms after each character]; 'Enter' and 'Backspace' as single keys.
const CAPTURE = [
  { name: 'a scanner: one code, one tick after the last key', keys: [['5941234567890', 0]], codes: ['5941234567890'], firsts: 1 },
  { name: 'a slow scanner or a late timer does not split a code', keys: [['5941234567890', 25]], codes: ['5941234567890'], firsts: 1 },
  { name: 'a person typing: manual mode, Enter ends', keys: [['12', 200], ['Enter', 0]], codes: ['12'], firsts: 1 },
  { name: 'Backspace edits in manual mode', keys: [['123', 200], ['Backspace', 0], ['4', 200], ['Enter', 0]], codes: ['124'], firsts: 1 },
  { name: '"user" typed by hand, then masked', keys: [['user', 200], ['1234', 200], ['Enter', 0]], codes: ['user1234'], firsts: 1, lastShown: '\u2022'.repeat(8) },
  { name: 'a scanned USER code is sent at once', keys: [['USER00001abc', 0]], codes: ['USER00001abc'], firsts: 1 },
  { name: 'two scans, two codes, two first characters', keys: [['1111111', 0], ['', 150], ['2222222', 0]], codes: ['1111111', '2222222'], firsts: 2 },
  { name: 'Enter in scanner mode is ignored', keys: [['Enter', 0], ['7777777', 0]], codes: ['7777777'], firsts: 1 },
];

async function type(page, keys) {
  for (const [text, gap] of keys) {
    if (text === 'Enter' || text === 'Backspace') {
      await page.keyboard.press(text);
      await page.clock.runFor(gap || 1);
      continue;
    }
    for (const ch of text) {
      await page.keyboard.press(ch);
      if (gap) await page.clock.runFor(gap);
    }
    if (text === '') await page.clock.runFor(gap);
  }
  await page.clock.runFor(200);
}

async function fresh(browser, clock = true) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => {
    throw e;
  });
  await serve(page);
  if (clock) await page.clock.install({ time: 0 });
  await page.goto('http://zr.test/');
  await page.waitForFunction(() => window.ready === true);
  // From here time moves only when the test says so.
  if (clock) await page.clock.pauseAt(10000);
  await page.locator('#box').focus();
  return page;
}

const browser = await launch();
try {
  for (const c of CAPTURE) {
    const page = await fresh(browser);
    await type(page, c.keys);
    const got = await page.evaluate(() => ({ codes, firsts, shown }));
    same(got.codes, c.codes, c.name + ': codes');
    same(got.firsts, c.firsts, c.name + ': first characters');
    if (c.lastShown) same(got.shown.filter((s) => s !== '').at(-1), c.lastShown, c.name + ': shown');
    await page.close();
  }

  // Suspended capture: the settings page, a focused memo, Control held; a lost focus resets.
  const page = await fresh(browser);
  await page.evaluate(() => (cap.suspended = true));
  await type(page, [['1234567', 0]]);
  await page.evaluate(() => (cap.suspended = false));
  await page.locator('#memo').focus();
  await type(page, [['2345678', 0]]);
  same(await page.locator('#memo').inputValue(), '2345678', 'a memo keeps its keys');
  await page.locator('#box').focus();
  await page.keyboard.down('Control');
  await type(page, [['3', 0]]);
  await page.keyboard.up('Control');
  await type(page, [['123', 0]]);
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await type(page, [['4567890', 0]]);
  same(await page.evaluate(() => codes), ['4567890'], 'nothing while suspended; a blur starts a new code');
  await page.close();

  // Grid layouts: parsing, the hidden-names rule, cookie or local storage, check boxes.
  const g = await fresh(browser, false);
  const r = await g.evaluate(async () => {
    const m = await import('/grid.js');
    const cols = [
      { field: 'Cod', title: 'Code', visible: false },
      { field: 'Nume', title: 'Name', visible: true },
      { field: 'Data', title: 'Date', visible: false },
    ];
    const applied = m.applyLayout(cols, 'Col.Cod.V=1|Col.Nume.V=0|junk|Col.X.V=7').map((c) => c.visible);
    const untouched = m.applyLayout(cols, null).map((c) => c.visible);
    m.saveLayout('dbgTabel1', m.formatLayout([{ field: 'Cod', visible: true }, { field: 'Nume', visible: false }]));
    const short = { cookie: document.cookie.includes('dbgTabel1='), read: m.readLayout('dbgTabel1') };
    const many = Array.from({ length: 300 }, (_, i) => ({ field: 'Camp' + i, visible: i % 2 === 0 }));
    const longText = m.formatLayout(many);
    m.saveLayout('dbgTabel1', longText);
    const long = {
      cookie: document.cookie.includes('dbgTabel1='),
      stored: localStorage.getItem('zrgrid:dbgTabel1') === longText,
      read: m.readLayout('dbgTabel1') === longText,
    };
    const edits = [];
    const grid = new m.ZrGrid(document.getElementById('grid'), { layoutName: 'dbgTest', onEdit: (...a) => edits.push(a) });
    grid.show([{ field: 'Cod', title: 'Code' }, { field: 'Ok', title: 'Done', checkbox: true, editable: true }], [{ Cod: 1, Ok: 'X' }, { Cod: 2, Ok: '' }]);
    await new Promise((res) => grid.table.on('tableBuilt', res));
    const ticks = document.querySelectorAll('#grid .tabulator-cell[tabulator-field="Ok"] svg').length;
    document.querySelectorAll('#grid .tabulator-cell[tabulator-field="Ok"]')[1].click();
    const ticked = document.querySelectorAll('#grid .tabulator-cell[tabulator-field="Ok"] svg').length;
    // A read-only grid (no column marked editable) only shows its boxes: a click changes nothing.
    const shown = new m.ZrGrid(document.getElementById('grid'), { onEdit: (...a) => edits.push(a) });
    shown.show([{ field: 'Ok', title: 'Done', checkbox: true }], [{ Ok: '' }]);
    await new Promise((res) => shown.table.on('tableBuilt', res));
    document.querySelector('#grid .tabulator-cell[tabulator-field="Ok"]').click();
    const readOnly = document.querySelectorAll('#grid .tabulator-cell[tabulator-field="Ok"] svg').length;
    // A counter column: cells at 0 or below (nothing left) take the column's colour.
    const done = new m.ZrGrid(document.getElementById('grid'), {});
    done.show([{ field: 'Final', title: 'F', doneColor: '#800080' }], [{ Final: 3 }, { Final: 0 }, { Final: -1 }, { Final: null }]);
    await new Promise((res) => done.table.on('tableBuilt', res));
    const colours = [...document.querySelectorAll('#grid .tabulator-cell[tabulator-field="Final"]')].map((c) => c.style.backgroundColor);
    return { applied, untouched, short, long, ticks, ticked, readOnly, edits, colours };
  });
  same(r.applied, [true, false, false], 'a stored layout rules the columns it names');
  same(r.untouched, [false, true, false], 'without one the server visibility stays');
  same(r.short, { cookie: true, read: 'Col.Cod.V=1|Col.Nume.V=0' }, 'a short layout lives in a cookie');
  same(r.long, { cookie: false, stored: true, read: true }, 'a long one in local storage');
  same(r.ticks, 1, 'an "X" shows a ticked box');
  same(r.edits, [[2, 'Ok', 'X', { Cod: 2, Ok: true }]], 'ticking writes "X" at once, with its row');
  same(r.ticked, 2, 'the ticked box shows ticked');
  same(r.readOnly, 0, 'a read-only box stays as it was');
  same(r.colours, ['', 'rgb(128, 0, 128)', 'rgb(128, 0, 128)', ''], 'finished counters take their colour');
  await g.close();

  // Database text is never markup: a station's name as a column title and its header-menu
  // label, a cell of a formatted column, a list editor's choices, all shown as the text they are.
  const x = await fresh(browser, false);
  const hostile = '<b>Sud</b><img src=x onerror="window.pwned=1">';
  const t = await x.evaluate(async (h) => {
    const m = await import('/grid.js');
    const { escapeHtml } = await import('/text.js');
    const grid = new m.ZrGrid(document.getElementById('grid'), {});
    grid.show(
      [
        { field: 'Post3', title: h, doneColor: '#800080' },
        { field: 'Nume', title: 'Name', editable: true, values: [h, 'Nord'] },
      ],
      [{ Post3: h, Nume: 'Nord' }],
    );
    await new Promise((res) => grid.table.on('tableBuilt', res));
    const title = document.querySelector('#grid .tabulator-col[tabulator-field="Post3"] .tabulator-col-title');
    const cell = document.querySelector('#grid .tabulator-cell[tabulator-field="Post3"]');
    return {
      title: title.textContent,
      cell: cell.textContent,
      markup: document.querySelectorAll('#grid img, #grid b').length,
      escaped: escapeHtml(`a&b<'">`),
      empty: [escapeHtml(null), escapeHtml(undefined), escapeHtml(0)],
    };
  }, hostile);
  // The first click starts the editor, a click in it opens its list.
  await x.locator('#grid .tabulator-cell[tabulator-field="Nume"]').click();
  await x.locator('#grid .tabulator-editing input').click();
  await x.locator('.tabulator-edit-list-item').first().waitFor();
  const choices = await x.evaluate(() => [...document.querySelectorAll('.tabulator-edit-list-item')].map((e) => e.textContent));
  const listMarkup = await x.evaluate(() => document.querySelectorAll('.tabulator-edit-list img, .tabulator-edit-list b').length);
  await x.keyboard.press('Escape');
  await x.locator('#grid .tabulator-col[tabulator-field="Post3"] .tabulator-header-popup-button').click();
  await x.locator('.tabulator-menu-item').first().waitFor();
  const menu = await x.evaluate(() => [...document.querySelectorAll('.tabulator-menu-item')].map((e) => e.textContent));
  const menuMarkup = await x.evaluate(() => document.querySelectorAll('.tabulator-menu img, .tabulator-menu b').length);
  // The title holds the header menu's button before the text.
  same(t.title.replace('\u22ee', ''), hostile, 'a column title is its text');
  same(t.cell, hostile, "a formatter's cell is its text");
  same(t.markup, 0, 'no element was made of the text');
  check(menu.some((l) => l.endsWith(hostile)), 'a header-menu label is its text: ' + JSON.stringify(menu));
  same(menuMarkup, 0, 'no element in the menu');
  same(choices, [hostile, 'Nord'], "a list editor's choices are their text");
  same(listMarkup, 0, 'no element in the list');
  same(t.escaped, 'a&amp;b&lt;&#39;&quot;&gt;', 'the five characters of markup are escaped');
  same(t.empty, ['', '', '0'], 'nothing is empty text, a number its digits');
  same(await x.evaluate(() => window.pwned), undefined, 'no handler of the text ran');
  await x.close();
  console.log(`kit browser tests: ${CAPTURE.length + 3} groups passed`);
} finally {
  await browser.close();
}
