// The station frames in chromium: a layout with documents, picture 1, the station table, the
// text, the tracking frame, the window code, Text 20 and the location; a scan fills each, "DOC2"
// shows the window's picture, "PRINTDOC1" reaches a fake print agent, a drawing click selects
// its window and Text 20 is typed and set. Screenshots of the screen and the tracking frame.
// Argument: JSON {url, out, badge, window}.
import { launch, check, same, argument, pageErrors, shooter, step, scan } from '../../../webkit/tests/browser.mjs';

const a = argument();
const shot = shooter(a.out);
const ctl = (name) => `[data-page="main"] [data-control="${name}"]`;

const browser = await launch();
let page = null;
try {
  const ctx = await browser.newContext({ viewport: { width: 1600, height: 1000 } });
  await ctx.addCookies([{ name: 'ZROrvell_ClientSrv_CodConfig', value: 'W1', url: a.url }]);
  page = await ctx.newPage();
  const agent = { orders: [] };
  await page.routeWebSocket('ws://localhost:56001/', (ws) => ws.onMessage((m) => agent.orders.push(JSON.parse(m))));
  const errors = pageErrors(page);

  step('login');
  await page.goto(a.url);
  await page.locator('[data-page="login"]').waitFor({ state: 'visible' });
  await scan(page, a.badge);
  await page.locator('[data-page="main"]').waitFor({ state: 'visible' });
  same(await page.locator('.frame').count(), 8, 'eight frames in the layout');
  same(await page.locator(ctl('FrameWndCode.btnOK')).textContent(), 'Save value', 'the frames speak the user\'s language');
  // The boxes report their sizes before the first code.
  await page.waitForTimeout(500);

  step('element');
  await scan(page, a.window);
  await page.waitForFunction(() => document.querySelector('[data-page="main"] [data-control="edtInput"]').style.backgroundColor === 'rgb(0, 255, 0)');
  await page.waitForFunction((s) => document.querySelector(s)?.naturalWidth > 0, ctl('FrameImg1.UniImage1'));
  check((await page.locator(ctl('FrameText.UniMemo1')).textContent()).length > 0, 'the text frame shows the element\'s texts');
  check((await page.locator(ctl('FrameModifText20.Memo1')).inputValue()).startsWith('T20:'), 'Text 20 shows the prefix');
  await page.locator(`${ctl('FrameTab.dbgTabel')} .tabulator-row`).first().waitFor();
  await page.locator(`${ctl('FrameUrmarire.dbgfOferte')} .tabulator-row`).first().waitFor();
  await page.waitForFunction((s) => [...document.querySelectorAll(s)].some((i) => i.naturalWidth > 0), `${ctl('FrameUrmarire.dbgDesenFer')} img`);
  same(await page.locator(`${ctl('FrameUrmarire.dbgDesenFer')} .drawing.selected`).count(), 1, 'the scanned window\'s drawing is selected');
  await page.locator(`${ctl('FrameUrmarire.dbgPosturiFer')} .tabulator-row`).first().waitFor();
  check(await page.locator(ctl('FrameWndCode.edtWndCode')).isVisible(), 'the window-code box is shown');
  check(await page.locator(ctl('FrameModifLocatie.Memo1')).isVisible(), 'the location editor is shown');
  same(await page.locator(`${ctl('FrameDocument')} button.pressed`).textContent(), '1', 'document 1 is chosen');
  await shot(page, 'frames');

  step('sort');
  // A title click orders the table on the server, which sends it again showing that order.
  const tab = page.locator(ctl('FrameTab.dbgTabel'));
  await tab.evaluate((e) => (e.zrGrid.table.zrOld = true));
  const title = tab.locator('.tabulator-col').last();
  const field = await title.getAttribute('tabulator-field');
  await title.locator('.tabulator-col-title-holder').click();
  await page.waitForFunction(
    ([s, f]) => {
      const e = document.querySelector(s);
      const col = e && e.querySelector(`.tabulator-col[tabulator-field="${f}"]`);
      return e.zrGrid && !e.zrGrid.table.zrOld && col && col.getAttribute('aria-sort') === 'ascending';
    },
    [ctl('FrameTab.dbgTabel'), field],
  );

  step('DOC2');
  await scan(page, 'DOC2');
  // Document 1 of the demo is a picture too: wait for the button, then for the picture.
  await page.waitForFunction((s) => document.querySelector(s)?.textContent === '2', `${ctl('FrameDocument')} button.pressed`);
  await page.waitForFunction((s) => document.querySelector(s)?.naturalWidth > 0, ctl('FrameDocument.UniImage1'));
  same(await page.locator(`${ctl('FrameDocument')} button.pressed`).textContent(), '2', 'button 2 is pressed');
  const box = await page.locator(ctl('FrameDocument.UniImage1')).boundingBox();
  const scroll = await page.locator(ctl('FrameDocument.UniScrollBox1')).boundingBox();
  check(Math.abs(box.width - (scroll.width - 20)) <= 1, 'the document fills the box less the scroll bar');
  await shot(page, 'frames-doc2');

  step('PRINTDOC1');
  await scan(page, 'PRINTDOC1');
  for (let i = 0; i < 100 && agent.orders.length === 0; ++i) await page.waitForTimeout(100);
  same(agent.orders.length, 1, 'the agent received the order');
  same([agent.orders[0].action, agent.orders[0].docIndex], ['print', 0], 'the order names document 1');
  check(typeof agent.orders[0].doc === 'string' && agent.orders[0].doc.length > 0, 'the order carries the document');
  same(Object.keys(agent.orders[0]), ['action', 'docIndex', 'NrBucatiTotal', 'PrnName', 'doc', 'cdsTexteSup'], 'the order keys come in the agent order');

  step('drawing click');
  const drawings = page.locator(`${ctl('FrameUrmarire.dbgDesenFer')} .drawing`);
  const last = (await drawings.count()) - 1;
  await drawings.nth(last).click();
  await page.waitForFunction((s) => document.querySelectorAll(s).length === 1, `${ctl('FrameUrmarire.dbgDesenFer')} .drawing.selected`);
  check(await drawings.nth(last).evaluate((d) => d.classList.contains('selected')), 'the clicked drawing is selected');
  await shot(page.locator(ctl('FrameUrmarire')), 'tracking');

  step('Text 20');
  // Typing into the memo does not reach the scanner's capture.
  const memo = page.locator(ctl('FrameModifText20.Memo1'));
  await memo.fill('');
  await memo.click();
  await page.keyboard.type('Vopsit special');
  same(await memo.inputValue(), 'Vopsit special', 'the memo keeps what was typed');
  await page.locator(ctl('FrameModifText20.btnOferta')).click();
  await page.waitForTimeout(300);
  check(!(await page.locator('#zrMessage').isVisible()), 'no error box');
  await page.locator(ctl('edtInput')).focus();
  same(errors, [], 'no script errors');
  console.log('frames e2e passed');
} catch (e) {
  // What the page showed when it stopped.
  if (page) await shot(page, 'failure').catch(() => {});
  throw e;
} finally {
  await browser.close();
}
