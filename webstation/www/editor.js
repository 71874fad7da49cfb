// The layout editor of a configuration: the panels as a tree (tabulator's tree rows), the fields
// of the chosen panel and a preview of the screen. Every edit goes to the server, which answers
// with the tree, the fields and the preview again.
import { TabulatorFull as Tabulator } from '/tabulator/js/tabulator_esm.min.mjs';
import { escapeHtml } from './webkit/text.js';

const TEMPLATE = `
  <h2 data-control="efTitlu">Modificare formă</h2>
  <div class="ef-body">
    <div class="ef-left">
      <div class="ef-toolbar">
        <button data-control="efSplit">Împarte</button>
        <button data-control="efDelete">Șterge</button>
      </div>
      <div class="ef-tree" data-control="efTree"></div>
      <div class="ef-props">
        <label data-field="width"><span data-control="efLblWidth">Lățime</span>
          <input data-control="efWidth" inputmode="numeric"><select data-control="efWidthType"><option>%</option><option>px</option></select></label>
        <label data-field="height"><span data-control="efLblHeight">Înălțime</span>
          <input data-control="efHeight" inputmode="numeric"><select data-control="efHeightType"><option>%</option><option>px</option></select></label>
        <label data-field="region"><span data-control="efLblRegion">Poziție</span><select data-control="efRegion"></select></label>
        <label data-field="type"><span data-control="efLblPanelType">Tip cadran</span><select data-control="efPanelType"></select></label>
      </div>
    </div>
    <div class="ef-preview" data-control="pnlBaza"></div>
  </div>
  <div class="ef-menu"><button data-control="efOK">OK</button><button data-control="efAnuleaza">Anulează</button></div>`;

const REGIONS = ['west', 'east', 'north', 'south'];

export function editorActions(getSession) {
  let root = null;
  let tree = null;
  const q = (name) => root.querySelector(`[data-control="${name}"]`);

  // The fields travel with every event, so the server always stores what the page shows.
  const fields = () => ({
    width: q('efWidth').value,
    widthType: q('efWidthType').value,
    height: q('efHeight').value,
    heightType: q('efHeightType').value,
    region: q('efRegion').value,
    panelType: q('efPanelType').value,
  });
  const send = (control, extra = {}) => getSession().send('click', control, { ...fields(), ...extra });

  function build() {
    if (root) return;
    root = document.createElement('div');
    root.className = 'dialog editor';
    root.dataset.dialog = 'editor';
    root.hidden = true;
    root.innerHTML = TEMPLATE;
    document.querySelector('[data-page="main"]').append(root);
    for (const b of ['efSplit', 'efDelete', 'efOK', 'efAnuleaza']) q(b).addEventListener('click', () => send(b));
    for (const f of ['efWidth', 'efHeight']) {
      q(f).addEventListener('change', () => send('efFields'));
      q(f).addEventListener('keydown', (e) => {
        if (e.key === 'Enter') send('efFields');
      });
    }
    for (const f of ['efWidthType', 'efHeightType']) q(f).addEventListener('change', () => send('efFields'));
    q('efRegion').addEventListener('change', () => send('efRegion'));
    q('efPanelType').addEventListener('change', () => send('efPanelType'));
  }

  function fill(select, labels, values) {
    select.replaceChildren(
      ...labels.map((t, i) => {
        const o = document.createElement('option');
        o.value = values[i];
        o.textContent = t;
        return o;
      }),
    );
  }

  function showTree(rows, selected) {
    const data = rows;
    const format = (cell) => {
      const d = cell.getRow().getData();
      const pic = d.name === 'Base' ? '' : d.picture === 1 ? '\u2b0d ' : '\u2b0c ';
      return escapeHtml(`${pic}${d.name} (${d.id})`);
    };
    if (!tree) {
      tree = new Tabulator(q('efTree'), {
        data,
        dataTree: true,
        dataTreeStartExpanded: true,
        layout: 'fitColumns',
        headerVisible: false,
        selectableRows: 1,
        columns: [{ field: 'name', formatter: format }],
      });
      tree.on('rowClick', (e, row) => send('efTree', { id: String(row.getData().id) }));
      tree.on('tableBuilt', () => mark(selected));
    } else {
      tree.replaceData(data).then(() => mark(selected));
    }
  }

  function mark(selected) {
    if (!tree) return;
    tree.deselectRow();
    const find = (rows) => {
      for (const r of rows) {
        if (r.getData().id === selected) return r;
        const c = find(r.getTreeChildren());
        if (c) return c;
      }
      return null;
    };
    const row = find(tree.getRows());
    if (row) row.select();
    root.dataset.selected = selected;
  }

  function size(text) {
    return /^\d+$/.test(text) ? text + 'px' : text;
  }

  // The preview: leaves named by their type, the selected area in orange.
  function panel(node) {
    const el = document.createElement('div');
    el.className = 'ef-panel';
    el.dataset.id = node.id;
    if (node.highlight) el.classList.add('ef-selected');
    if (!node.side) {
      el.classList.add('ef-leaf');
      el.textContent = node.caption;
      return el;
    }
    const side = panel(node.side);
    const center = panel(node.center);
    center.classList.add('ef-center');
    const r = node.side.region;
    el.classList.add('ef-split-' + r);
    const dim = r === 'west' || r === 'east' ? node.side.width : node.side.height;
    if (dim) side.style.flex = `0 0 ${size(dim)}`;
    if (r === 'west' || r === 'north') el.append(side, center);
    else el.append(center, side);
    return el;
  }

  return {
    editorOpen(a) {
      build();
      fill(q('efRegion'), a.regions, REGIONS);
      fill(q('efPanelType'), a.types, a.types.map((t, i) => String(i)));
    },
    editorTree(a) {
      showTree(a.rows, a.selected);
    },
    editorFields(a) {
      const show = (f, on) => (root.querySelector(`[data-field="${f}"]`).hidden = !on);
      show('width', a.widthVisible);
      show('height', a.heightVisible);
      show('region', a.regionVisible);
      show('type', a.typeVisible);
      q('efWidth').value = a.width;
      q('efWidthType').value = a.widthType;
      q('efHeight').value = a.height;
      q('efHeightType').value = a.heightType;
      q('efRegion').value = a.region;
      q('efPanelType').value = String(a.panelType);
    },
    editorPreview(a) {
      const host = q('pnlBaza');
      if (a.error) {
        const p = document.createElement('p');
        p.className = 'ef-error';
        p.textContent = a.error;
        host.replaceChildren(p);
      } else {
        host.replaceChildren(...(a.root ? [panel(a.root)] : []));
      }
    },
  };
}
