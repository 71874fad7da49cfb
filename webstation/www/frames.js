// The station frames in the layout's leaves: each leaf that got a frame (its panel type) gets
// that frame's controls, named "<frame>.<control>" as the server addresses them. The frames
// report their boxes' sizes, so the server prepares pictures for the real screen, and send
// their buttons, editors and clicks as events.
import { ZrGrid } from './webkit/grid.js';

const NAMES = {
  1: 'FrameDocument',
  2: 'FrameImg1',
  3: 'FrameImg2',
  4: 'FrameTab',
  5: 'FrameTabTermFer',
  6: 'FrameTabBuffer',
  7: 'FrameTabFerRamase',
  8: 'FrameTabContorCitiri',
  9: 'FrameText',
  10: 'FrameModifText20',
  11: 'FrameUrmarire',
  12: 'FrameFormular',
  13: 'FrameModifLocatie',
  14: 'FrameWndCode',
  15: 'FrameTab3Acc',
  16: 'FrameRaportOpti',
};

function el(tag, attrs = {}, ...children) {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attrs)) {
    if (k === 'class') e.className = v;
    else if (k === 'control') e.dataset.control = v;
    else e.setAttribute(k, v);
  }
  e.append(...children);
  return e;
}

// A box's size in CSS pixels and the screen's ratio, sent once it settles; a hidden box (0 x 0)
// tells nothing.
function reportSize(session, box, control) {
  let timer = 0;
  let last = '';
  new ResizeObserver(() => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      const w = box.offsetWidth;
      const h = box.offsetHeight;
      const key = `${w}x${h}x${window.devicePixelRatio}`;
      if (!w || !h || key === last) return;
      last = key;
      session.send('size', control, { width: String(w), height: String(h), devicePixelRatio: String(window.devicePixelRatio) });
    }, 80);
  }).observe(box);
}

function buttons(session, name, captions, group) {
  return el(
    'div',
    { class: 'frame-buttons' },
    ...captions.map((c) => {
      const b = el('button', { control: `${name}.sbtn${c}`, class: 'toggle', 'data-group': group }, c);
      b.addEventListener('click', () => {
        b.blur();
        session.send('click', b.dataset.control);
      });
      return b;
    }),
  );
}

function button(session, control, caption, memo) {
  const b = el('button', { control }, caption);
  b.addEventListener('click', () => {
    b.blur();
    session.send('click', control, memo ? { text: memo.value } : {});
  });
  return b;
}

function gridBox(control) {
  return el('div', { control, class: 'frame-grid' });
}

