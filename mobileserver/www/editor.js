// The disposition editor's page: the orders of a period above, the selected order's elements
// below in split panels whose heights the server keeps in a cookie. Every text that comes from
// the database reaches the page as a text node, never as markup. Sorting, filtering, paging
// and column hiding of the grids are tabulator's; edits of the element grids go to the server,
// which answers with the rows as stored.
import { TabulatorFull as Tabulator } from '/tabulator/js/tabulator_esm.min.mjs';
import { applyLayout, formatLayout, readLayout, saveLayout } from './webkit/grid.js';

const MENU = [
  'ExportXLSperelement1',
  'MarcheazOfertaSelectatcafiindlivrat1',
  'Marcheazcafiindnelivrat1',
  'IncludemaimultecomenzidupCodIntern1',
  'IncludemaimultecomenzidupCodUnicOfert1',
  'Stergecutiacucomponentepercomand1',
  'Stergecutia2cucomponentepercomand',
];

// Static markup only: no value of the server goes through it.
const MARKUP = `
<header class="ed-top" data-control="UniPanel1">
  <nav class="ed-menu" data-control="ummDiverse">
    <button data-control="Inapoi1">Înapoi</button>
    <div class="ed-sub">
      <button data-control="Diverse1" aria-haspopup="true">Diverse</button>
      <div class="ed-items" data-control="ed-items" hidden>
        ${MENU.map((m) => `<button data-control="${m}">${m}</button>`).join('')}
      </div>
    </div>
  </nav>
  <div class="ed-filters" data-control="upnlUpCenter">
    <label><span data-control="lblNrDispLiv">Nr.</span><input data-control="edtNrDispLiv" readonly size="8"></label>
    <select data-control="cbxPerioada"></select>
    <label><input type="checkbox" data-control="cbxDoarDispCurenta"><span data-control="lblDoarDispCurenta"></span></label>
    <label><input type="checkbox" data-control="cbxFaraDispLivrare"><span data-control="lblFaraDispLivrare"></span></label>
  </div>
</header>
<div class="ed-centre" data-control="UniPanel2"><div class="ed-grid" data-control="dbgOferte"></div></div>
<div class="ed-split ed-south" data-control="pnlSouthOferte">
  <div class="ed-handle" data-handle="pnlSouthOferte"></div>
  <div class="ed-bar" data-control="UniPanel5">
    <button data-control="btnIncludeOfInLiv"></button>
    <button data-control="btnExcludeOfDinLiv"></button>
    <label><input type="checkbox" data-control="cbxAccesorii"><span data-control="lblAccesorii"></span></label>
    <label><input type="checkbox" data-control="cbxTermopane"><span data-control="lblTermopane"></span></label>
  </div>
  <div class="ed-elements">
    <div class="ed-grid ed-fer" data-control="dbgFerestre"></div>
    <div class="ed-split" data-control="pnlAccesorii" hidden>
      <div class="ed-handle" data-handle="pnlAccesorii"></div>
      <div class="ed-grid" data-control="dbgAccesorii"></div>
    </div>
    <div class="ed-split" data-control="pnlTermopane" hidden>
      <div class="ed-handle" data-handle="pnlTermopane"></div>
      <div class="ed-grid" data-control="dbgTermopane"></div>
    </div>
  </div>
</div>
<div class="ed-dialog" data-dialog="dlgConfirmare" role="alertdialog" hidden>
  <div class="ed-dialog-box">
    <h2 data-control="lblConfirmareTitlu"></h2>
    <p data-control="lblConfirmare"></p>
    <div class="ed-dialog-buttons">
      <button data-control="btnConfirmareOK">OK</button>
      <button data-control="btnConfirmareCancel">Cancel</button>
    </div>
  </div>
</div>`;

const ELEMENT_GRIDS = ['dbgFerestre', 'dbgAccesorii', 'dbgTermopane'];

