// The page's side of a session with a ZROrvell web server. One session per page load: its
// token travels in a header on every call, so another site cannot post events for it. Events
// go to the server strictly in order; the answers are typed actions applied in order. The
// server never sends script text.

const SESSION_HEADER = 'X-ZR-Session';

export class ZrSession {
  constructor({ actions = {}, pollMs = 3000 } = {}) {
    this.token = '';
    this.custom = actions;
    this.pollMs = pollMs;
    this.chain = Promise.resolve();
    this.state = {};
    this.stateListeners = {};
    this.ended = false;
  }

  // Opens the session; false when the server refused it (busy, address not allowed).
  async open() {
    const r = await fetch('/api/session', { method: 'POST', credentials: 'same-origin' });
    if (r.status === 503 || r.status === 403) {
      this.showMessage(r.status === 503 ? 'The server is busy; try again later.' : await r.text());
      return false;
    }
    const j = await r.json();
    this.token = j.token;
    window.addEventListener('pagehide', () => {
      if (this.token && !this.ended) navigator.sendBeacon('/api/close', this.token);
    });
    this.apply(j.actions || []);
    if (this.pollMs > 0) this.pollTimer = setInterval(() => this.poll(), this.pollMs);
    return true;
  }

  // Queues one event; resolves once its answer is applied.
  send(event, control = '', params = {}) {
    const body = JSON.stringify({ event, control, params });
    this.chain = this.chain.then(() => this.post(body)).catch((e) => console.error(e));
    return this.chain;
  }

  async post(body) {
    if (this.ended) return;
    const r = await fetch('/api/event', {
      method: 'POST',
      credentials: 'same-origin',
      headers: { [SESSION_HEADER]: this.token, 'Content-Type': 'application/json' },
      body,
    });
    if (!r.ok) {
      this.showMessage(`${r.status} ${r.statusText}`);
      return;
    }
    const j = await r.json();
    this.apply(j.actions || []);
  }

  // Tells whether the session still lives (the server may end it by a timer); not activity.
  async poll() {
    if (this.ended) return;
    try {
      const r = await fetch('/api/poll', { method: 'POST', headers: { [SESSION_HEADER]: this.token } });
      if (r.ok) this.apply((await r.json()).actions || []);
    } catch (e) {
      // the server may be restarting; the next poll tells
    }
  }

  // A file of the session's folder as a local address for an image, a frame or a link.
  async fileUrl(name) {
    const r = await fetch('/api/file/' + encodeURIComponent(name), { headers: { [SESSION_HEADER]: this.token } });
    if (!r.ok) return '';
    return URL.createObjectURL(await r.blob());
  }

  onState(name, fn) {
    this.stateListeners[name] = fn;
  }

  control(name) {
    const page = document.querySelector('[data-page]:not([hidden])');
    const sel = `[data-control="${CSS.escape(name)}"]`;
    return (page && page.querySelector(sel)) || document.querySelector(sel);
  }

  apply(actions) {
    for (const a of actions) {
      const fn = this.custom[a.type] || BUILT_IN[a.type];
      if (fn) fn.call(this, a, this.control(a.control || ''));
      else console.warn('unknown action', a.type);
    }
  }

  showMessage(text) {
    let box = document.getElementById('zrMessage');
    if (!box) {
      box = document.createElement('div');
      box.id = 'zrMessage';
      box.className = 'zr-message';
      box.setAttribute('role', 'alertdialog');
      const p = document.createElement('p');
      const ok = document.createElement('button');
      ok.textContent = 'OK';
      ok.addEventListener('click', () => (box.hidden = true));
      box.append(p, ok);
      document.body.append(box);
    }
    box.querySelector('p').textContent = text;
    box.hidden = false;
    box.querySelector('button').focus();
  }
}

const BUILT_IN = {
  text(a, el) {
    if (!el) return;
    if ('value' in el && el.tagName !== 'BUTTON') el.value = a.text;
    else el.textContent = a.text;
  },
  color(a, el) {
    if (el) el.style.backgroundColor = a.color || '';
  },
  visible(a, el) {
    if (el) el.hidden = !a.visible;
  },
  value(a, el) {
    if (!el) return;
    if (el.type === 'checkbox') el.checked = !!a.value;
    else el.value = a.value;
  },
  options(a, el) {
    if (!el) return;
    el.replaceChildren(
      ...a.items.map((t) => {
        const o = document.createElement('option');
        o.value = t;
        o.textContent = t;
        return o;
      }),
    );
    el.value = a.selected;
  },
  focus(a, el) {
    if (el) el.focus();
  },
  page(a) {
    for (const p of document.querySelectorAll('[data-page]')) p.hidden = p.dataset.page !== a.name;
    document.body.dataset.currentPage = a.name;
  },
  message(a) {
    this.showMessage(a.text);
  },
  restart() {
    this.ended = true;
    clearInterval(this.pollTimer);
    location.reload();
  },
  sound(a) {
    const audio = new Audio('files/' + encodeURIComponent(a.file));
    audio.play().catch((e) => console.warn('sound', e));
  },
  async picture(a, el) {
    if (el) el.src = a.file ? await this.fileUrl(a.file) : '';
  },
  async download(a) {
    const url = await this.fileUrl(a.file);
    if (!url) return;
    const link = document.createElement('a');
    link.href = url;
    link.download = a.file;
    link.click();
  },
  dialog(a) {
    const d = document.querySelector(`[data-dialog="${CSS.escape(a.name)}"]`);
    if (d) d.hidden = !a.open;
  },
  state(a) {
    this.state[a.name] = a.value;
    const fn = this.stateListeners[a.name];
    if (fn) fn(a.value);
  },
  fullscreen() {
    const d = document.documentElement;
    const req = d.requestFullscreen || d.webkitRequestFullscreen || d.mozRequestFullScreen;
    if (req) Promise.resolve(req.call(d)).catch(() => {});
  },
};
