// Codes from a keyboard-wedge scanner, told apart from typing. A scanner types a whole code in
// a few milliseconds; a code is complete once no key came for a quiet period, measured with
// performance.now() so that a late or throttled timer can never split a scan. A short value
// (under 4 characters) or "USER" that stands still switches to typing by hand, ended by Enter.

export class CodeCapture {
  // onCode(code), onFirstChar(), show(value): callbacks. mask: shows "USER..." values as bullets.
  // ctrl: Control suspends capture and Ctrl+V sends the clipboard's text.
  constructor({ onCode, onFirstChar = () => {}, show = () => {}, quietMs = 60, tickMs = 10, mask = false, ctrl = false }) {
    Object.assign(this, { onCode, onFirstChar, show, quietMs, mask, ctrl });
    this.reset();
    this.active = true; // off while a memo has the focus or Control is held
    this.suspended = false; // a settings page is open: every key is ignored
    this.onKeyDown = (e) => this.keyDown(e);
    this.onKeyUp = (e) => this.keyUp(e);
    this.onBlur = () => this.reset();
    this.onFocusIn = (e) => {
      if (isMemo(e.target)) this.active = false;
    };
    this.onFocusOut = (e) => {
      if (isMemo(e.target)) this.active = true;
    };
    document.addEventListener('keydown', this.onKeyDown);
    document.addEventListener('keyup', this.onKeyUp);
    document.addEventListener('focusin', this.onFocusIn);
    document.addEventListener('focusout', this.onFocusOut);
    window.addEventListener('blur', this.onBlur);
    this.timer = setInterval(() => this.tick(), tickMs);
  }

  stop() {
    document.removeEventListener('keydown', this.onKeyDown);
    document.removeEventListener('keyup', this.onKeyUp);
    document.removeEventListener('focusin', this.onFocusIn);
    document.removeEventListener('focusout', this.onFocusOut);
    window.removeEventListener('blur', this.onBlur);
    clearInterval(this.timer);
  }

  // A lost focus ends whatever was under way: the next key starts a new code.
  reset() {
    this.value = '';
    this.fast = true;
    this.lastKeyAt = 0;
    this.controlDown = false;
    if (this.show) this.show('');
  }

  shown() {
    if (this.mask && this.value.toUpperCase().startsWith('USER')) return '\u2022'.repeat(this.value.length);
    return this.value;
  }

  keyDown(e) {
    if (this.suspended) return;
    if (this.ctrl && e.key === 'Control') {
      this.controlDown = true;
      this.active = false;
      return;
    }
    if (this.controlDown) {
      if (e.key === 'v' || e.key === 'V') {
        e.preventDefault();
        this.pasteClipboard();
      }
      return;
    }
    if (!this.active) return;
    if (e.key.length === 1 && !e.altKey && !e.metaKey) {
      e.preventDefault();
      this.value += e.key;
      this.lastKeyAt = performance.now();
      this.show(this.shown());
      if (this.value.length === 1) this.onFirstChar();
      return;
    }
    if (!this.fast && e.key === 'Backspace') {
      e.preventDefault();
      this.value = this.value.slice(0, -1);
      this.show(this.shown());
      return;
    }
    if (!this.fast && e.key === 'Enter') {
      e.preventDefault();
      const code = this.value;
      this.value = '';
      this.fast = true;
      this.onCode(code);
    }
  }

  keyUp(e) {
    if (this.suspended) return;
    if (this.ctrl && e.key === 'Control') {
      this.controlDown = false;
      this.active = true;
    }
  }

  // The completion test; now can be given by a test.
  tick(now = performance.now()) {
    if (!this.active || !this.fast || this.value === '' || now - this.lastKeyAt < this.quietMs) return;
    if (this.value.length < 4 || this.value.toUpperCase() === 'USER') {
      this.fast = false;
      return;
    }
    const code = this.value;
    this.value = '';
    this.onCode(code);
  }

  async pasteClipboard() {
    try {
      const p = await navigator.permissions.query({ name: 'clipboard-read' });
      if (p.state !== 'granted' && p.state !== 'prompt') {
        console.log('Permision clipboard-read not granted');
        return;
      }
      const text = await navigator.clipboard.readText();
      this.value = '';
      this.fast = true;
      this.show(text);
      this.onCode(text);
    } catch (e) {
      console.log('Failed to read clipboard contents: ', e);
    }
  }
}

function isMemo(el) {
  return el && (el.tagName === 'TEXTAREA' || el.dataset?.memo !== undefined);
}
