// The web station's pages at a small and a large screen: the station screen with its frames, the
// settings page's tabs and the layout editor. On each, a screenshot and the check that nothing
// lies off the screen or is cut.
// Argument: JSON {url, out, conf, admin, window}.
import { launch, check, argument, pageErrors, shooter, step, scan, layoutFaults } from '../../../webkit/tests/browser.mjs';

const a = argument();
const shot = shooter(a.out);

const browser = await launch();
const faults = [];
try {
  for (const [width, height] of [[1280, 800], [1920, 1080]]) {
    const size = `${width}x${height}`;
    const ctx = await browser.newContext({ viewport: { width, height } });
    const page = await ctx.newPage();
    const errors = pageErrors(page);
    const field = (name) => page.locator(`[data-control="${name}"]`).first();
    const look = async (what) => {
      await page.waitForTimeout(300);
      await shot(page, `${what}-${size}`);
      for (const f of await layoutFaults(page)) faults.push(`${size} ${what}: ${f}`);
    };

    step(`${size} login`);
    await page.goto(a.url);
    await page.locator('[data-page="login"]').waitFor({ state: 'visible' });
    await look('login');
    await scan(page, a.conf);
    await page.waitForFunction(() => document.querySelector('[data-page="login"] [data-control="cbxDenConfig"]').value !== '');
    await scan(page, a.admin);
    await page.locator('[data-page="main"]').waitFor({ state: 'visible' });

    step(`${size} station screen`);
    await scan(page, a.window);
    await page.locator('[data-page="main"] .frame').first().waitFor();
    await page.waitForTimeout(1000);
    await look('station');

    step(`${size} settings`);
    await field('btnSetari').click();
    await page.locator('[data-dialog="settings"]').waitFor({ state: 'visible' });
    await page.locator('[data-control="stConfig"] .tabulator-row').first().waitFor();
    for (const tab of ['config', 'doc', 'local', 'server', 'info']) {
      await page.locator(`[data-tab="${tab}"]`).click();
      await look(`settings-${tab}`);
    }

    step(`${size} layout editor`);
    await page.locator('[data-tab="config"]').click();
    await field('stModificaForma').click();
    await page.locator('[data-dialog="editor"]').waitFor({ state: 'visible' });
    await look('editor');
    await field('efAnuleaza').click();
    await page.locator('[data-dialog="editor"]').waitFor({ state: 'hidden' });
    check(errors.length === 0, `no script errors at ${size}: ${errors.join('; ')}`);
    await ctx.close();
  }
  check(faults.length === 0, `everything on the screen and whole:\n${faults.join('\n')}`);
} finally {
  await browser.close();
}
console.log('layout e2e passed');
