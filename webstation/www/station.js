// The web station's page: the login view and the station screen. What they show comes from
// the server as typed actions; codes come from the capture of the scanner's keys.
import { ZrSession } from './webkit/zr.js';
import { CodeCapture } from './webkit/capture.js';
import { buildFrames, installFrameActions } from './frames.js';
import { settingsActions, settingsValues } from './settings.js';

const session = new ZrSession({
  actions: {
    // The layout comes when the station screen is built: the agent's socket opens with it when
    // this browser has a print agent set up; otherwise the first order opens it.
    layout: (a) => {
      buildLayout(a.root);
      buildFrames(session, session.control('pnlForma'));
      if (session.state.printAgent) agent.open();
    },
    print: (a) => agent.print(a),
    ...settingsActions(() => session),
  },
});
installFrameActions(session);
// The badge box sits in a form for the browser's sake; codes, not the form, log in.
document.querySelector('form.login-form').addEventListener('submit', (e) => e.preventDefault());
let capture = null;

// The print agent on the browser's computer ("PrinterSrv" cookie, else this computer). A socket
// that closed is opened again for the next order; an order that finds no agent is reported.
const agent = {
  socket: null,
  host() {
    return session.state.printerSrv || 'localhost';
  },
  open() {
    const s = this.socket;
    if (s && (s.readyState === WebSocket.OPEN || s.readyState === WebSocket.CONNECTING)) return s;
    try {
      this.socket = new WebSocket(`ws://${this.host()}:56001`);
    } catch {
      this.socket = null;
    }
    window.zr_socket = this.socket;
    return this.socket;
  },
  send(text, offline) {
    const s = this.open();
    if (s && s.readyState === WebSocket.OPEN) return s.send(text);
    if (!s) return session.showMessage(offline);
    const waitOpen = () => {
      s.removeEventListener('close', failed);
      s.send(text);
    };
    const failed = () => {
      s.removeEventListener('open', waitOpen);
      session.showMessage(offline);
    };
    s.addEventListener('open', waitOpen, { once: true });
    s.addEventListener('close', failed, { once: true });
  },
  print(a) {
    // The server wrote the order's text with its keys in the agent's order.
    this.send(a.order, a.offline);
  },
};

function input() {
  return session.control('edtInput');
}

function startCapture(page) {
  if (capture) capture.stop();
  const main = page === 'main';
  capture = new CodeCapture({
    mask: main,
    ctrl: main,
    quietMs: Number(session.state.quietMs || 60),
    show: (v) => {
      const el = input();
      if (el) el.value = v;
    },
    onFirstChar: () => session.send('setcolor', 'edtInput', { color: 'yellow' }),
    onCode: (code) => session.send('newbarcode', 'edtInput', { barcode: code }),
  });
  capture.suspended = !!session.state.settingsActive;
}

// The page switch also gives each view its own capture.
session.custom.page = (a) => {
  for (const p of document.querySelectorAll('[data-page]')) p.hidden = p.dataset.page !== a.name;
  document.body.dataset.currentPage = a.name;
  if (a.name === 'login' || a.name === 'main') startCapture(a.name);
  else if (capture) capture.stop();
};

session.onState('theme', (t) => (document.body.dataset.theme = t));
// Another agent's host: the next order opens a socket to it.
session.onState('printerSrv', (host) => {
  if (!agent.socket || agent.socket.url === `ws://${host}:56001/`) return;
  agent.socket.close();
  agent.socket = null;
});
session.onState('settingsActive', (on) => {
  if (capture) capture.suspended = !!on;
});

function size(text) {
  return /^\d+$/.test(text) ? text + 'px' : text;
}

function buildPanel(node) {
  const el = document.createElement('div');
  el.className = 'panel';
  el.dataset.id = node.id;
  el.dataset.panelType = node.panelType;
  if (!node.side) {
    el.classList.add('leaf');
    el.dataset.frame = node.frame;
    return el;
  }
  const side = buildPanel(node.side);
  const center = buildPanel(node.center);
  center.classList.add('center');
  const region = node.side.region;
  el.classList.add('split', 'split-' + region);
  const horizontal = region === 'west' || region === 'east';
  const dim = horizontal ? node.side.width : node.side.height;
  if (dim) side.style.flex = `0 0 ${size(dim)}`;
  const divider = document.createElement('div');
  divider.className = 'divider';
  divider.addEventListener('pointerdown', (e) => drag(e, el, side, region));
  if (region === 'west' || region === 'north') el.append(side, divider, center);
  else el.append(center, divider, side);
  return el;
}

function drag(e, parent, side, region) {
  e.preventDefault();
  const box = parent.getBoundingClientRect();
  const move = (m) => {
    let px;
    if (region === 'west') px = m.clientX - box.left;
    else if (region === 'east') px = box.right - m.clientX;
    else if (region === 'north') px = m.clientY - box.top;
    else px = box.bottom - m.clientY;
    side.style.flex = `0 0 ${Math.max(20, Math.round(px))}px`;
  };
  const up = () => {
    window.removeEventListener('pointermove', move);
    window.removeEventListener('pointerup', up);
  };
  window.addEventListener('pointermove', move);
  window.addEventListener('pointerup', up);
}

function buildLayout(root) {
  const host = session.control('pnlForma');
  host.replaceChildren(...(root ? [buildPanel(root)] : []));
  if (host.firstChild) host.firstChild.style.height = '100%';
}

function wire() {
  for (const name of ['cbxTheme', 'cbxLimba', 'cbxDenConfig']) {
    const el = document.querySelector(`[data-page="login"] [data-control="${name}"]`);
    el.addEventListener('change', () => session.send('change', name, { value: el.value }));
  }
  const fs = document.querySelector('[data-control="cbxFullScreen"]');
  fs.addEventListener('change', () => session.send('change', 'cbxFullScreen', { value: fs.checked ? '1' : '0' }));
  for (const name of ['btnSetari', 'btnLogout']) {
    document.querySelector(`[data-control="${name}"]`).addEventListener('click', (e) => {
      e.currentTarget.blur();
      session.send('click', name);
    });
  }
  document.querySelector('[data-control="btnSetariInchide"]').addEventListener('click', () => session.send('settingsClosed', '', settingsValues()));
}

wire();
session.open();
