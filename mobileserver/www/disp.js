// The disposition pages of the mobile server: the login view, then the list of dispositions.
// What they show comes from the server as typed actions; every text from the database reaches
// the page as text, never as markup.
import { ZrSession } from './webkit/zr.js';
import { applyLayout, formatLayout, readLayout, saveLayout } from './webkit/grid.js';
import { TabulatorFull as Tabulator } from '/tabulator/js/tabulator_esm.min.mjs';
import { installEditor } from './editor.js';

const session = new ZrSession();
const el = (name) => session.control(name);
const send = (control, event = 'click', params = {}) => session.send(event, control, params);

// ---- login ----------------------------------------------------------------------------------
function login() {
  send('btnOK', 'click', { user: el('edtUser').value, password: el('edtPassword').value });
}
el('btnOK').addEventListener('click', login);
el('edtUser').addEventListener('keydown', (e) => {
  if (e.key !== 'Enter') return;
  e.preventDefault();
  el('edtPassword').focus();
});
el('edtPassword').addEventListener('keydown', (e) => {
  if (e.key !== 'Enter') return;
  e.preventDefault();
  login();
});
el('cbxTheme').addEventListener('change', (e) => send('cbxTheme', 'change', { value: e.target.value }));
el('cbxLimba').addEventListener('change', (e) => send('cbxLimba', 'change', { value: e.target.value }));
session.onState('theme', (name) => (document.body.dataset.theme = name));

// ---- value dialogs --------------------------------------------------------------------------
const part = (dialog, role) => dialog.querySelector(`[data-role="${role}"]`);
session.custom.valueDialog = (a) => {
  const d = document.querySelector(`[data-dialog="${CSS.escape(a.name)}"]`);
  if (!d) return;
  part(d, 'caption').textContent = a.caption;
  part(d, 'prompt').textContent = a.prompt;
  part(d, 'value').value = a.value;
  d.hidden = false;
  part(d, 'value').focus();
};
for (const d of document.querySelectorAll('[data-dialog]')) {
  const name = d.dataset.dialog;
  const close = (ok) => {
    d.hidden = true;
    send(name, ok ? 'ok' : 'cancel', ok ? { value: part(d, 'value').value } : {});
  };
  part(d, 'ok').addEventListener('click', () => close(true));
  // Only the one-line box has keys of its own: Enter is OK, Escape is Cancel.
  if (name === 'frmDialogValoareText')
    d.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') close(false);
      else if (e.key === 'Enter') close(true);
      else return;
      e.preventDefault();
    });
}

// ---- the list -------------------------------------------------------------------------------
const grids = {};

// A cell or a title as plain text.
function textOf(value, multiLine) {
  const s = document.createElement('span');
  s.textContent = value === null || value === undefined ? '' : String(value);
  if (multiLine) s.style.whiteSpace = 'pre-wrap';
  return s;
}

// A header filter that only tells the server; the rows it sends back are the filtered ones.
function filterEditor(grid, field) {
  return () => {
    const input = document.createElement('input');
    input.type = 'search';
    input.dataset.filter = field;
    input.value = grid.filters[field] || '';
    let timer = 0;
    const tell = () => {
      clearTimeout(timer);
      if ((grid.filters[field] || '') === input.value) return;
      grid.filters[field] = input.value;
      send(grid.name, 'filter', { field, value: input.value });
    };
    input.addEventListener('input', () => {
      clearTimeout(timer);
      timer = setTimeout(tell, 500);
    });
    input.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') tell();
    });
    input.addEventListener('click', (e) => e.stopPropagation());
    return input;
  };
}

function columnMenu(grid) {
  return () =>
    grid.table.getColumns().map((col) => ({
      label: textOf((col.isVisible() ? '\u2611 ' : '\u2610 ') + col.getDefinition().titleText),
      action: (e) => {
        e.stopPropagation();
        col.toggle();
      },
    }));
}

