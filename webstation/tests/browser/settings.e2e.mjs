// The administrator at a web station, in chromium: the settings page with the printers of a fake
// print agent in its choices, the layout editor splitting the screen and saving it, the station
// screen rebuilt from it; then an operator who is not the administrator posting a settings event
// by hand, which the server refuses. Screenshots go to the output folder.
// Argument: JSON {url, out, conf, admin, operator, printers: [names]}.
// Also a success sound uploaded in pieces, and a page posing as one refused.
import { launch, check, same, argument, pageErrors, shooter, step, scan } from '../../../webkit/tests/browser.mjs';

const a = argument();
const shot = shooter(a.out);

// The agent's printer list: UTF-16 little-endian names, one a line, as upper-case hex.
function hexList(names) {
  const text = names.join('\r\n');
  let out = '';
  for (let i = 0; i < text.length; ++i) {
    const c = text.charCodeAt(i);
    out += [c & 0xff, c >> 8].map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join('');
  }
  return out;
}

async function station(browser, badge, agentAsked) {
  const ctx = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  const page = await ctx.newPage();
  await page.routeWebSocket('ws://localhost:56001/', (ws) => {
    ws.onMessage((m) => {
      const j = JSON.parse(m);
      if (j.action !== 'GetSettings') return;
      agentAsked.count += 1;
      ws.send(JSON.stringify({ action: 'settings', PrnList: hexList(a.printers) }));
    });
  });
  const errors = pageErrors(page);
  // The page's session token, as every event carries it.
  const token = { value: '' };
  page.on('request', (r) => {
    const t = r.headers()['x-zr-session'];
    if (t) token.value = t;
  });
  await page.goto(a.url);
  await page.locator('[data-page="login"]').waitFor({ state: 'visible' });
  await scan(page, a.conf);
  await page.waitForFunction(() => document.querySelector('[data-page="login"] [data-control="cbxDenConfig"]').value !== '');
  await scan(page, badge);
  await page.locator('[data-page="main"]').waitFor({ state: 'visible' });
  return { ctx, page, errors, token };
}

const browser = await launch();
try {
  const asked = { count: 0 };
  step('administrator');
  const { page, errors } = await station(browser, a.admin, asked);
  const main = page.locator('[data-page="main"]');
  const settings = page.locator('[data-dialog="settings"]');
  const editor = page.locator('[data-dialog="editor"]');
  const field = (name) => page.locator(`[data-control="${name}"]`).first();

  step('settings page');
  await field('btnSetari').click();
  await settings.waitFor({ state: 'visible' });
  await page.locator('[data-control="stConfig"] .tabulator-row').first().waitFor();
  await shot(page, 'settings');

  step('success sound');
  // A WAV file larger than one piece of the upload.
  const wav = Buffer.alloc(100000);
  wav.write('RIFF', 0, 'latin1');
  wav.writeUInt32LE(wav.length - 8, 4);
  wav.write('WAVEfmt ', 8, 'latin1');
  await page.locator('[data-control="stFisier"]').setInputFiles({ name: 'gata.wav', mimeType: 'audio/wav', buffer: wav });
  await field('stUpload').click();
  await page.waitForFunction(() => document.querySelector('[data-show="FisierSunetOK"]').value === 'gata.wav');
  // A page is refused, whatever its name says.
  await page.locator('[data-control="stFisier"]').setInputFiles({ name: 'beep.wav', mimeType: 'audio/wav', buffer: Buffer.from('<html><script>alert(1)</script></html>') });
  await field('stUpload').click();
  await page.locator('#zrMessage').waitFor({ state: 'visible' });
  same(await page.locator('[data-show="FisierSunetOK"]').inputValue(), 'gata.wav', 'the stored sound stays');
  await page.locator('#zrMessage button').click();

  step('printers of the agent');
  await page.locator('[data-tab="local"]').click();
  await page.waitForFunction((n) => document.querySelector('[data-control="stDoc1Prn"]').options.length === n, a.printers.length + 1);
  for (let i = 1; i <= 5; ++i) {
    const opts = await field(`stDoc${i}Prn`).evaluate((s) => [...s.options].map((o) => o.value));
    same(opts, ['', ...a.printers], `document ${i} offers the agent's printers`);
  }
  check(asked.count >= 1, 'the page asked the agent for its printers');
  await field('stDoc1Prn').selectOption(a.printers[1]);
  await shot(page, 'settings-local');

  step('document margins');
  await page.locator('[data-tab="doc"]').click();
  await page.locator('[data-control="stPosturi"] .tabulator-row').first().waitFor();
  await page.locator('[data-control="stPosturi"] .tabulator-row').nth(1).click();
  await page.locator('.st-docs button[data-doc="3"]').click();
  await page.waitForFunction(() => document.querySelector('.st-docs button[data-doc="3"]').classList.contains('st-active'));
  await shot(page, 'settings-documents');

  step('layout editor');
  await page.locator('[data-tab="config"]').click();
  await field('stModificaForma').click();
  await editor.waitFor({ state: 'visible' });
  await page.locator('[data-control="efTree"] .tabulator-tableholder').waitFor();
  same(await page.locator('[data-control="efTree"] .tabulator-row').count(), 0, 'a layout this short is no layout: the tree is empty');
  await field('efSplit').click();
  await page.waitForFunction(() => document.querySelectorAll('[data-control="efTree"] .tabulator-row').length === 3);
  same(await page.locator('[data-control="pnlBaza"] .ef-leaf').count(), 2, 'the preview shows both halves');
  // The centre half shows the station table.
  await page.locator('[data-control="efTree"] .tabulator-row', { hasText: 'CenterPanel (3)' }).click();
  await page.locator('[data-control="efPanelType"]').waitFor({ state: 'visible' });
  await field('efPanelType').selectOption('4');
  await page.waitForFunction(() => {
    const leaf = document.querySelector('[data-control="pnlBaza"] .ef-leaf[data-id="3"]');
    return leaf && leaf.classList.contains('ef-selected') && leaf.textContent !== '---';
  });
  await shot(page, 'layout-editor');
  await field('efOK').click();
  await editor.waitFor({ state: 'hidden' });

  step('closing');
  await field('btnSetariInchide').click();
  await settings.waitFor({ state: 'hidden' });
  await page.waitForFunction(() => document.querySelectorAll('[data-page="main"] .panel.leaf').length === 2);
  const cookie = (await page.context().cookies()).find((c) => c.name === 'ZROrvell_ClientSrv_Doc1PrnName');
  same(cookie && decodeURIComponent(cookie.value), a.printers[1], 'the printer of document 1 is kept');
  await shot(page, 'main-after-settings');
  same(errors, [], 'no script errors');
  check(await main.isVisible(), 'the station screen is back');

  step('operator');
  const op = await station(browser, a.operator, asked);
  check(await op.page.locator('[data-control="btnSetari"]').isHidden(), 'the operator has no settings button');
  // A settings event posted by hand with the page's own session.
  const answer = await op.page.evaluate(async (t) => {
    const r = await fetch('/api/event', {
      method: 'POST',
      headers: { 'X-ZR-Session': t, 'Content-Type': 'application/json' },
      body: JSON.stringify({ event: 'edit', control: 'stConfig', params: { key: 'W1', field: 'Denumire', value: 'spart' } }),
    });
    return r.json();
  }, op.token.value);
  const types = (answer.actions || []).map((x) => x.type);
  same(types, ['message'], 'the server answers with its refusal only');
  await op.ctx.close();
  console.log('settings e2e passed');
} finally {
  await browser.close();
}
