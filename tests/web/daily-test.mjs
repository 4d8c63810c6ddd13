// Plays the daily run in headless Chromium against a real server: vontrel-server, on a fixed
// test day, serves the web edition under /play/; the page plays that server's daily run (its
// record keeps no server), the player stands still in the daily match until the hero falls, the
// run is sent and checked, the results show it, and the board page at / lists the entry with
// the score the page's history line gives.
//
//   node daily-test.mjs WEB-DIR SERVER
//
// WEB-DIR is the web build's folder (index.html, vontrel.js, …); SERVER the vontrel-server
// binary. Screenshots go to artifacts/. Exit status: 0 passed, 1 failed, 77 nothing to test.

import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [webArg, serverArg] = process.argv.slice(2);
const webDir = resolve(webArg ?? join(here, '..', '..', 'build-web', 'web'));
const serverBin = resolve(serverArg ?? join(here, '..', '..', 'build', 'bin', 'vontrel-server'));
const artifacts = join(here, 'artifacts');
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
const KEY = 'vontrel';
// The test day's seeds and tier (tier 0: a hero standing still falls within about half a minute).
const TEST_DAY = '4242,77,0';

if (!existsSync(join(webDir, 'index.html')) || !existsSync(serverBin)) {
  console.log(`daily test: nothing to test (${webDir}, ${serverBin})`);
  process.exit(77);
}
mkdirSync(artifacts, { recursive: true });

const failures = [];
function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures.push(what);
  return ok;
}

// The server in a folder of its own, marked as a test's so that it takes a fixed day.
const data = mkdtempSync(join(tmpdir(), 'vontrel-daily-'));
writeFileSync(join(data, 'test-only'), '');
const server = spawn(
  serverBin,
  ['--data', data, '--listen', '127.0.0.1:0', '--test-day', TEST_DAY, '--web', webDir, '--workers', '1'],
  { stdio: ['ignore', 'pipe', 'inherit'] },
);
const port = await new Promise((ok, fail) => {
  const lines = createInterface({ input: server.stdout });
  lines.on('line', (line) => {
    const m = /listening on [\d.]+:(\d+)/.exec(line);
    if (m) ok(Number(m[1]));
  });
  server.once('exit', (code) => fail(new Error(`vontrel-server ended (status ${code}) before it listened`)));
});
const base = `http://127.0.0.1:${port}`;
const api = async (path) => (await fetch(base + path)).json();

const { chromium } = await import('playwright-core');
const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-sync'],
});

let exitCode = 1;
try {
  const context = await browser.newContext({ viewport: { width: 960, height: 540 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console error: ${m.text()}`);
  });
  const state = () => page.evaluate(() => JSON.parse(window.Module.ccall('vontrel_dev_state', 'string', [], [])).state);
  const stored = (name) => page.evaluate((k) => localStorage.getItem(k), name ? `${KEY}.${name}` : KEY);

  const day = await api('/api/daily');
  await page.goto(`${base}/play/`);
  await page.waitForFunction(() => typeof window.Module?._vontrel_dev_state === 'function', null, { timeout: 90000 });
  await page.waitForTimeout(1500); // the day is fetched as the game starts
  await page.screenshot({ path: join(artifacts, 'daily-menu.png') });

  // The main menu's second row, with the arrows and Return; the match waits for the day.
  await page.keyboard.press('ArrowDown');
  let started = false;
  for (let i = 0; i < 20 && !started; ++i) {
    await page.keyboard.press('Enter');
    await page.waitForTimeout(500);
    started = (await state()) !== undefined;
  }
  check(started, "the Daily row starts the server's daily run");
  const record = (await stored()) ?? '';
  check(!record.includes('"server"'), 'the record keeps no server for a page a server served', record);

  // Standing still, the hero falls; the results send the run.
  const ended = await page
    .waitForFunction(() => JSON.parse(window.Module.ccall('vontrel_dev_state', 'string', [], [])).state === undefined, null, {
      timeout: 180000,
      polling: 500,
    })
    .then(() => true)
    .catch(() => false);
  check(ended, 'the daily match ends');
  const history = (await stored('history')) ?? '';
  const run = JSON.parse(history.trim().split('\n').pop() || '{}');
  check(run.result === 'dead' && run.seed === day.seed, "the page's history holds the daily run", history.slice(0, 200));

  // The server checks it; the board lists it.
  let board = { entries: [] };
  for (let i = 0; i < 120 && board.entries.length === 0; ++i) {
    await page.waitForTimeout(500);
    board = await api(`/api/board?date=${day.date}`);
  }
  const entry = board.entries[0];
  check(
    board.entries.length === 1 && entry.score === run.score && entry.wave === run.wave && entry.rank === 1,
    'the run is verified and ranked with the score the page played',
    JSON.stringify(board.entries),
  );
  await page.waitForTimeout(3000); // the results ask the server how the run stands
  await page.screenshot({ path: join(artifacts, 'daily-results.png') });

  // The board page shows the entry.
  const boardPage = await context.newPage();
  await boardPage.goto(`${base}/`);
  const listed = entry
    ? await boardPage
        .waitForFunction(
          ([name, score]) =>
            [...document.querySelectorAll('#entries tr')].some((tr) => tr.textContent.includes(name) && tr.textContent.includes(String(score))),
          [entry.name, entry.score],
          { timeout: 20000 },
        )
        .then(() => true)
        .catch(() => false)
    : false;
  await boardPage.screenshot({ path: join(artifacts, 'daily-board.png'), fullPage: true });
  check(listed, 'the board page lists the entry', entry ? `${entry.name}, ${entry.score}` : 'none');

  check(errors.length === 0, 'no page errors', errors.join(' | '));
  exitCode = failures.length ? 1 : 0;
  console.log(failures.length ? `${failures.length} check(s) failed` : 'all daily checks passed');
} catch (e) {
  console.log(`FAIL ${e.stack ?? e}`);
} finally {
  await browser.close();
  server.kill();
  await new Promise((ok) => (server.exitCode !== null ? ok() : server.once('exit', ok)));
  spawnSync('rm', ['-rf', data]);
}
process.exit(exitCode);
