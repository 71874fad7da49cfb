// The web watch's page: the login view first, then the watch view. What they show comes from
// the server as typed actions.
import { ZrSession } from './webkit/zr.js';
import { escapeHtml } from './webkit/text.js';
import { TabulatorFull as Tabulator } from '/tabulator/js/tabulator_esm.min.mjs';

const session = new ZrSession();
const el = (name) => session.control(name);
let table = null;
const PAGE_TITLES = { login: 'Login', watch: 'ZROrvell WebWatch', settings: 'Setări WebWatch' };

// A progress cell as the server describes it: background, an optional thin bar and the count,
// right-aligned, on a 120 x 20 picture.
function drawProgress(d) {
  const c = document.createElement('canvas');
  c.width = 120;
  c.height = 20;
  c.className = 'progres';
  if (!Array.isArray(d)) return c;
  const [fill, text, x0, y0, x1, y1, barColor] = d;
  const g = c.getContext('2d');
  const right = c.width - 1;
  const bottom = c.height - 1;
  g.fillStyle = fill;
  g.fillRect(0, 0, c.width, c.height);
  if (d.length > 2) {
    g.fillStyle = barColor;
    g.fillRect(x0, y0, x1 - x0, y1 - y0);
  }
  g.font = '16px sans-serif';
  g.fillStyle = '#000000';
  g.textBaseline = 'top';
  const m = g.measureText(text);
  const h = Math.round((m.fontBoundingBoxAscent || 13) + (m.fontBoundingBoxDescent || 3));
  g.fillText(text, right - 3 - m.width, Math.trunc((bottom - h) / 2));
  return c;
}

function columnDef(c) {
  // Tabulator writes titles and formatter results as HTML: station names are database text.
  const d = { field: c.field, title: escapeHtml(c.title), visible: c.visible !== false, headerSort: false };
  // A title click sorts the rows ascending, every time.
  if (c.sort) d.headerClick = () => table.setSort(c.field, 'asc');
  if (c.picture !== undefined) {
    d.formatter = (cell) => drawProgress((cell.getRow().getData()._pictures || [])[c.picture]);
    d.width = 128;
  } else if (c.raw) {
    // Accessories have no total to draw against: their count shows as it is, 1000000 included.
    d.formatter = (cell) => escapeHtml(cell.getValue());
  } else if (c.checkbox) {
    d.formatter = (cell) => (cell.getValue() === 'X' ? '\u2713' : '');
    d.hozAlign = 'center';
  }
  return d;
}

session.custom.grid = (a, element) => {
  const columns = a.columns.map(columnDef);
  // Each row keeps its pictures, so that they follow it when the rows are sorted.
  a.rows.forEach((r, i) => (r._pictures = (a.pictures || [])[i]));
  if (table) table.destroy();
  table = new Tabulator(element, { data: a.rows, columns, layout: 'fitDataStretch', height: '100%', selectableRows: false });
  table.on('tableBuilt', () => (element.dataset.rows = String(a.rows.length)));
};

session.custom.listbox = (a, element) => {
  if (!element) return;
  element.replaceChildren(
    ...a.items.map((i) => {
      const o = document.createElement('option');
      o.value = i.value;
      o.textContent = i.label;
      return o;
    }),
  );
  element.value = a.selected;
};

session.custom.page = (a) => {
  for (const p of document.querySelectorAll('[data-page]')) p.hidden = p.dataset.page !== a.name;
  document.body.dataset.currentPage = a.name;
  document.title = PAGE_TITLES[a.name] || document.title;
  if (a.name === 'login') el('IWEditUser')?.focus();
};

function login() {
  session.send('click', 'IWButtonLogin', { user: el('IWEditUser').value, password: el('IWEditPassword').value });
}

function focusSelect(name) {
  const e = el(name);
  e.focus();
  e.select();
}

el('IWButtonLogin').addEventListener('click', login);
el('iwcbxLimba').addEventListener('change', (e) => session.send('change', 'iwcbxLimba', { value: e.target.value }));
el('IWEditPassword').addEventListener('keydown', (e) => {
  if (e.key === 'Enter') login();
  else if (e.key === 'ArrowUp') focusSelect('IWEditUser');
  else return;
  e.preventDefault();
});
el('IWEditUser').addEventListener('keydown', (e) => {
  if (e.key !== 'Enter' && e.key !== 'ArrowDown') return;
  e.preventDefault();
  focusSelect('IWEditPassword');
});

const send = (control, params = {}) => session.send('click', control, params);
el('cboxAnOf').addEventListener('change', (e) => session.send('change', 'cboxAnOf', { value: e.target.value }));
el('cboxLunaOf').addEventListener('change', (e) => session.send('change', 'cboxLunaOf', { value: e.target.value }));
el('IWButtonRefresh').addEventListener('click', () => send('IWButtonRefresh'));
const filter = () => send('IWButtonFiltreaza', { text: el('IWEditFiltruNumeFis').value });
el('IWButtonFiltreaza').addEventListener('click', filter);
el('IWEditFiltruNumeFis').addEventListener('keydown', (e) => {
  if (e.key !== 'Enter') return;
  e.preventDefault();
  filter();
});
el('IWButtonSetari').addEventListener('click', () => send('IWButtonSetari'));
el('IWButtonLogout').addEventListener('click', () => send('IWButtonLogout'));

const lists = () => ({ available: el('IWListboxCampuri').value, shown: el('IWListboxCampuriAfis').value });
for (const b of ['IWButtonAdd', 'IWButtonDelete', 'IWButtonUp', 'IWButtonDown'])
  el(b).addEventListener('click', () => send(b, lists()));
el('IWButtonReturn').addEventListener('click', () => send('IWButtonReturn', { rows: el('IWEditNrLiniiMax').value }));

session.open();
