// The administrator's settings page: configurations, document margins, this browser's settings
// and the server's. The server checks the right and the columns of every edit; the page only
// shows what it is sent and sends what is typed.
import { ZrGrid } from './webkit/grid.js';
import { editorActions } from './editor.js';

const TEMPLATE = `
  <nav class="st-tabs">
    <button data-tab="config" data-control="stTabConfig">Configurații</button>
    <button data-tab="doc" data-control="stTabDoc">Ajustare documente</button>
    <button data-tab="local" data-control="stTabLocal">Setări locale</button>
    <button data-tab="server" data-control="stTabServer">Setări pe server</button>
    <button data-tab="info" data-control="stTabInfo">Informații</button>
  </nav>
  <section data-tabpage="config" class="st-config">
    <div class="st-gridbox">
      <div class="st-nav"><button data-control="stConfigInsert">+</button><button data-control="stConfigDelete">−</button></div>
      <div class="st-grid" data-control="stConfig"></div>
    </div>
    <div class="st-fields">
      <label class="st-wide"><span data-control="stLblForma">Forma</span><textarea data-bind="Forma" wrap="off" rows="5"></textarea></label>
      <button data-control="stModificaForma">Modifică</button>
      <label class="check"><input type="checkbox" data-bind="ExVizualizare"><span data-control="stLblExVizualizare">Exclus din vizualizare</span></label>
      <label class="check"><input type="checkbox" data-bind="DoiUtilizatoriSimultan"><span data-control="stLblDoiUtilizatori">Permite conectarea simultan a doi utilizatori</span></label>
      <label><span data-control="stLblSunet">Fișier de sunet la înregistrarea citirii:</span><input data-show="FisierSunetOK" readonly></label>
      <span><input type="file" data-control="stFisier" accept=".wav,.mp3,.ogg,audio/*"><button data-control="stUpload">Upload</button></span>
      <fieldset><legend data-control="stGrUrmarire">Urmărire</legend>
        <label><span data-control="stLblFinalFer">Posturi afișate ca final pentru ferestre:</span><input data-bind="Urmarire_PosturiFinalFer"></label>
        <label><span data-control="stLblFinalAcc">Posturi afișate ca final pentru accesorii:</span><input data-bind="Urmarire_PosturiFinalAcc"></label>
        <label class="check"><input type="checkbox" data-bind="Urmarire_ListaOf"><span data-control="stLblListaOf">Listă oferte</span></label>
        <label class="check"><input type="checkbox" data-bind="Urmarire_ListaDesenFer"><span data-control="stLblListaDesenFer">Listă desene cu ferestre</span></label>
        <label class="check"><input type="checkbox" data-bind="Urmarire_DetaliiFer"><span data-control="stLblDetaliiFer">Detalii fereastră</span></label>
        <label class="check"><input type="checkbox" data-bind="Urmarire_ListaAcc"><span data-control="stLblListaAcc">Listă accesorii</span></label>
      </fieldset>
      <fieldset><legend data-control="stGrBuffer">Buffer ferestre de la un post anterior</legend>
        <label><span data-control="stLblBufferNrPost">Număr post</span><input data-bind="BufferFerIntrePosturi_NrPost"></label>
        <label><span data-control="stLblBufferStatie">Nume stație</span><input data-bind="BufferFerIntrePosturi_Statie"></label>
      </fieldset>
      <fieldset><legend data-control="stGrText20">Setare Text 20 (ca mesaj între posturi)</legend>
        <label><span data-control="stLblPrefix">Prefix mesaj</span><input data-bind="PrefixModifText20"></label>
      </fieldset>
      <fieldset><legend data-control="stGrOpti">Raport optimizare</legend>
        <label class="check"><input type="checkbox" data-bind="RaportOpti_RaportSecundar"><span data-control="stLblRaportSecundar">Raport secundar</span></label>
      </fieldset>
    </div>
  </section>
  <section data-tabpage="doc" class="st-doc" hidden>
    <div class="st-grid" data-control="stPosturi"></div>
    <div class="st-fields">
      <h3 data-control="stMargini">Margini</h3>
      <div class="st-kinds">
        <button data-kind="Ferestre" data-control="stFerestre">Ferestre</button>
        <button data-kind="Accesorii" data-control="stAccesorii">Accesorii</button>
        <button data-kind="Termopane" data-control="stTermopane">Termopane</button>
      </div>
      <div class="st-docs"></div>
      <label><span data-control="stLblStanga">Stânga</span><input data-control="stStanga" value="0"></label>
      <label><span data-control="stLblDreapta">Dreapta</span><input data-control="stDreapta" value="0"></label>
      <label><span data-control="stLblSus">Sus</span><input data-control="stSus" value="0"></label>
      <label><span data-control="stLblJos">Jos</span><input data-control="stJos" value="0"></label>
      <button data-control="stAplica">Aplică</button>
      <div class="st-preview" data-control="stPreviewBox"><img data-control="stPreview" alt=""></div>
      <h3 data-control="stTexteSupTitlu">Texte suplimentare pentru listarea la imprimantă</h3>
      <div class="st-nav"><button data-control="stTexteSupAdd">+</button><button data-control="stTexteSupDel">−</button>
        <button data-control="stTexteSupSave">Salvează</button></div>
      <div class="st-grid st-small" data-control="stTexteSup"></div>
    </div>
  </section>
  <section data-tabpage="local" class="st-form" hidden>
    <p data-control="stNotaLocal"></p>
    <label><span data-control="stLblStatie">Cod stație</span><input data-control="stStatie" maxlength="20"></label>
    <label><span data-control="stLblLocatie">Locație</span><input data-control="stLocatie" maxlength="20"></label>
    <fieldset><legend data-control="stGrImprimare">Listarea documentelor la imprimantă</legend>
      <label><span data-control="stLblPrinterSrv">Server ZROrvell_ClientPrinter</span><input data-control="stPrinterSrv"></label>
      <label><span data-control="stLblDoc1">Document 1</span><select data-control="stDoc1Prn"></select></label>
      <label><span data-control="stLblDoc2">Document 2</span><select data-control="stDoc2Prn"></select></label>
      <label><span data-control="stLblDoc3">Document 3</span><select data-control="stDoc3Prn"></select></label>
      <label><span data-control="stLblDoc4">Document 4</span><select data-control="stDoc4Prn"></select></label>
      <label><span data-control="stLblDoc5">Document 5</span><select data-control="stDoc5Prn"></select></label>
      <label><span data-control="stLblDocAuto">Document tipărit automat la înregistrarea citirii</span><select data-control="stDocAuto"></select></label>
    </fieldset>
  </section>
  <section data-tabpage="server" class="st-form" hidden>
    <p data-control="stNotaServer"></p>
    <fieldset><legend data-control="stGrInitiale">Setări inițiale la pornire</legend>
      <label><span data-control="stLblLimba">Limbă</span><select data-control="stLimba"></select></label>
      <label><span data-control="stLblTema">Temă</span><select data-control="stTema"></select></label>
    </fieldset>
    <label><span data-control="stLblPosturiAuto"></span><input data-control="stPosturiAuto"></label>
    <fieldset><legend data-control="stGrContor">Afișare contor Citiri</legend>
      <label class="check"><input type="checkbox" data-control="stSecundar"><span data-control="stLblSecundar"></span></label>
      <label class="check"><input type="checkbox" data-control="stPerStatie"><span data-control="stLblPerStatie"></span></label>
      <label><span data-control="stLblCoef"></span><input data-control="stCoef"></label>
      <fieldset><legend data-control="stGrContorizare">Contorizare</legend>
        <label class="check"><input type="radio" name="stContor" value="0"><span data-control="stLblNrCitiri"></span></label>
        <label class="check"><input type="radio" name="stContor" value="1"><span data-control="stLblOre"></span></label>
        <label class="check"><input type="radio" name="stContor" value="2"><span data-control="stLblPret"></span></label>
      </fieldset>
    </fieldset>
  </section>
  <section data-tabpage="info" class="st-form" hidden>
    <label><span data-control="stLblLatime">Lățime</span><output data-info="width"></output></label>
    <label><span data-control="stLblInaltime">Înălțime</span><output data-info="height"></output></label>
    <label><span data-control="stLblRaport">Raport pixeli</span><output data-info="ratio"></output></label>
    <p data-control="stVersiune"></p>
  </section>`;

