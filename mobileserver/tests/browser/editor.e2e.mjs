// An office user of the disposition pages, in chromium. Step "editor": logs in, adds disposition
// 101, which opens in the editor; chooses an order, puts it into the disposition, edits a
// package in the grid, downloads the workbook, sorts the orders both ways, resizes the lower
// panel, ticks the accessories, reloads and opens 101 again: the panels come back as they were.
// Texts of the database show as text. Step "list": logs in and finds 101 delivered.
// Screenshots and the download go to the output folder.
// Argument: JSON {url, out, step, user, codIntern, numeFisier, pachet, xlsx}.
import { launch, check, same, argument, shooter, step } from '../../../webkit/tests/browser.mjs';

const a = argument();
const shot = shooter(a.out);

const browser = await launch();
try {
  const ctx = await browser.newContext({ viewport: { width: 1400, height: 900 }, acceptDownloads: true });
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => {
    console.log('page error: ' + e.message);
    errors.push(e.message);
  });
  page.on('console', (m) => m.type() === 'error' && console.log('console: ' + m.text()));
  page.on('requestfailed', (r) => console.log('request failed: ' + r.url()));
  page.on('response', (r) => r.status() >= 400 && console.log(`${r.status()} ${r.url()}`));
  page.on('dialog', (d) => {
    errors.push('a script dialog opened: ' + d.message());
    d.dismiss();
  });
  const field = (name) => page.locator(`[data-control="${name}"]`);
  const answered = () => page.waitForResponse((r) => r.url().endsWith('/api/event'));
  const grid = (name) => field(name).locator('.tabulator-row');
  const cell = (gridName, column) => field(gridName).locator(`.tabulator-row .tabulator-cell[tabulator-field="${column}"]`);

  const login = async (name) => {
    await page.goto(a.url);
    await page.locator('[data-page="login"]').waitFor({ state: 'visible' });
    await field('edtUser').fill(a.user);
    await field('edtPassword').fill(a.user);
    if (name) await shot(page, name);
    await field('btnOK').click();
    await page.locator('[data-page="main"]').waitFor({ state: 'visible' });
    await grid('dbgDispLiv').first().waitFor();
  };
  const list101 = () => field('dbgDispLiv').locator('.tabulator-row', { has: page.locator('.tabulator-cell[tabulator-field="Numar"]', { hasText: /^101$/ }) });

  if (a.step === 'list') {
    step('the list shows 101 delivered');
    await login();
    const livrat = await list101().locator('.tabulator-cell[tabulator-field="Livrat"]').textContent();
    check(livrat.trim() !== '', 'Livrat is filled in');
    await shot(page, 'list');
    same(errors, [], 'no script errors');
    await browser.close();
    console.log('ok');
    process.exit(0);
  }

  step('log in and add disposition 101: the editor opens on it');
  await login('login');
  await field('btnAdauga').click();
  const add = page.locator('[data-dialog="frmDialogValoareText"]');
  await add.waitFor({ state: 'visible' });
  await field('edtValoare').fill('101');
  await Promise.all([answered(), add.locator('[data-role="ok"]').click()]);
  await page.locator('[data-page="editor"]').waitFor({ state: 'visible' });
  same(await field('edtNrDispLiv').inputValue(), '101', 'the disposition number');
  await grid('dbgOferte').first().waitFor();

  step('database texts stay text');
  const row = field('dbgOferte').locator('.tabulator-row', { hasText: a.codIntern });
  await row.waitFor();
  same(await row.locator('.tabulator-cell[tabulator-field="NumeFisier"]').textContent(), a.numeFisier, 'the file name as typed');
  same(await field('dbgOferte').locator('img, b').count(), 0, 'no markup of the database reaches the page');
  check(!(await page.evaluate(() => window.__zrInjectat)), 'no script of the database ran');

  step('choose the order and put it into the disposition');
  await Promise.all([answered(), row.click()]);
  await grid('dbgFerestre').first().waitFor();
  await Promise.all([answered(), field('btnIncludeOfInLiv').click()]);
  await page.waitForFunction(() =>
    [...document.querySelectorAll('[data-control="dbgFerestre"] .tabulator-cell[tabulator-field="NrDispLivrare"]')].every(
      (c) => c.textContent === '101',
    ),
  );

  step('edit a package in the grid');
  const pachet = cell('dbgFerestre', 'Pachet').first();
  await pachet.click();
  const editor = pachet.locator('input');
  await editor.waitFor();
  await editor.fill(a.pachet);
  await Promise.all([answered(), editor.press('Enter')]);
  await page.waitForFunction(
    (p) => [...document.querySelectorAll('[data-control="dbgFerestre"] .tabulator-cell[tabulator-field="Pachet"]')].some((c) => c.textContent === p),
    a.pachet,
  );
  step('a read-only column offers no editor');
  await cell('dbgFerestre', 'Denumire').first().click();
  same(await cell('dbgFerestre', 'Denumire').first().locator('input').count(), 0, 'the name is not editable');
  await shot(page, 'editor');

  step('the workbook');
  await field('Diverse1').click();
  const [download] = await Promise.all([page.waitForEvent('download'), field('ExportXLSperelement1').click()]);
  same(download.suggestedFilename(), 'DispLiv 101.xlsx', 'the download name');
  await download.saveAs(a.xlsx);

  step('the include dialog');
  await field('Diverse1').click();
  await Promise.all([answered(), field('IncludemaimultecomenzidupCodIntern1').click()]);
  const memo = page.locator('[data-dialog="frmDialogValoareMemo"]');
  await memo.waitFor({ state: 'visible' });
  await shot(page, 'editor-dialog');
  // An empty list includes nothing and says nothing.
  await Promise.all([answered(), memo.locator('[data-role="ok"]').click()]);
  check(await memo.isHidden(), 'OK closes the dialog');
  check(await page.locator('#zrMessage').isHidden().catch(() => true), 'no message for an empty list');

  step('the warning before a box is deleted names the order as text');
  await field('Diverse1').click();
  await Promise.all([answered(), field('Stergecutiacucomponentepercomand1').click()]);
  const warning = page.locator('[data-dialog="dlgConfirmare"]');
  await warning.waitFor({ state: 'visible' });
  check((await field('lblConfirmare').textContent()).includes(a.numeFisier), 'the file name in the warning');
  same(await warning.locator('img, b').count(), 0, 'no markup in the warning');
  await Promise.all([answered(), field('btnConfirmareCancel').click()]);

  step('sorting goes both ways');
  await Promise.all([answered(), field('cbxPerioada').selectOption({ index: 4 })]);
  await page.waitForFunction(() => document.querySelectorAll('[data-control="dbgOferte"] .tabulator-row').length > 2);
  const header = field('dbgOferte').locator('.tabulator-col[tabulator-field="CodIntern"] .tabulator-col-title');
  const codes = () =>
    page.$$eval('[data-control="dbgOferte"] .tabulator-cell[tabulator-field="CodIntern"]', (cs) => cs.map((c) => c.textContent));
  await header.click();
  const up = await codes();
  await header.click();
  const down = await codes();
  check(new Set(up).size > 2, 'several orders to sort: ' + up.join(', '));
  same(up, [...up].sort(), 'the first click sorts ascending');
  same(down, [...up].reverse(), 'the second click sorts descending');

  step('resize the lower panel and tick the accessories');
  const south = field('pnlSouthOferte');
  const before = (await south.boundingBox()).height;
  const handle = page.locator('[data-handle="pnlSouthOferte"]');
  const hb = await handle.boundingBox();
  const y0 = hb.y + hb.height / 2;
  await page.mouse.move(hb.x + hb.width / 2, y0);
  await page.mouse.down();
  await page.mouse.move(hb.x + hb.width / 2, y0 - 120, { steps: 5 });
  await Promise.all([answered(), page.mouse.up()]);
  const after = (await south.boundingBox()).height;
  check(Math.abs(after - before - 120) <= 2, `the panel grew by the drag (${before} -> ${after})`);
  await Promise.all([answered(), field('cbxAccesorii').check()]);
  await field('pnlAccesorii').waitFor({ state: 'visible' });

  step('reload and open 101 again: the cookie brings the panels back');
  await login();
  // The number is no editable cell: a click on it only selects the row.
  await Promise.all([answered(), list101().locator('.tabulator-cell[tabulator-field="Numar"]').click()]);
  await Promise.all([answered(), field('btnModifica').click()]);
  await page.locator('[data-page="editor"]').waitFor({ state: 'visible' });
  await grid('dbgOferte').first().waitFor();
  await field('pnlAccesorii').waitFor({ state: 'visible' });
  check(await field('cbxAccesorii').isChecked(), 'the accessories box stays ticked');
  const restored = (await south.boundingBox()).height;
  check(Math.abs(restored - after) <= 2, `the panel height is restored (${after} -> ${restored})`);
  await shot(page, 'editor-reload');
  same(errors, [], 'no script errors');
} finally {
  await browser.close();
}
console.log('ok');
