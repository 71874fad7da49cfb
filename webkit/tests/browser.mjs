// What the browser tests share: Debian's chromium driven by npm playwright-core from the
// folder the setup script fills (ZR_NODE_MODULES).
import path from 'node:path';
import { pathToFileURL } from 'node:url';

export async function launch() {
  const modules = process.env.ZR_NODE_MODULES;
  if (!modules) throw new Error('ZR_NODE_MODULES is not set');
  const { chromium } = await import(pathToFileURL(path.join(modules, 'playwright-core', 'index.mjs')).href);
  // Tests run as root, where chromium's sandbox cannot start.
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
}

export function check(cond, what) {
  if (!cond) throw new Error('failed: ' + what);
}

export function same(actual, expected, what) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) throw new Error(`failed: ${what}: got ${a}, expected ${e}`);
}
