// Grids of the web pages on tabulator-tables: captions from the server (in the user's
// language), one-character "X" columns as check boxes, and the columns' visibility remembered
// per browser under a layout name: in a cookie "Col.<field>.V=1|Col.<field>.V=0|...", or in the
// browser's local storage when the text is too long for a cookie.

import { TabulatorFull as Tabulator } from '/tabulator/js/tabulator_esm.min.mjs';
import { escapeHtml } from './text.js';

const COOKIE_LIMIT = 3800;
const STORAGE_PREFIX = 'zrgrid:';

// Field -> visible, from a layout text; lines that are not "Col.<field>.V=0|1" are skipped.
export function parseLayout(text) {
  const out = new Map();
  for (const line of (text || '').split('|')) {
    const m = /^Col\.(.+)\.V=([01])$/.exec(line);
    if (m) out.set(m[1], m[2] === '1');
  }
  return out;
}

export function formatLayout(columns) {
  return columns.map((c) => `Col.${c.field}.V=${c.visible ? '1' : '0'}`).join('|');
}

function readCookie(name) {
  for (const part of document.cookie.split(';')) {
    const i = part.indexOf('=');
    if (i > 0 && part.slice(0, i).trim() === name) return decodeURIComponent(part.slice(i + 1));
  }
  return null;
}

// The stored layout of a grid, or null when there is none.
export function readLayout(name) {
  const c = readCookie(name);
  if (c !== null) return c;
  return localStorage.getItem(STORAGE_PREFIX + name);
}

// A session cookie (no expiry) on path "/"; a text too long for one goes to local storage.
export function saveLayout(name, text) {
  const value = encodeURIComponent(text);
  if (name.length + value.length <= COOKIE_LIMIT) {
    document.cookie = `${name}=${value}; path=/; SameSite=Strict`;
    localStorage.removeItem(STORAGE_PREFIX + name);
  } else {
    document.cookie = `${name}=; path=/; max-age=0; SameSite=Strict`;
    localStorage.setItem(STORAGE_PREFIX + name, text);
  }
}

// Columns as the server sends them: {field, title, checkbox, visible}. Without a stored layout
// the server's visibility (the hidden-names list) holds; with one, columns it names follow it.
export function applyLayout(columns, text) {
  if (text === null || text === undefined) return columns;
  const v = parseLayout(text);
  return columns.map((c) => (v.has(c.field) ? { ...c, visible: v.get(c.field) } : c));
}

export class ZrGrid {
  // onEdit(rowIndex, field, value, rowData): a check box was ticked or cleared, or a column the
  // server marks "editable" was typed in (written back at once). onRow(rowData): a row was chosen.
  // onSort(field): a column title was clicked; without it only the browser sorts.
  constructor(element, { layoutName, onEdit = () => {}, onRow = () => {}, onSort = null } = {}) {
    this.element = element;
    this.layoutName = layoutName;
    this.onEdit = onEdit;
    this.onRow = onRow;
    this.onSort = onSort;
    this.table = null;
  }

  // sort: the fields the rows are already ordered by, shown as the grid's initial sort.
  show(columns, rows, sort = []) {
    const cols = applyLayout(columns, this.layoutName ? readLayout(this.layoutName) : null);
    this.columns = cols;
    const defs = cols.map((c) => {
      // Tabulator writes titles, menu labels and formatter results as HTML.
      const d = { field: c.field, title: escapeHtml(c.title), titleText: c.title, visible: c.visible !== false, headerFilter: 'input', headerMenu: this.menu() };
      if (this.onSort) {
        d.headerClick = (e) => {
          // The filter box and the column menu sit in the title: clicks there are not a sort.
          if (!e.target.closest('.tabulator-header-filter, .tabulator-header-popup-button')) this.onSort(c.field);
        };
      }
      // A counter column whose cells at 0 or below (nothing left) take a colour of their own.
      if (c.doneColor) {
        d.formatter = (cell) => {
          const v = cell.getValue();
          if (typeof v === 'number' && v <= 0) cell.getElement().style.backgroundColor = c.doneColor;
          return escapeHtml(v);
        };
      }
      if (c.checkbox) {
        Object.assign(d, {
          formatter: 'tickCross',
          formatterParams: { crossElement: false },
          headerFilter: false,
          hozAlign: 'center',
          // A tick set by a click arrives as true, a row's value as "X".
          mutator: (v) => v === true || v === 'X',
          cellClick: (e, cell) => {
            // Only a column the server marks editable takes a click; the others only show.
            if (c.editable !== true) return;
            const now = !cell.getValue();
            cell.setValue(now);
            this.onEdit(cell.getRow().getPosition(), c.field, now ? 'X' : '', cell.getRow().getData());
          },
        });
      } else if (c.editable) {
        Object.assign(d, {
          editor: c.values ? 'list' : 'input',
          editorParams: c.values ? { values: c.values.map((v) => ({ label: escapeHtml(v), value: v })) } : undefined,
          cellEdited: (cell) => this.onEdit(cell.getRow().getPosition(), c.field, String(cell.getValue() ?? ''), cell.getRow().getData()),
        });
      }
      return d;
    });
    if (this.table) this.table.destroy();
    this.table = new Tabulator(this.element, {
      data: rows,
      columns: defs,
      initialSort: sort.map((column) => ({ column, dir: 'asc' })),
      layout: 'fitDataStretch',
      pagination: rows.length > 200,
      paginationSize: 200,
      movableColumns: false,
    });
    this.table.on('columnVisibilityChanged', () => this.save());
    this.table.on('rowClick', (e, row) => this.onRow(row.getData()));
  }

  menu() {
    return () =>
      this.table.getColumns().map((col) => ({
        label: (col.isVisible() ? '\u2611 ' : '\u2610 ') + escapeHtml(col.getDefinition().titleText),
        action: (e) => {
          e.stopPropagation();
          col.toggle();
        },
      }));
  }

  save() {
    if (!this.layoutName || !this.table) return;
    const cols = this.table.getColumns().map((c) => ({ field: c.getField(), visible: c.isVisible() }));
    saveLayout(this.layoutName, formatLayout(cols));
  }
}