function buildGrid(grid, columns, rows) {
  const cols = applyLayout(columns, readLayout(grid.layout));
  const total = cols.reduce((sum, c) => sum + (c.flex || 1), 0);
  const defs = cols.map((c) => ({
    field: c.field,
    title: '',
    titleText: c.title,
    titleFormatter: () => textOf(c.title),
    // The columns share the width in proportion to their flex factors.
    width: `${(100 * (c.flex || 1)) / total}%`,
    minWidth: c.minWidth || 60,
    visible: c.visible !== false,
    headerSort: !!c.sortable,
    headerFilter: c.filter ? filterEditor(grid, c.field) : false,
    headerFilterFunc: () => true,
    headerContextMenu: columnMenu(grid),
    formatter: (cell) => textOf(cell.getValue(), c.memo),
    editor: c.editable ? (c.memo ? 'textarea' : 'input') : false,
    editorParams: c.memo ? { verticalNavigation: 'editor' } : {},
    variableHeight: c.memo,
  }));
  grid.table = new Tabulator(grid.element, {
    data: rows,
    columns: defs,
    index: 'Numar',
    layout: 'fitDataFill',
    height: '100%',
    selectableRows: 1,
    editTriggerEvent: 'click',
    placeholder: '',
    dataLoaderLoading: 'Loading data...',
    movableColumns: false,
  });
  grid.table.on('columnVisibilityChanged', () => {
    const now = grid.table.getColumns().map((x) => ({ field: x.getField(), visible: x.isVisible() }));
    saveLayout(grid.layout, formatLayout(now));
  });
  grid.table.on('rowClick', (e, row) => {
    row.getTable().deselectRow();
    row.select();
    send(grid.name, 'select', { Numar: row.getData().Numar });
  });
  grid.table.on('cellEdited', (cell) => {
    send(grid.name, 'edit', { Numar: cell.getRow().getData().Numar, field: cell.getField(), value: cell.getValue() ?? '' });
  });
  grid.table.on('dataSorting', (sorters) => {
    const s = sorters[0];
    const key = s ? s.field + ':' + s.dir : '';
    if (!s || key === grid.sorted) return;
    grid.sorted = key;
    send(grid.name, 'sort', { field: s.field, dir: s.dir });
  });
  grid.ready = new Promise((resolve) => grid.table.on('tableBuilt', resolve));
}

session.custom.grid = async (a, element) => {
  if (!element) return;
  let grid = grids[a.control];
  if (!grid) {
    grid = grids[a.control] = { name: a.control, element, layout: a.layout, filters: {}, sorted: '', table: null };
    buildGrid(grid, a.columns, a.rows);
    return;
  }
  // Later actions (a selection) wait for these rows.
  grid.ready = grid.ready.then(() => grid.table.replaceData(a.rows));
  await grid.ready;
};
session.custom.gridFilters = (a) => {
  const grid = grids[a.control];
  if (!grid) return;
  grid.filters = { ...a.filters };
  for (const input of grid.element.querySelectorAll('input[data-filter]'))
    if (input !== document.activeElement) input.value = grid.filters[input.dataset.filter] || '';
};
session.custom.gridSelect = async (a) => {
  const grid = grids[a.control];
  if (!grid) return;
  await grid.ready;
  grid.table.deselectRow();
  grid.table.selectRow(a.Numar);
};
session.custom.downloadAs = async (a) => {
  const url = await session.fileUrl(a.file);
  if (!url) return;
  const link = document.createElement('a');
  link.href = url;
  link.download = a.name;
  document.body.append(link);
  link.click();
  link.remove();
};

const selected = () => {
  const grid = grids.dbgDispLiv;
  const row = grid && grid.table.getSelectedData()[0];
  return row ? row.Numar : 0;
};
el('btnAdauga').addEventListener('click', () => send('btnAdauga'));
el('btnModifica').addEventListener('click', () => send('btnModifica', 'click', { Numar: selected() }));
el('ExportnformatExcel1').addEventListener('click', () => send('ExportnformatExcel1'));
el('btnAnuleazaFiltrul').addEventListener('click', () => send('dbgDispLiv', 'clearFilters'));
el('Logout2').addEventListener('click', () => send('Logout2'));

session.custom.page = (a) => {
  for (const p of document.querySelectorAll('[data-page]')) p.hidden = p.dataset.page !== a.name;
  document.body.dataset.currentPage = a.name;
  if (a.name === 'login') el('edtUser')?.focus();
};

installEditor(session);
session.open();