const BUILD = {
  FrameDocument(session, name) {
    const img = el('img', { control: `${name}.UniImage1`, alt: '' });
    const box = el('div', { control: `${name}.UniScrollBox1`, class: 'scrollbox' }, img);
    let timer = 0;
    box.addEventListener('scroll', () => {
      clearTimeout(timer);
      timer = setTimeout(() => session.send('scroll', box.dataset.control, { top: String(Math.round(box.scrollTop)) }), 150);
    });
    reportSize(session, box, box.dataset.control);
    return [buttons(session, name, ['1', '2', '3', '4', '5', '6', '7', '8', '9'], 'doc'), box];
  },
  FrameImg1(session, name) {
    const img = el('img', { control: `${name}.UniImage1`, alt: '' });
    const box = el('div', { class: 'picture' }, img);
    reportSize(session, box, img.dataset.control);
    return [box];
  },
  FrameImg2(session, name) {
    const img = el('img', { control: `${name}.UniImage1`, alt: '' });
    const box = el('div', { class: 'picture' }, img);
    reportSize(session, box, img.dataset.control);
    return [buttons(session, name, ['2', '3', '4', '5'], 'img'), box];
  },
  FrameTab: (s, name) => [gridBox(`${name}.dbgTabel`)],
  FrameTabTermFer: (s, name) => [gridBox(`${name}.dbgTabel`)],
  FrameTab3Acc: (s, name) => [gridBox(`${name}.dbgTabel`)],
  FrameTabFerRamase: (s, name) => [gridBox(`${name}.dbgTabFerRamase`)],
  FrameTabContorCitiri: (s, name) => [gridBox(`${name}.dbgTabContorCitiri`)],
  FrameTabBuffer(session, name) {
    const grid = gridBox(`${name}.dbgTabBuffer`);
    const mark = el('button', { control: `${name}.btnMarcheaza` });
    mark.addEventListener('click', () => {
      mark.blur();
      session.send('click', mark.dataset.control, { row: String(grid.zrSelected ?? -1) });
    });
    const bar = el('div', { class: 'frame-bar' }, mark, el('span', { class: 'spacer' }), button(session, `${name}.btnRefresh`, ''));
    return [bar, grid];
  },
  // Read-only: a box that takes no focus, so a click on it never stops the scanner's capture.
  FrameText: (s, name) => [el('div', { control: `${name}.UniMemo1`, class: 'memo text' })],
  FrameModifText20(session, name) {
    const memo = el('textarea', { control: `${name}.Memo1`, class: 'memo' });
    const bar = el('div', { class: 'frame-bar' }, button(session, `${name}.btnCiclu`, '', memo), el('span', { class: 'spacer' }), button(session, `${name}.btnOferta`, '', memo));
    return [el('div', { control: `${name}.lblTitlu`, class: 'frame-title' }), memo, bar];
  },
  FrameModifLocatie(session, name) {
    const memo = el('textarea', { control: `${name}.Memo1`, class: 'memo' });
    return [el('div', { control: `${name}.lblTitlu`, class: 'frame-title' }), memo, el('div', { class: 'frame-bar' }, button(session, `${name}.btnSalveaza`, '', memo))];
  },
  FrameWndCode(session, name) {
    // The code is typed or read into the edit: the scanner capture stays off while it has the focus.
    const edit = el('input', { control: `${name}.edtWndCode`, 'data-memo': '' });
    return [
      el('div', { control: `${name}.lblTitlu`, class: 'frame-title' }),
      el('label', { class: 'frame-field' }, el('span', { control: `${name}.lblWndCode` }), edit),
      el('div', { class: 'frame-bar' }, button(session, `${name}.btnOK`, '', edit)),
    ];
  },
  FrameFormular: () => [],
  FrameRaportOpti: (s, name) => [el('iframe', { control: `${name}.uURLfOptiPDF`, class: 'report', title: 'Opti.pdf' })],
  FrameUrmarire(session, name) {
    const c = (n) => `${name}.${n}`;
    const perioada = el('select', { control: c('cboxPerioadaOf') });
    perioada.addEventListener('change', () => session.send('change', c('cboxPerioadaOf'), { value: perioada.value }));
    const data = el('input', { control: c('dtpDataProductie'), type: 'date', 'data-memo': '' });
    data.addEventListener('change', () => session.send('change', c('dtpDataProductie'), { value: data.value }));
    const ciclu = el('input', { control: c('edtCodCicluProd'), inputmode: 'numeric', 'data-memo': '', size: '8' });
    ciclu.addEventListener('input', () => session.send('change', c('edtCodCicluProd'), { value: ciclu.value }));
    ciclu.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') session.send('enter', c('edtCodCicluProd'), { value: ciclu.value });
    });
    const sus = el(
      'div',
      { control: c('upSus'), class: 'frame-bar' },
      el('span', { control: c('lblPerioada') }),
      perioada,
      el('span', { control: c('lblData') }),
      data,
      el('span', { control: c('lblCiclu') }),
      ciclu,
      button(session, c('btnRefresh_2'), ''),
    );
    const desene = el('div', { control: c('dbgDesenFer'), class: 'drawings' });
    reportSize(session, desene, desene.dataset.control);
    const centru = el('div', { class: 'tracking-center' }, desene, gridBox(c('dbgPosturiFer')), gridBox(c('dbgAccesorii')));
    return [sus, el('div', { class: 'tracking-body' }, gridBox(c('dbgfOferte')), centru)];
  },
};

