// An office user at the disposition pages in chromium: the login page and its theme, the list,
// a new disposition 101, an edit in place, a column filter, the sort, the workbook, logout,
// then a user without the right posting events by hand and the throttle after wrong passwords.
// Screenshots go to the output folder. Argument: JSON {url, out, user, password, kept}.
import fs from 'node:fs';
import path from 'node:path';
import { launch, check, same, argument, pageErrors, shooter, step } from '../../../webkit/tests/browser.mjs';

const a = argument();
const shot = shooter(a.out);

// Events posted by hand, as a crafted client would.
async function byHand(url, events) {
  const s = await (await fetch(new URL('/api/session', url), { method: 'POST' })).json();
  const answers = [];
  for (const [event, control, params] of events) {
    const r = await fetch(new URL('/api/event', url), {
      method: 'POST',
      headers: { 'X-ZR-Session': s.token, 'Content-Type': 'application/json' },
      body: JSON.stringify({ event, control, params }),
    });
    answers.push(await r.json());
  }
  return answers;
}

const browser = await launch();
try {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
  const page = await ctx.newPage();
  const errors = pageErrors(page);
  const login = page.locator('[data-page="login"]');
  const main = page.locator('[data-page="main"]');
  const field = (name) => page.locator(`[data-control="${name}"]`);
  const cells = (f) => page.locator(`.tabulator-row .tabulator-cell[tabulator-field="${f}"]`);
  const numbers = async () => (await cells('Numar').allTextContents()).map(Number);

  step('first visit');
  await page.goto(a.url);
  await login.waitFor({ state: 'visible' });
  same(await field('UniLabel2').textContent(), 'Tavermo user', 'the page speaks the default language');
  check(!(await field('cbxTheme').locator('option').allTextContents()).includes('graphite'), 'no graphite theme');
  check(await field('edtUser').evaluate((e) => document.activeElement === e), 'the user box has the focus');

  step('theme');
  await field('cbxTheme').selectOption('triton');
  await page.waitForFunction(() => document.body.dataset.theme === 'triton');
  check((await ctx.cookies()).some((c) => c.name === 'ZROrvell_PendarSrv_Theme' && c.value === 'triton'), 'the theme cookie');

  step('wrong password');
  await field('edtUser').fill(a.user);
  await field('edtPassword').fill('not-' + a.password);
  await field('btnOK').click();
  await field('lblMesaj').waitFor({ state: 'visible' });
  same(await field('lblMesaj').textContent(), 'Wrong user or password!', 'the wrong-password message');
  await shot(page, 'login');

  step('log in with Enter');
  await field('edtUser').press('Enter');
  check(await field('edtPassword').evaluate((e) => document.activeElement === e), 'Enter moves to the password');
  await field('edtPassword').fill(a.password);
  await field('edtPassword').press('Enter');
  await main.waitFor({ state: 'visible' });
  await cells('Numar').first().waitFor();

  step('add disposition 101');
  await field('btnAdauga').click();
  const dialog = page.locator('[data-dialog="frmDialogValoareText"]');
  await dialog.waitFor({ state: 'visible' });
  same(await dialog.locator('[data-role="prompt"]').textContent(), 'Delivery number', 'the prompt');
  await field('edtValoare').press('Escape');
  await dialog.waitFor({ state: 'hidden' });
  await field('btnAdauga').click();
  await dialog.waitFor({ state: 'visible' });
  await field('edtValoare').fill('101');
  await field('edtValoare').press('Enter');
  await page.waitForFunction(() =>
    [...document.querySelectorAll('.tabulator-cell[tabulator-field="Numar"]')].some((c) => c.textContent === '101'));
  const row101 = page.locator('.tabulator-row', { has: page.locator('.tabulator-cell[tabulator-field="Numar"]', { hasText: /^101$/ }) });
  await page.locator('.tabulator-row.tabulator-selected', { has: page.locator('.tabulator-cell[tabulator-field="Numar"]', { hasText: /^101$/ }) }).waitFor();

  step('the same number again');
  await field('btnAdauga').click();
  await field('edtValoare').fill('101');
  await field('edtValoare').press('Enter');
  await page.locator('#zrMessage:not([hidden])').waitFor();
  same(await page.locator('#zrMessage p').textContent(), 'Delivery note number 101 already exists!', 'the duplicate message');
  await page.locator('#zrMessage button').click();

  step('edit a cell in place');
  await row101.locator('.tabulator-cell[tabulator-field="CodTransport"]').click();
  const editor = row101.locator('.tabulator-cell[tabulator-field="CodTransport"] input');
  await editor.fill('<b>TM 01 ABC</b>');
  await editor.press('Enter');
  await page.waitForFunction(() =>
    [...document.querySelectorAll('.tabulator-cell[tabulator-field="CodTransport"]')].some((c) => c.textContent === '<b>TM 01 ABC</b>'));
  same(await page.locator('.tabulator-cell[tabulator-field="CodTransport"] b').count(), 0, 'text from the database is shown as text');

  step('sort by number both ways');
  const header = page.locator('.tabulator-col[tabulator-field="Numar"] .tabulator-col-title');
  const inOrder = (up) =>
    page.waitForFunction((asc) => {
      const n = [...document.querySelectorAll('.tabulator-cell[tabulator-field="Numar"]')].map((c) => Number(c.textContent));
      return n.length > 1 && n.every((v, i) => i === 0 || (asc ? n[i - 1] <= v : n[i - 1] >= v));
    }, up);
  await header.click();
  await inOrder(true);
  await header.click();
  await inOrder(false);
  const cut = await page.evaluate(() =>
    [...document.querySelectorAll('.tabulator-cell[tabulator-field="Numar"], .tabulator-cell[tabulator-field="Creat"], .tabulator-cell[tabulator-field="Livrat"]')]
      .filter((c) => c.scrollWidth > c.clientWidth)
      .map((c) => c.textContent));
  same(cut.length, 0, 'numbers and dates are shown whole: ' + cut.join(', '));
  await shot(page, 'list');

  step('filter the number column');
  const filter = page.locator('.tabulator-col[tabulator-field="Numar"] input[data-filter]');
  await filter.fill('101');
  await filter.press('Enter');
  await page.waitForFunction(() => document.querySelectorAll('.tabulator-cell[tabulator-field="Numar"]').length === 1);
  same(await numbers(), [101], 'only 101 is left');
  await field('btnAnuleazaFiltrul').click();
  await page.waitForFunction(() => document.querySelectorAll('.tabulator-cell[tabulator-field="Numar"]').length > 1);
  same(await filter.inputValue(), '', 'the filter box is cleared');

  step('export the list');
  const [download] = await Promise.all([page.waitForEvent('download'), field('ExportnformatExcel1').click()]);
  same(download.suggestedFilename(), 'Dispozitii livrare.xlsx', 'the workbook name');
  const file = path.join(a.out, 'dispozitii.xlsx');
  await download.saveAs(file);
  same(fs.readFileSync(file).subarray(0, 2).toString(), 'PK', 'a workbook');

  step('hide a column');
  await page.locator('.tabulator-col[tabulator-field="Observatii"] .tabulator-col-title').click({ button: 'right' });
  await page.locator('.tabulator-menu .tabulator-menu-item', { hasText: 'Notes' }).click();
  await page.locator('.tabulator-col[tabulator-field="Observatii"]').waitFor({ state: 'hidden' });
  const layout = (await ctx.cookies()).find((c) => c.name === 'TfrmMainForm_dbgDispLiv');
  check(layout && decodeURIComponent(layout.value).includes('Col.Observatii.V=0'), 'the column layout cookie');

  step('logout');
  await field('Logout2').click();
  await login.waitFor({ state: 'visible' });
  await page.waitForFunction(() => document.body.dataset.theme === 'triton');

  step('a user without the right posts events by hand');
  const answers = await byHand(a.url, [
    ['click', 'btnOK', { user: a.kept, password: a.kept }],
    ['click', 'btnAdauga', {}],
    ['ok', 'frmDialogValoareText', { value: '777' }],
    ['edit', 'dbgDispLiv', { Numar: '101', field: 'CodTransport', value: 'HACK' }],
  ]);
  const types = answers.flatMap((x) => (x.actions || []).map((y) => y.type));
  check(!types.includes('grid') && !types.includes('valueDialog'), 'no list and no dialog: ' + types.join(','));

  step('the throttle');
  await field('edtUser').fill(a.user);
  for (let i = 0; i < 3; ++i) {
    await field('edtPassword').fill('guess' + i);
    await field('btnOK').click();
    await page.waitForFunction((k) => document.querySelector('[data-control="lblMesaj"]').textContent !== '' && k >= 0, i);
  }
  await field('edtPassword').fill(a.password);
  await field('btnOK').click();
  await page.waitForFunction(() => !/Wrong/.test(document.querySelector('[data-control="lblMesaj"]').textContent));
  check(await login.isVisible(), 'the right password is refused while the user is locked');
  await shot(page, 'login-throttled');
  same(errors.length, 0, 'no script errors: ' + errors.join('; '));
} finally {
  await browser.close();
}
console.log('ok');