// A cell or a caption as plain text.
function textNode(value, multiline, cell) {
  if (multiline && cell) cell.getElement().style.whiteSpace = 'pre-wrap';
  return document.createTextNode(value === null || value === undefined ? '' : String(value));
}

function sameFields(a, b) {
  return JSON.stringify(a.map((c) => [c.field, c.editable])) === JSON.stringify(b.map((c) => [c.field, c.editable]));
}

class EditorGrid {
  constructor(session, name, element) {
    this.session = session;
    this.name = name;
    this.element = element;
    this.table = null;
    this.columns = [];
    this.keys = [];
    this.selected = null;
  }

  show(a) {
    this.keys = a.keys || [];
    this.selected = a.selected && Object.keys(a.selected).length ? a.selected : null;
    const cols = a.layout ? applyLayout(a.columns, readLayout(a.layout)) : a.columns;
    if (this.table && sameFields(this.columns, cols)) {
      this.table.replaceData(a.rows).then(() => this.markSelected());
      return;
    }
    this.columns = cols;
    this.layout = a.layout;
    if (this.table) this.table.destroy();
    const orders = this.name === 'dbgOferte';
    this.table = new Tabulator(this.element, {
      data: a.rows,
      height: '100%',
      layout: 'fitColumns',
      placeholder: '',
      dataLoaderLoading: 'Loading data...',
      pagination: orders,
      paginationSize: orders ? 50 : 500,
      selectableRows: orders ? 1 : false,
      columns: cols.map((c) => this.column(c, orders)),
    });
    this.table.on('tableBuilt', () => this.markSelected());
    if (orders) {
      this.table.on('rowClick', (e, row) => {
        const d = row.getData();
        this.selected = { IDUnicOferta: d.IDUnicOferta, AnOferta: d.AnOferta };
        this.markSelected();
        this.session.send('select', this.name, { IDUnicOferta: String(d.IDUnicOferta), AnOferta: String(d.AnOferta) });
      });
      this.table.on('columnVisibilityChanged', () => this.saveLayout());
    } else {
      this.table.on('cellEdited', (cell) => this.edited(cell));
    }
  }

  column(c, orders) {
    const d = {
      field: c.field,
      title: c.title,
      visible: c.visible !== false,
      headerSort: true,
      formatter: (cell) => textNode(cell.getValue(), c.multiline, cell),
      titleFormatter: (cell) => textNode(cell.getValue()),
    };
    if (orders) {
      // The text columns filter on what they contain, in any letter case.
      d.headerFilter = c.filter ? 'input' : false;
      d.headerFilterFunc = 'like';
      d.headerMenu = () =>
        this.table.getColumns().map((col) => {
          const label = document.createElement('span');
          label.textContent = (col.isVisible() ? '\u2611 ' : '\u2610 ') + col.getDefinition().title;
          return {
            label,
            action: (e) => {
              e.stopPropagation();
              col.toggle();
            },
          };
        });
    }
    if (c.editable) Object.assign(d, { editor: 'input', cssClass: 'ed-editable' });
    return d;
  }

  edited(cell) {
    const d = cell.getRow().getData();
    const params = { field: cell.getField(), value: cell.getValue() === null ? '' : String(cell.getValue()) };
    for (const k of this.keys) params[k] = d[k] === null || d[k] === undefined ? '' : String(d[k]);
    this.session.send('edit', this.name, params);
  }

  markSelected() {
    if (!this.table || !this.selected) return;
    this.table.deselectRow();
    const row = this.table
      .getRows()
      .find((r) => r.getData().IDUnicOferta === this.selected.IDUnicOferta && r.getData().AnOferta === this.selected.AnOferta);
    if (row) {
      row.select();
      this.table.setPageToRow(row).catch(() => {});
    }
  }

  saveLayout() {
    if (!this.layout) return;
    saveLayout(this.layout, formatLayout(this.table.getColumns().map((c) => ({ field: c.getField(), visible: c.isVisible() }))));
  }

