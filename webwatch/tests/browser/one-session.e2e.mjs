// One session per office user, in chromium: the same user logs in from a second browser; the
// first browser's next click brings it back to the login page, the second one works on.
// A screenshot of each browser at the end goes to the output folder.
// Argument: JSON {url, out, user, password}.
import { launch, check, argument, pageErrors, shooter, step } from '../../../webkit/tests/browser.mjs';
import { logIn } from './session.mjs';

const a = argument();
const shot = shooter(a.out);

const browser = await launch();
try {
  const open = async () => {
    const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await ctx.newPage();
    const errors = pageErrors(page);
    const field = (name) => page.locator(`[data-control="${name}"]`);
    await page.goto(a.url);
    await logIn(page, a.user, a.password);
    return { page, field, errors };
  };

  step('first browser');
  const first = await open();
  step('the same user in a second browser');
  const second = await open();

  step('the first browser is back at the login page');
  await first.field('IWButtonSetari').click();
  await first.page.locator('[data-page="login"]').waitFor({ state: 'visible' });
  check(await first.page.locator('[data-page="watch"]').isHidden(), 'the first session ended');

  step('the second browser works on');
  await second.field('IWButtonSetari').click();
  await second.page.locator('[data-page="settings"]').waitFor({ state: 'visible' });
  await shot(first.page, 'one-session-first');
  await shot(second.page, 'one-session-second');
  check(first.errors.length + second.errors.length === 0,
    'no script errors: ' + first.errors.concat(second.errors).join('; '));
} finally {
  await browser.close();
}
console.log('ok');
