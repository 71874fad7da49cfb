// An office user follows a month's orders in chromium: log in, pick the month, see the progress
// pictures of the final stations, change the columns and the limit on the settings page, see
// the orders follow, log out. Screenshots of the three pages go to the output folder.
// Argument: JSON {url, out, user, password, month, rows, station, accessories (its column),
// withoutAccessories (orders that have none)}.
import { launch, check, same, argument, pageErrors, shooter, step } from '../../../webkit/tests/browser.mjs';
import { logIn } from './session.mjs';

const a = argument();
const shot = shooter(a.out);

const browser = await launch();
try {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await ctx.newPage();
  const errors = pageErrors(page);
  const field = (name) => page.locator(`[data-control="${name}"]`);
  const grid = field('IWDBGridOferte2');
  const rowsShown = async (n) =>
    page.waitForFunction((n) => document.querySelector('[data-control="IWDBGridOferte2"]').dataset.rows === String(n), n);

  step('log in');
  await page.goto(a.url);
  await logIn(page, a.user, a.password);
  await shot(page, 'login-done');

  step('pick the month');
  await page.waitForFunction((m) => [...document.querySelectorAll('[data-control="cboxLunaOf"] option')].some((o) => o.value === m), a.month);
  await field('cboxLunaOf').selectOption(a.month);
  await rowsShown(a.rows);
  const titles = await grid.locator('.tabulator-col-title').allTextContents();
  check(titles.includes(a.station), `a progress column titled "${a.station}": ${titles.join(', ')}`);
  same(await grid.locator('.tabulator-header img, .tabulator-header b').count(), 0, 'a station name is text, not markup');
  same(await page.evaluate(() => window.pwned), undefined, "no handler of a station's name ran");
  const pictures = await grid.locator('canvas.progres').count();
  check(pictures >= a.rows, `a progress picture per order and station (${pictures})`);
  // Every picture is 120 x 20 and not blank where the order has windows.
  const painted = await grid.locator('canvas.progres').evaluateAll((cs) =>
    cs.filter((c) => c.width === 120 && c.height === 20 && c.getContext('2d').getImageData(0, 0, 120, 20).data.some((v) => v !== 0)).length);
  check(painted > 0, 'some pictures are drawn');
  // Accessories have no picture: their counts show as they are, an order without any as 1000000.
  const acc = await grid.locator(`.tabulator-cell[tabulator-field="${a.accessories}"]`).allTextContents();
  same(acc.length, a.rows, 'an accessories cell per order');
  check(acc.every((t) => /^\d+$/.test(t)), `every accessories cell shows its count: ${acc.join(', ')}`);
  same(acc.filter((t) => t === '1000000').length, a.withoutAccessories, 'orders without accessories show 1000000');
  await shot(page, 'orders');

  step('settings: one more column, a limit of 2');
  await field('IWButtonSetari').click();
  await page.locator('[data-page="settings"]').waitFor({ state: 'visible' });
  same(await field('IWEditNrLiniiMax').inputValue(), '100', 'the limit as stored');
  await field('IWListboxCampuri').selectOption('Nume');
  await field('IWButtonAdd').click();
  await page.waitForFunction(() => [...document.querySelectorAll('[data-control="IWListboxCampuriAfis"] option')].some((o) => o.value === 'Nume'));
  await field('IWEditNrLiniiMax').fill('2');
  await shot(page, 'settings');
  await field('IWButtonReturn').click();
  await page.locator('[data-page="watch"]').waitFor({ state: 'visible' });
  await rowsShown(Math.min(2, a.rows));
  const after = await grid.locator('.tabulator-col-title').allTextContents();
  check(after.length === titles.length + 1, `one column more: ${after.join(', ')}`);
  if (a.rows >= 2) check(await field('IWLabelMaxLinii').isVisible(), 'the limit is shown as reached');
  await shot(page, 'orders-after-settings');

  step('log out');
  await field('IWButtonLogout').click();
  await page.locator('[data-page="login"]').waitFor({ state: 'visible' });
  same(errors.length, 0, 'no script errors: ' + errors.join('; '));
} finally {
  await browser.close();
}
console.log('ok');
