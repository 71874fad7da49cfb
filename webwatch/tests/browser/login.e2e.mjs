// An office user at the web watch's login page, in chromium: a wrong password keeps the page
// with its message, Enter in the password field logs in with the right one. Screenshots go to
// the output folder. Argument: JSON {url, out, user, password}.
import { launch, check, same, argument, pageErrors, shooter, step } from '../../../webkit/tests/browser.mjs';

const a = argument();
const shot = shooter(a.out);

const browser = await launch();
try {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await ctx.newPage();
  const errors = pageErrors(page);
  const login = page.locator('[data-page="login"]');
  const field = (name) => page.locator(`[data-control="${name}"]`);

  step('first visit');
  await page.goto(a.url);
  await login.waitFor({ state: 'visible' });
  same(await field('IWLabelUser').textContent(), 'User', 'the page speaks the default language');
  same(await field('iwcbxLimba').inputValue(), 'English', 'the language list shows the session language');

  step('wrong password');
  await field('IWEditUser').fill(a.user);
  await field('IWEditPassword').fill('not-' + a.password);
  await field('IWButtonLogin').click();
  await page.waitForFunction(() => document.querySelector('[data-control="IWLabelMesaj"]').textContent !== '');
  check(await login.isVisible(), 'a wrong password stays on the login page');
  await shot(page, 'login');

  step('Up in the password field goes back to the user');
  await field('IWEditPassword').press('ArrowUp');
  check(await field('IWEditUser').evaluate((e) => document.activeElement === e), 'the user field has the focus');

  step('right password with Enter');
  await field('IWEditUser').press('ArrowDown');
  await field('IWEditPassword').fill(a.password);
  await field('IWEditPassword').press('Enter');
  await page.locator('[data-page="watch"]').waitFor({ state: 'visible' });
  check(await login.isHidden(), 'the login page is gone');
  await shot(page, 'watch');
  same(errors.length, 0, 'no script errors: ' + errors.join('; '));
} finally {
  await browser.close();
}
console.log('ok');