// Builds the frames of the leaves under a layout host.
export function buildFrames(session, host) {
  for (const leaf of host.querySelectorAll('.panel.leaf')) {
    const name = NAMES[leaf.dataset.frame];
    if (!name) continue;
    const frame = el('div', { control: name, class: `frame ${name}` }, ...BUILD[name](session, name));
    leaf.replaceChildren(frame);
  }
}

async function showFile(session, img, file) {
  if (img.dataset.url) URL.revokeObjectURL(img.dataset.url);
  const url = file ? await session.fileUrl(file) : '';
  img.dataset.url = url;
  if (url) img.src = url;
  else img.removeAttribute('src');
  img.hidden = !url;
  return url;
}

// The frames' actions; a grid action for a control outside the frames goes to what the page
// had for it before.
export function installFrameActions(session) {
  const before = session.custom.grid;
  Object.assign(session.custom, {
    grid(a, e) {
      if (!e || !e.closest('.frame')) return before && before.call(this, a, e);
      if (!a.columns.length) {
        if (e.zrGrid && e.zrGrid.table) e.zrGrid.table.destroy();
        e.zrGrid = null;
        e.zrSelected = -1;
        e.replaceChildren();
        return;
      }
      if (!e.zrGrid) e.zrGrid = new ZrGrid(e, { layoutName: a.layout });
      e.zrGrid.layoutName = a.layout;
      // A title click orders the table on the server, which keeps that order for the next element.
      e.zrGrid.onSort = a.sortable ? (field) => session.send('sort', a.control, { field }) : null;
      e.zrSelected = -1;
      e.zrGrid.show(a.columns, a.rows.map((r, i) => ({ ...r, zrRow: i })), a.sort || []);
      e.zrGrid.table.on('rowClick', (ev, row) => {
        e.zrSelected = row.getData().zrRow;
        for (const r of e.zrGrid.table.getRows()) r.getElement().classList.toggle('zr-selected', r === row);
      });
    },
    async image(a, e) {
      if (!e) return;
      if (a.width) e.style.width = a.width + 'px';
      if (a.height) e.style.height = a.height + 'px';
      await showFile(this, e, a.file);
      const box = e.closest('.scrollbox');
      if (box && 'scroll' in a) box.scrollTop = a.scroll;
    },
    scroll(a, e) {
      if (e) e.scrollTop = a.top;
    },
    pressed(a, e) {
      if (!e) return;
      e.querySelectorAll('button.toggle').forEach((b, i) => b.classList.toggle('pressed', i + 1 === a.button));
    },
    enabled(a, e) {
      if (e) e.disabled = !a.enabled;
    },
    async pdf(a, e) {
      if (!e) return;
      if (e.dataset.url) URL.revokeObjectURL(e.dataset.url);
      const url = a.file ? await this.fileUrl(a.file) : '';
      e.dataset.url = url;
      e.src = url || 'about:blank';
    },
    async drawings(a, e) {
      if (!e) return;
      for (const old of e.querySelectorAll('img')) if (old.dataset.url) URL.revokeObjectURL(old.dataset.url);
      e.replaceChildren();
      const cols = a.columns || 1;
      e.style.gridTemplateColumns = `repeat(${cols}, ${(a.width || 225) + 20}px)`;
      (a.cells || []).forEach((cell, i) => {
        const img = el('img', { alt: '' });
        img.style.width = a.width + 'px';
        img.style.height = a.height + 'px';
        const box = el('div', { class: 'drawing' + (cell.selected ? ' selected' : '') }, img);
        box.addEventListener('click', () => {
          for (const d of e.querySelectorAll('.drawing')) d.classList.toggle('selected', d === box);
          this.send('cellclick', e.dataset.control, { rec: String(Math.floor(i / cols) + 1), col: String(i % cols) });
        });
        e.append(box);
        showFile(this, img, cell.file);
      });
    },
  });
}
