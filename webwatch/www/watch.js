// The web watch's page: the login view first, then the watch view. What they show comes from
// the server as typed actions.
import { ZrSession } from './webkit/zr.js';

const session = new ZrSession();
const el = (name) => session.control(name);

session.custom.page = (a) => {
  for (const p of document.querySelectorAll('[data-page]')) p.hidden = p.dataset.page !== a.name;
  document.body.dataset.currentPage = a.name;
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

session.open();