const UPLOAD_PIECE = 36 * 1024; // bytes a piece; its base64 text stays within one event's limit

export function settingsActions(getSession) {
  let root = null;
  const grids = {};
  const rows = { stConfig: null, stPosturi: null };
  const q = (name) => root.querySelector(`[data-control="${name}"]`);
  const send = (event, control, params = {}) => getSession().send(event, control, params);

  function bound(data) {
    for (const el of root.querySelectorAll('[data-bind], [data-show]')) {
      const v = data ? data[el.dataset.bind || el.dataset.show] : '';
      if (el.type === 'checkbox') el.checked = v === true || v === 'X';
      else el.value = v === null || v === undefined ? '' : String(v);
    }
  }

  function chooseRow(control, data) {
    rows[control] = data;
    if (control === 'stConfig') bound(data);
    send('row', control, { key: String(data.Cod) });
  }

  function edit(control, data, field, value) {
    send('edit', control, { key: String(data.Cod), field, value });
  }

  function tab(name) {
    for (const s of root.querySelectorAll('[data-tabpage]')) s.hidden = s.dataset.tabpage !== name;
    for (const b of root.querySelectorAll('[data-tab]')) b.classList.toggle('st-active', b.dataset.tab === name);
    if (name === 'doc') previewSize();
    if (name === 'info') {
      root.querySelector('[data-info="width"]').value = window.innerWidth;
      root.querySelector('[data-info="height"]').value = window.innerHeight;
      root.querySelector('[data-info="ratio"]').value = window.devicePixelRatio;
    }
  }

  // The margins preview is drawn for the box's width at the screen's pixel ratio.
  function previewSize() {
    const box = q('stPreviewBox');
    if (!box || !box.clientWidth) return;
    send('size', 'stPreviewBox', { width: String(box.clientWidth), ratio: String(window.devicePixelRatio || 1) });
  }

  async function upload() {
    const file = q('stFisier').files[0];
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    for (let off = 0; off === 0 || off < bytes.length; off += UPLOAD_PIECE) {
      const piece = bytes.subarray(off, off + UPLOAD_PIECE);
      let bin = '';
      for (const b of piece) bin += String.fromCharCode(b);
      const last = off + UPLOAD_PIECE >= bytes.length;
      send('click', 'stUpload', { name: file.name, offset: String(off), data: btoa(bin), last: last ? '1' : '0' });
      if (last) break;
    }
  }

  function build() {
    if (root) return;
    const dialog = document.querySelector('[data-dialog="settings"]');
    root = document.createElement('div');
    root.className = 'st-page';
    root.innerHTML = TEMPLATE;
    dialog.prepend(root);
    for (const b of root.querySelectorAll('[data-tab]')) b.addEventListener('click', () => tab(b.dataset.tab));
    const docs = root.querySelector('.st-docs');
    for (let i = 1; i <= 9; ++i) {
      const b = document.createElement('button');
      b.textContent = String(i);
      b.dataset.doc = String(i);
      b.addEventListener('click', () => send('click', 'stMarginDoc', { doc: String(i) }));
      docs.append(b);
    }
    for (const b of root.querySelectorAll('[data-kind]')) b.addEventListener('click', () => send('click', 'stMarginKind', { kind: b.dataset.kind }));
    q('stAplica').addEventListener('click', () =>
      send('click', 'stAplica', { left: q('stStanga').value, right: q('stDreapta').value, top: q('stSus').value, bottom: q('stJos').value }),
    );
    q('stModificaForma').addEventListener('click', () => send('click', 'stModificaForma'));
    q('stUpload').addEventListener('click', () => upload());
    for (const el of root.querySelectorAll('[data-bind]')) {
      el.addEventListener('change', () => {
        const data = rows.stConfig;
        if (!data) return;
        const value = el.type === 'checkbox' ? (el.checked ? 'X' : '') : el.value;
        data[el.dataset.bind] = value;
        edit('stConfig', data, el.dataset.bind, value);
      });
    }
    q('stConfigInsert').addEventListener('click', () => {
      const cod = window.prompt(q('stConfigInsert').title || 'Cod', '');
      if (cod) send('click', 'stConfigInsert', { key: cod });
    });
    q('stConfigDelete').addEventListener('click', () => {
      const data = rows.stConfig;
      if (data && window.confirm(`${data.Cod} - ${data.Denumire || ''}`)) send('click', 'stConfigDelete', { key: String(data.Cod) });
    });
    // The extra texts are edited here and sent whole with "Salvează".
    grids.stTexteSup = new ZrGrid(q('stTexteSup'), { onRow: (data) => (rows.stTexteSup = data) });
    q('stTexteSupAdd').addEventListener('click', () =>
      grids.stTexteSup.table.addRow({ NrDoc: 1, Variabila: 'date', X: 0, Y: 0, FontSize: 10 }),
    );
    q('stTexteSupDel').addEventListener('click', () => {
      const sel = grids.stTexteSup.table.getRows().find((r) => r.getData() === rows.stTexteSup);
      if (sel) sel.delete();
    });
    q('stTexteSupSave').addEventListener('click', () =>
      send('click', 'stTexteSupSave', { rows: JSON.stringify(grids.stTexteSup.table.getData()) }),
    );
    for (const name of ['stConfig', 'stPosturi']) {
      grids[name] = new ZrGrid(q(name), {
        layoutName: name === 'stConfig' ? 'dbgConfigClient' : '',
        onEdit: (pos, field, value, data) => edit(name, data, field, value),
        onRow: (data) => chooseRow(name, data),
      });
    }
  }

  function mark(attr, value) {
    for (const b of root.querySelectorAll(`[data-${attr}]`)) b.classList.toggle('st-active', b.dataset[attr] === String(value));
  }

  // The print agent of this computer, asked once for its printers; without one nothing changes.
  function askPrinters(host) {
    let ws;
    try {
      ws = new WebSocket(`ws://${host}:56001`);
    } catch {
      return;
    }
    ws.addEventListener('open', () => ws.send(JSON.stringify({ action: 'GetSettings' })));
    ws.addEventListener('message', (m) => {
      let j;
      try {
        j = JSON.parse(m.data);
      } catch {
        return;
      }
      if (j.action !== 'settings') return;
      send('ClientPrinterSettings', 'stPrnList', { PrnList: String(j.PrnList || '') });
      ws.close();
    });
  }

  return {
    ...editorActions(getSession),
    settingsPage() {
      build();
      tab('config');
    },
    settingsGrid(a) {
      build();
      grids[a.control].show(a.columns, a.rows);
      const data = a.rows.find((r) => String(r.Cod) === String(a.selected));
      rows[a.control] = data || null;
      if (a.control === 'stConfig') bound(data);
    },
    settingsMargins(a) {
      mark('kind', a.kind);
      mark('doc', a.doc);
    },
    settingsCounting(a) {
      for (const r of root.querySelectorAll('input[name="stContor"]')) r.checked = r.value === String(a.value);
    },
    askPrinters(a) {
      askPrinters(a.host);
    },
  };
}

// What the page holds when it closes: the browser's and the server's settings.
export function settingsValues() {
  const v = (name) => {
    const el = document.querySelector(`[data-control="${name}"]`);
    if (!el) return '';
    return el.type === 'checkbox' ? (el.checked ? '1' : '0') : el.value;
  };
  const contor = document.querySelector('input[name="stContor"]:checked');
  const out = {
    statie: v('stStatie'),
    locatie: v('stLocatie'),
    printerSrv: v('stPrinterSrv'),
    docAuto: v('stDocAuto'),
    tema: v('stTema'),
    limba: v('stLimba'),
    secundar: v('stSecundar'),
    perStatie: v('stPerStatie'),
    coef: v('stCoef'),
    posturiAuto: v('stPosturiAuto'),
    contorizare: contor ? contor.value : '0',
  };
  for (let i = 1; i <= 5; ++i) out[`doc${i}Prn`] = v(`stDoc${i}Prn`);
  return out;
}