  redraw() {
    if (this.table) this.table.redraw();
  }
}

// Drag handles of the split panels: the panel below the handle grows as the handle goes up.
// The new height goes to the server once the drag ends.
function splitter(session, section, grids) {
  for (const handle of section.querySelectorAll('[data-handle]')) {
    const panel = section.querySelector(`[data-control="${handle.dataset.handle}"]`);
    handle.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      handle.setPointerCapture(e.pointerId);
      const y0 = e.clientY;
      const h0 = panel.getBoundingClientRect().height;
      const move = (ev) => {
        panel.style.height = Math.max(40, Math.round(h0 - (ev.clientY - y0))) + 'px';
      };
      const up = () => {
        handle.removeEventListener('pointermove', move);
        handle.removeEventListener('pointerup', up);
        for (const g of Object.values(grids)) g.redraw();
        session.send('resize', handle.dataset.handle, { height: String(Math.round(panel.getBoundingClientRect().height)) });
      };
      handle.addEventListener('pointermove', move);
      handle.addEventListener('pointerup', up);
    });
  }
}

// Puts the editor's page into the document and its actions into the session.
export function installEditor(session) {
  if (!document.querySelector('link[href="editor.css"]')) {
    const css = document.createElement('link');
    css.rel = 'stylesheet';
    css.href = 'editor.css';
    document.head.append(css);
  }
  const section = document.createElement('section');
  section.dataset.page = 'editor';
  section.className = 'editor';
  section.hidden = true;
  section.innerHTML = MARKUP;
  document.body.append(section);
  const el = (name) => section.querySelector(`[data-control="${name}"]`);

  const grids = {};
  for (const name of ['dbgOferte', ...ELEMENT_GRIDS]) grids[name] = new EditorGrid(session, name, el(name));

  const previousGrid = session.custom.grid;
  session.custom.grid = function (a, target) {
    if (grids[a.control]) grids[a.control].show(a);
    else if (previousGrid) previousGrid.call(this, a, target);
  };
  session.custom.inaltimi = (a) => {
    for (const name of ['pnlSouthOferte', 'pnlTermopane', 'pnlAccesorii'])
      if (Number.isInteger(a[name])) el(name).style.height = a[name] + 'px';
    for (const g of Object.values(grids)) g.redraw();
  };
  const previousVisible = session.custom.visible;
  session.custom.visible = function (a, target) {
    if (previousVisible) previousVisible.call(this, a, target);
    else if (target) target.hidden = !a.visible;
    if (a.control === 'pnlAccesorii' || a.control === 'pnlTermopane') for (const g of Object.values(grids)) g.redraw();
  };

  const items = el('ed-items');
  el('Diverse1').addEventListener('click', () => (items.hidden = !items.hidden));
  for (const name of ['Inapoi1', 'btnIncludeOfInLiv', 'btnExcludeOfDinLiv', ...MENU])
    el(name).addEventListener('click', () => {
      items.hidden = true;
      session.send('click', name);
    });
  el('cbxPerioada').addEventListener('change', (e) => session.send('change', 'cbxPerioada', { value: e.target.value }));
  for (const name of ['cbxDoarDispCurenta', 'cbxFaraDispLivrare', 'cbxAccesorii', 'cbxTermopane'])
    el(name).addEventListener('change', (e) => session.send('change', name, { checked: e.target.checked ? '1' : '0' }));

  const confirm = section.querySelector('[data-dialog="dlgConfirmare"]');
  const answer = (event) => {
    confirm.hidden = true;
    session.send(event, 'dlgConfirmare');
  };
  el('btnConfirmareOK').addEventListener('click', () => answer('ok'));
  el('btnConfirmareCancel').addEventListener('click', () => answer('cancel'));
  confirm.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') answer('cancel');
  });

  splitter(session, section, grids);
  return section;
}
