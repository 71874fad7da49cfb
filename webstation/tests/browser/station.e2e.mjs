// A worker at a web station, in chromium: the login page on a first visit, a configuration
// code, a badge typed by hand, an element and an unknown code at scanner speed, its print order
// at a fake print agent and the agent gone, LOGOFF, the idle log-off, and a browser the white list
// refuses. Screenshots go to the output folder.
// Argument: JSON {url, refusedUrl, out, conf, confName, badge, user, window, notFound, idleMs}.
import { launch, check, same, argument, pageErrors, shooter, step, scan } from '../../../webkit/tests/browser.mjs';

const a = argument();
const shot = shooter(a.out);

const browser = await launch();
try {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await ctx.newPage();
  // The print agent of this computer: it keeps what it receives, or hangs up while it is down.
  const agent = { orders: [], down: false, socket: null };
  await page.routeWebSocket('ws://localhost:56001/', (ws) => {
    if (agent.down) return ws.close();
    agent.socket = ws;
    ws.onMessage((m) => agent.orders.push(JSON.parse(m)));
  });
  const errors = pageErrors(page);
  // What the console would show: sockets opened, a favicon asked for, errors.
  const sockets = [];
  const favicons = [];
  const consoleErrors = [];
  page.on('websocket', (ws) => sockets.push(ws.url()));
  page.on('request', (r) => r.url().includes('favicon') && favicons.push(r.url()));
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  const login = page.locator('[data-page="login"]');
  const main = page.locator('[data-page="main"]');
  const field = (p, name) => p.locator(`[data-control="${name}"]`);

  step('first visit');
  await page.goto(a.url);
  await login.waitFor({ state: 'visible' });
  const cookies = await ctx.cookies();
  const ours = cookies.filter((c) => c.name.startsWith('ZROrvell_ClientSrv_'));
  same(ours.length, 8, 'the first visit writes all eight cookies');
  check(ours.every((c) => c.httpOnly && c.sameSite === 'Strict'), 'cookies are HttpOnly and SameSite=Strict');
  same(ours.find((c) => c.name === 'ZROrvell_ClientSrv_Theme').value, 'neptune', 'the default theme');
  check(await field(login, 'cbxFullScreen').isChecked(), '"Full screen" is checked on a first visit');
  same(await field(login, 'lblTema').textContent(), 'Theme', 'the page speaks the default language');
  await shot(page, 'login');

  step('configuration code');
  // A configuration scanned at scanner speed.
  await scan(page, a.conf);
  await page.waitForFunction((n) => document.querySelector('[data-page="login"] [data-control="cbxDenConfig"]').value === n, a.confName);
  same((await ctx.cookies()).find((c) => c.name === 'ZROrvell_ClientSrv_CodConfig').value, a.conf.slice(5), 'the configuration cookie');

  step('unknown badge');
  check(await page.evaluate(() => [...document.querySelectorAll('input[type="password"]')].every((i) => i.form !== null)), 'the badge box is inside a form');
  await scan(page, 'OP9999');
  await field(login, 'lblMesaj').waitFor({ state: 'visible' });
  same(await field(login, 'lblMesaj').textContent(), 'Unknown badge', 'a refused badge is named in the message');
  await shot(page, 'login-unknown-badge');

  step('badge by hand');
  // The badge typed by a person: slow keys, then Enter.
  await page.keyboard.type(a.badge, { delay: 150 });
  await page.keyboard.press('Enter');
  await main.waitFor({ state: 'visible' });
  check((await field(main, 'lblNumeUser').textContent()).includes(a.user), 'the operator is shown');
  same(await main.locator('.panel.leaf').count(), 4, 'the default layout has four views');
  await page.waitForTimeout(500);
  same(sockets, [], 'without a print agent set up the page calls none');
  same(favicons, [], 'no favicon is asked for');
  same(consoleErrors, [], 'the console shows no errors');

  step('element');
  // An element at scanner speed: accepted (green) and recorded.
  await scan(page, a.window);
  await page.waitForFunction(() => document.querySelector('[data-page="main"] [data-control="edtInput"]').style.backgroundColor === 'rgb(0, 255, 0)');
  check((await field(main, 'lblNrFerAzi').textContent()).length > 0, 'the reading counter is shown');
  await shot(page, 'main');

  step('print');
  await scan(page, 'PRINTDOC1');
  for (let i = 0; i < 100 && agent.orders.length === 0; ++i) await page.waitForTimeout(100);
  same(agent.orders.length, 1, 'the agent received one print order');
  const order = agent.orders[0];
  same([order.action, order.docIndex, order.PrnName], ['print', 0, ''], 'the order names document 1');
  check(order.NrBucatiTotal >= 1 && typeof order.doc === 'string' && typeof order.cdsTexteSup === 'string', 'the order carries its fields');

  step('agent gone');
  // The agent hangs up and stays down: the next order is not dropped unseen.
  agent.down = true;
  await agent.socket.close();
  await scan(page, 'PRINTDOC1');
  await page.locator('#zrMessage').waitFor({ state: 'visible' });
  check((await page.locator('#zrMessage p').textContent()).startsWith('Printer offline'), 'the page says the printer is offline');
  same(agent.orders.length, 1, 'nothing more reached the agent');
  await shot(page, 'printer-offline');
  await page.locator('#zrMessage button').click();
  await field(main, 'edtInput').focus();

  step('unknown code');
  await scan(page, a.notFound);
  const big = field(main, 'pnlMesajMare');
  await big.waitFor({ state: 'visible' });
  await page.waitForFunction(() => document.querySelector('[data-control="pnlMesajMare"]').textContent === 'Barcode not found!');
  await shot(page, 'message');

  step('LOGOFF');
  // LOGOFF ends the session: the page starts a new one on the login page.
  await scan(page, 'LOGOFF');
  await login.waitFor({ state: 'visible' });
  await page.waitForFunction(() => document.querySelector('[data-page="login"] [data-control="cbxDenConfig"]').options.length > 0);

  step('idle log-off');
  // Logged in again and left alone: the idle time-out brings the login page back.
  await scan(page, a.badge);
  await main.waitFor({ state: 'visible' });
  const t0 = Date.now();
  await login.waitFor({ state: 'visible', timeout: a.idleMs + 15000 });
  check(Date.now() - t0 >= a.idleMs - 500, 'not before the time-out');
  await shot(page, 'idle-logoff');
  same(errors, [], 'no script errors');

  step('white list');
  // A browser whose address the white list does not hold.
  const refused = await ctx.newPage();
  const r = await refused.goto(a.refusedUrl);
  same(r.status(), 403, 'the white list refuses');
  check((await refused.textContent('body')).includes('may not use'), 'the refusal is worded');
  await shot(refused, 'refused');
  console.log('station e2e passed');
} finally {
  await browser.close();
}
