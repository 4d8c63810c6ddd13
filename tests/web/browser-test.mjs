// Plays the browser build in headless Chromium: the picture appears, keys reach the game, the
// save record goes to localStorage and comes back after a reload, and replays play the same in
// the browser as on the desktop, both ways.
//
//   node browser-test.mjs [WEB-DIR] [--measure] [--profile] [--desktop=VONTREL] [--replays=DIR]
//
// WEB-DIR holds index.html, vontrel.js, vontrel.wasm and vontrel.data (default: build-web/web).
// Every run prints the game's CPU time per frame (median and 95th percentile) on the main menu
// and in a busy match (wave 9 played by the auto-player through the page's development hook);
// the figures are for reading, never a reason to fail. --measure also prints the renderer's
// main-thread time and the download sizes; --profile writes a CPU profile of the busy match to
// artifacts/busy-match.cpuprofile and prints the functions that take the most time (names need
// a build linked with --profiling-funcs). Screenshots go to artifacts/. Exit status: 0 passed,
// 1 failed, 77 no browser build to test.
//
// Every replay in DIR (default: tests/replays) is verified inside the page through its development
// hook and by the desktop build VONTREL (default: build/bin/vontrel, or $VONTREL_DESKTOP) with
// VONTREL_CHECKSUMS=1: both must print the same summary lines and checksums, and the summary
// lines must be those in <name>.txt beside it when there is one. A match played in
// the page is kept in local storage and must verify on the desktop with the same checksums.

import { spawn, spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const measure = args.includes('--measure');
const profile = args.includes('--profile');
const option = (name) => args.find((a) => a.startsWith(`--${name}=`))?.slice(name.length + 3);
const root = join(here, '..', '..');
const webDir = resolve(args.find((a) => !a.startsWith('--')) ?? join(root, 'build-web', 'web'));
const desktop = resolve(option('desktop') ?? process.env.VONTREL_DESKTOP ?? join(root, 'build', 'bin', 'vontrel'));
const replayDir = resolve(option('replays') ?? join(root, 'tests', 'replays'));
const artifacts = join(here, 'artifacts');
const chromiumPath = process.env.CHROMIUM ?? '/usr/bin/chromium';
// The package for game sites (scripts/web-package.sh), played from a sub-path of the server.
const packageZip = option('package') ?? readdirSync(join(webDir, '..')).filter((f) => /^vontrel-web-.*\.zip$/.test(f)).map((f) => join(webDir, '..', f))[0];
const SUB_PATH = '/games/vontrel/';
const shots = process.env.VONTREL_SHOTS ?? join(artifacts, 'shots');

const FILES = ['index.html', 'vontrel.js', 'vontrel.wasm', 'vontrel.data', 'vontrel-cjk.js', 'vontrel-cjk.data', 'vontrel-menu.js', 'vontrel-menu.data', 'vontrel-late.js', 'vontrel-late.data'];
const KEY = 'vontrel';
// The record after its first five keys while every other option keeps its default.
const DEFAULT_OPTIONS =
  ', "shake": "full", "flashes": "full", "auto_attack": false, "scaling": "fit", "keys": {"up": ["W", "Up"], ' +
  '"down": ["S", "Down"], "left": ["A", "Left"], "right": ["D", "Right"], "attack": ["Space", "J"], ' +
  '"next_weapon": ["Q", "Tab"], "previous_weapon": [], "slot_1": ["1"], "slot_2": ["2"], "slot_3": ["3"], ' +
  '"pause": ["P"]}, "mute": false, "tier_won": -1, "game_speed": 100, "damage_numbers": "off", "own_effects": 100, "threat_colour": "standard"}';
const DEFAULT_RECORD = '{"best": 0, "music": 0.5, "sounds": 0.7, "lang": "ru", "fullscreen": false' + DEFAULT_OPTIONS;

for (const f of FILES) {
  if (!existsSync(join(webDir, f))) {
    console.log(`SKIP: ${join(webDir, f)} is missing; build it with scripts/web-build.sh`);
    process.exit(77);
  }
}
if (!existsSync(chromiumPath)) {
  console.error(`FAIL: no Chromium at ${chromiumPath} (apt-get install chromium, or set CHROMIUM)`);
  process.exit(1);
}
mkdirSync(artifacts, { recursive: true });
mkdirSync(shots, { recursive: true });
const { chromium } = await import('playwright-core');
const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// ---- a static server for the build directory -------------------------------------------------

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// The unpacked package, served under SUB_PATH as a game site would.
let packageDir = null;
if (packageZip && existsSync(packageZip)) {
  packageDir = join(artifacts, 'package');
  spawnSync('rm', ['-rf', packageDir]);
  mkdirSync(packageDir, { recursive: true });
  const unzip = spawnSync('unzip', ['-q', packageZip, '-d', packageDir]);
  if (unzip.status !== 0) packageDir = null;
}
// Compressed the way game hosts send them, once per file.
const gzipped = new Map();
const server = createServer((req, res) => {
  const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  let dir = webDir;
  let rest = path;
  if (path.startsWith(SUB_PATH) && packageDir) {
    dir = packageDir;
    rest = path.slice(SUB_PATH.length - 1);
  }
  const file = normalize(join(dir, rest === '/' ? 'index.html' : rest));
  if (!file.startsWith(dir + sep) || !existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  const headers = { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream', 'Cache-Control': 'no-store' };
  let body = readFileSync(file);
  if (/\bgzip\b/.test(req.headers['accept-encoding'] ?? '')) {
    const key = `${file}:${body.length}`;
    if (!gzipped.has(key)) gzipped.set(key, gzipSync(body, { level: 9 }));
    body = gzipped.get(key);
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = body.length;
  res.writeHead(200, headers);
  res.end(body);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/`;

// ---- checks -------------------------------------------------------------------------------------

const failures = [];
// How long a screen that opens in play waits before it takes a choice, with room to spare.
const SETTLE_MS = 600;

function check(ok, what, detail = '') {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures.push(what);
  return ok;
}

// Times every animation-frame callback: the game's main loop runs one iteration in each.
function frameMeter() {
  // ticks[n]: the frames in which the match ran n ticks (the play screen's only).
  const meter = { count: 0, busy: 0, times: [], ticks: [0, 0, 0, 0] };
  window.__frames = meter;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) =>
    raf((t) => {
      const start = performance.now();
      try {
        cb(t);
      } finally {
        const spent = performance.now() - start;
        meter.count += 1;
        meter.busy += spent;
        const ran = window.Module?._vontrel_dev_frame_ticks?.() ?? -1;
        if (ran >= 0 && ran < meter.ticks.length) meter.ticks[ran] += 1;
        if (meter.times.length < 100000) meter.times.push(spent);
      }
    });
}

// A Chromium of the test's own over the DevTools pipe, one page in one window, with nothing
// emulating focus: bringing another tab to the front really hides the page.
async function hideableTab() {
  const profileDir = mkdtempSync(join(tmpdir(), 'vontrel-hide-'));
  const proc = spawn(chromiumPath, ['--headless', ...CHROMIUM_ARGS, '--remote-debugging-pipe', `--user-data-dir=${profileDir}`,
    '--autoplay-policy=no-user-gesture-required', '--window-size=960,540', 'about:blank'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  const [toBrowser, fromBrowser] = [proc.stdio[3], proc.stdio[4]];
  let next = 0;
  let buffered = '';
  const pending = new Map();
  fromBrowser.on('data', (chunk) => {
    buffered += chunk.toString('utf8');
    let end;
    while ((end = buffered.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
      if (message.id !== undefined && pending.has(message.id)) {
        const { ok, fail, method } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) fail(new Error(`${method}: ${message.error.message}`));
        else ok(message.result);
      }
    }
  });
  const send = (method, params = {}, sessionId = undefined) =>
    new Promise((ok, fail) => {
      const id = ++next;
      pending.set(id, { ok, fail, method });
      toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    });
  const close = () => {
    proc.kill();
    proc.once('exit', () => spawnSync('rm', ['-rf', profileDir]));
  };
  try {
    let pageId;
    for (let i = 0; i < 100 && !pageId; ++i) {
      pageId = (await send('Target.getTargets')).targetInfos.find((t) => t.type === 'page')?.targetId;
      if (!pageId) await new Promise((ok) => setTimeout(ok, 50));
    }
    const { sessionId } = await send('Target.attachToTarget', { targetId: pageId, flatten: true });
    const on = (method, params) => send(method, params, sessionId);
    await on('Page.enable');
    await on('Page.addScriptToEvaluateOnNewDocument', {
      source: `(${frameMeter})(); window.__errors = []; window.addEventListener('error', (e) => window.__errors.push(e.message));`,
    });
    const evaluate = async (expression) => {
      const { result, exceptionDetails } = await on('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
      if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
      return result.value;
    };
    return {
      close,
      eval: evaluate,
      navigate: (to) => on('Page.navigate', { url: to }),
      async until(expression, timeout = 60000) {
        const deadline = Date.now() + timeout;
        for (;;) {
          if (await evaluate(`(() => { try { return !!(${expression}); } catch { return false; } })()`)) return;
          if (Date.now() > deadline) throw new Error(`timed out waiting for ${expression}`);
          await new Promise((ok) => setTimeout(ok, 50));
        }
      },
      async key(key, code, keyCode) {
        for (const type of ['keyDown', 'keyUp'])
          await on('Input.dispatchKeyEvent', { type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode });
      },
      // Opens a blank tab in front of the page, in the same window; returns it.
      async frontTab() {
        const { targetId } = await send('Target.createTarget', { url: 'about:blank', newWindow: false, background: false });
        await send('Target.activateTarget', { targetId });
        const deadline = Date.now() + 10000;
        while ((await evaluate('document.visibilityState')) !== 'hidden' && Date.now() < deadline)
          await new Promise((ok) => setTimeout(ok, 50));
        return targetId;
      },
      // Brings the page to the front again and closes the tab that covered it.
      async activate(other) {
        await send('Target.activateTarget', { targetId: pageId });
        await send('Target.closeTarget', { targetId: other });
      },
    };
  } catch (e) {
    close();
    throw e;
  }
}

const browser = await chromium.launch({
  executablePath: chromiumPath,
  headless: true,
  args: CHROMIUM_ARGS,
});

let exitCode = 1;
try {
  // At 960x540 the canvas is shown one to one, so screenshots hold the game's exact pixels. A
  // first start without a record speaks the page's language: Russian here, as the checks expect.
  const context = await browser.newContext({ viewport: { width: 960, height: 540 }, locale: 'ru-RU' });
  await context.addInitScript(frameMeter);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console error: ${m.text()}`);
  });

  const frames = () => page.evaluate(() => window.__frames.count);
  async function waitFrames(n) {
    const target = (await frames()) + n;
    await page.waitForFunction((t) => window.__frames.count >= t, target, { timeout: 30000 });
  }
  // The main loop's time per animation frame over `ms` of the page running as it is.
  async function frameFigures(label, ms) {
    await page.evaluate(() => {
      Object.assign(window.__frames, { count: 0, busy: 0, times: [], ticks: [0, 0, 0, 0] });
    });
    await page.waitForTimeout(ms);
    const m = await page.evaluate(() => window.__frames);
    // Frame pacing at the display's own rate: the share of frames that ran 0, 1, 2 or 3 ticks.
    const played = m.ticks.reduce((a, b) => a + b, 0);
    if (played > 0) {
      const shares = m.ticks.map((n, k) => `${k}: ${((100 * n) / played).toFixed(1)} %`).join(', ');
      const perFrame = m.ticks.reduce((sum, n, k) => sum + n * k, 0) / played;
      console.log(
        `pacing ${label}: ${(m.count / (ms / 1000)).toFixed(1)} frames/s, ${perFrame.toFixed(3)} ticks per frame; ` +
          `frames with ${shares}`,
      );
    }
    const sorted = [...m.times].sort((a, b) => a - b);
    const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))] ?? 0;
    const figures = { count: m.count, mean: m.count ? m.busy / m.count : 0, median: at(0.5), p95: at(0.95) };
    console.log(
      `frame ${label}: median ${figures.median.toFixed(2)} ms, 95th percentile ${figures.p95.toFixed(2)} ms ` +
        `(${figures.count} frames in ${ms / 1000} s)`,
    );
    return figures;
  }
  async function start() {
    await page.waitForFunction(() => window.__frames && window.__frames.count >= 30, null, { timeout: 90000 });
  }
  const stored = () => page.evaluate((k) => localStorage.getItem(k), KEY);
  async function storedAfter(action) {
    await action();
    await waitFrames(3);
    return stored();
  }

  // Reads the canvas as the user sees it, from a screenshot of the one-to-one page.
  async function picture(name) {
    const png = await page.locator('#canvas').screenshot({ path: join(artifacts, `${name}.png`) });
    return page.evaluate(async (b64) => {
      const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const c = new OffscreenCanvas(960, 540);
      const g = c.getContext('2d');
      g.drawImage(bitmap, 0, 0);
      return Array.from(g.getImageData(0, 0, 960, 540).data);
    }, png.toString('base64'));
  }
  const pixel = (rgba, x, y) => rgba.slice((y * 960 + x) * 4, (y * 960 + x) * 4 + 3);
  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  // The main menu's rows are panels 300 wide, 40 apart, centred on (480, 364); the first is
  // selected. Five rows fill 264..456; a sixth (quit, desktop only) would shift them up.
  const ACTIVE_ROW = [86, 58, 52];
  const ROW = [44, 32, 40];
  const rowFill = (rgba, i) => pixel(rgba, 345, 274 + 40 * i);
  function checkMainMenu(rgba, what) {
    const fills = [0, 1, 2, 3, 4, 5].map((i) => rowFill(rgba, i));
    check(
      same(fills[0], ACTIVE_ROW) && same(fills[1], ROW) && same(fills[2], ROW) && same(fills[3], ROW) && same(fills[4], ROW) && !same(fills[5], ROW),
      `${what} is drawn with five rows`,
      fills.map((f) => f.join(',')).join(' / '),
    );
  }
  // The labels of the menu rows, as drawn.
  function rowLabels(rgba) {
    const out = [];
    for (let i = 0; i < 3; ++i)
      for (let y = 268 + 40 * i; y < 292 + 40 * i; ++y) for (let x = 360; x < 600; ++x) out.push(...pixel(rgba, x, y));
    return out;
  }
  function meanBrightness(rgba) {
    let sum = 0, n = 0;
    for (let y = 0; y < 540; y += 4) for (let x = 0; x < 960; x += 4) { const p = pixel(rgba, x, y); sum += p[0] + p[1] + p[2]; ++n; }
    return sum / n / 3;
  }
  function distinctColours(rgba) {
    const seen = new Set();
    for (let y = 0; y < 540; y += 5) for (let x = 0; x < 960; x += 5) seen.add(pixel(rgba, x, y).join(','));
    return seen.size;
  }
  // 1. The page loads, the game starts and draws the arena behind its screens.
  await page.goto(url);
  await start();
  check(
    (await page.locator('#status').textContent()) === '',
    'loading line gone once the game runs',
  );
  await page.setViewportSize({ width: 1280, height: 720 });
  const box = await page.locator('#canvas').boundingBox();
  check(
    Math.abs(box.width - 1280) < 1 && Math.abs(box.height - 720) < 1,
    'canvas scaled to the 1280x720 window',
    `${box.width}x${box.height}`,
  );
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(size[0] === 960 && size[1] === 540, 'drawing surface 960x540', size.join('x'));
  check(
    (await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).imageRendering)) === 'pixelated',
    'pixels scaled without smoothing',
  );
  await page.setViewportSize({ width: 1000, height: 800 });
  const narrow = await page.locator('#canvas').boundingBox();
  check(Math.abs(narrow.width - 1000) < 1 && Math.abs(narrow.height - 562.5) < 1, 'aspect ratio kept in a tall window', `${narrow.width}x${narrow.height}`);
  await page.setViewportSize({ width: 960, height: 540 });
  await waitFrames(2);

  const first = await picture('menu-ru');
  const colours = distinctColours(first);
  check(colours >= 8, "the game's picture is drawn", `${colours} distinct colours sampled`);
  checkMainMenu(first, 'the main menu');
  check((await stored()) === null, 'nothing stored before the first change');

  // 2. F11 writes the record (and nothing else happens in the browser).
  const afterF11 = await storedAfter(() => page.keyboard.press('F11'));
  check(afterF11 === DEFAULT_RECORD, 'F11 writes the default record', String(afterF11));

  // 3. A record changed in storage is read after a reload: F11 rewrites it keeping the stored
  //    values, mending the unusable ones and dropping unknown keys.
  await page.evaluate((k) => localStorage.setItem(k, '{"lang":"en","best":1234,"music":0.2,"sounds":7,"extra":[1,2]}'), KEY);
  await page.reload();
  await start();
  const reloaded = await picture('reloaded');
  check(distinctColours(reloaded) >= 8, 'the picture is drawn again after the reload', `${distinctColours(reloaded)} distinct colours sampled`);
  const rewritten = await storedAfter(() => page.keyboard.press('F11'));
  check(
    rewritten === '{"best": 1234, "music": 0.2, "sounds": 0.7, "lang": "en", "fullscreen": false' + DEFAULT_OPTIONS,
    'stored record read back across the reload',
    String(rewritten),
  );

  // 4. The menu was built in the stored language, so its labels differ from the first ones.
  const english = await picture('menu-en');
  checkMainMenu(english, 'the main menu after the reload');
  check(!same(rowLabels(english), rowLabels(first)), 'the menu speaks the stored language');

  // 5. The settings screen: a volume step and a language change, each stored at once; after a
  //    reload the menu is in the chosen language again and the volume goes on from the stored one.
  for (const k of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter']) await page.keyboard.press(k);
  await waitFrames(3);
  await page.keyboard.press('ArrowRight');
  await waitFrames(3);
  // The language row steps back from English to Russian, the first of the languages.
  for (const k of ['ArrowDown', 'ArrowDown', 'ArrowLeft']) await page.keyboard.press(k);
  await waitFrames(3);
  await picture('settings-ru');
  const changed = await stored();
  check(
    changed === '{"best": 1234, "music": 0.3, "sounds": 0.7, "lang": "ru", "fullscreen": false' + DEFAULT_OPTIONS,
    'volume and language stored as they change',
    String(changed),
  );
  await page.reload();
  await start();
  const russian = await picture('menu-ru-again');
  checkMainMenu(russian, 'the main menu after the second reload');
  check(same(rowLabels(russian), rowLabels(first)), 'the stored language relabels the menu');
  for (const k of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'ArrowRight']) await page.keyboard.press(k);
  await waitFrames(3);
  const again = JSON.parse(await stored());
  check(again.music === 0.4, 'the volume goes on from the stored one', String(again.music));
  await page.keyboard.press('Escape');
  await waitFrames(3);
  // The drifting, dimmed arena behind the menu costs the same every frame.
  await frameFigures('main menu', 3000);

  // 6. The accessibility page and the keys screen in the page. Whole pixels show the picture at
  //    whole multiples, centred; the attack moves from Space to K, K strikes in a match and
  //    Space no longer does; after a reload K is still bound and still strikes.
  const go = async (...keys) => {
    for (const k of keys) await page.keyboard.press(k);
    await waitFrames(3);
  };
  const cooldown = () => page.evaluate(() => window.Module._vontrel_dev_hero_cooldown());
  // Holds `key` for a few frames in a match whose hero is ready to strike; true when it struck.
  async function strikes(key) {
    await page.waitForFunction(() => window.Module._vontrel_dev_hero_cooldown() === 0, null, { timeout: 10000 });
    await page.keyboard.down(key);
    await waitFrames(4);
    await page.keyboard.up(key);
    return (await cooldown()) > 0;
  }
  await go('ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter'); // settings
  await go('ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter'); // accessibility, the fourth row here
  await picture('accessibility-ru');
  await go('ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowRight'); // scaling: whole pixels
  check(JSON.parse(await stored()).scaling === 'whole', 'whole pixels stored');
  for (const [w, h, k] of [[1280, 720, 1], [1920, 1080, 2], [2000, 1200, 2], [900, 500, 0]]) {
    await page.setViewportSize({ width: w, height: h });
    await waitFrames(2);
    const b = await page.locator('#canvas').boundingBox();
    const expected = k > 0 ? [960 * k, 540 * k] : [Math.min(w, (h * 16) / 9), Math.min(h, (w * 9) / 16)];
    check(
      Math.abs(b.width - expected[0]) < 0.5 && Math.abs(b.height - expected[1]) < 0.5 &&
        Math.abs(b.x - (w - b.width) / 2) < 0.5 && Math.abs(b.y - (h - b.height) / 2) < 0.5,
      `whole pixels in a ${w}x${h} window`,
      `${b.width}x${b.height} at ${b.x},${b.y}`,
    );
  }
  await go('ArrowLeft'); // back to fit
  await page.setViewportSize({ width: 1280, height: 720 });
  await waitFrames(2);
  const fitBox = await page.locator('#canvas').boundingBox();
  check(Math.abs(fitBox.width - 1280) < 0.5, 'fit fills the window again', `${fitBox.width}x${fitBox.height}`);
  await page.setViewportSize({ width: 960, height: 540 });
  await go('ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter'); // the keys screen, past speed, numbers, effects and threat colour
  await go('ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter'); // the attack's first slot waits
  await go('k');
  await picture('keys-ru');
  const rebound = JSON.parse(await stored());
  check(JSON.stringify(rebound.keys.attack) === '["K","J"]', 'the attack rebound to K and stored', JSON.stringify(rebound.keys));
  await go('Escape', 'Escape', 'Escape', 'Enter'); // keys, accessibility, settings; then play
  await waitFrames(20);
  check(!(await strikes(' ')), 'Space no longer strikes');
  check(await strikes('k'), 'K strikes');
  await page.reload();
  await start();
  check(JSON.stringify(JSON.parse(await stored()).keys.attack) === '["K","J"]', 'K still bound after a reload');
  await go('Enter');
  await waitFrames(20);
  check(await strikes('k'), 'K strikes after the reload');
  check(!(await strikes(' ')), 'Space still does not');
  await page.reload();
  await start();

  // 7. A click on the play row starts a match: the arena undimmed, the hero's hearts.
  const menu = await picture('menu-before-play');
  checkMainMenu(menu, 'the main menu before the match');
  await page.mouse.click(480, 280);
  await waitFrames(20);
  const match = await picture('match');
  const hearts = [];
  for (let y = 12; y < 40; ++y) for (let x = 12; x < 120; ++x) { const p = pixel(match, x, y); if (p[0] > 180 && p[1] < 90) hearts.push(p); }
  check(hearts.length > 50, "the hero's hearts are shown", `${hearts.length} red pixels`);
  check(!same(rowFill(match, 0), ACTIVE_ROW), 'the menu is gone');
  const lighter = meanBrightness(match) / meanBrightness(menu);
  check(lighter > 1.3, 'the arena is shown undimmed', `${lighter.toFixed(2)} times as bright`);

  // 7a. A desktop without touch never shows the touch controls: the attack button's blade is
  //     not drawn where it would be.
  const gameState = (p = page) => p.evaluate(() => JSON.parse(window.Module.ccall('vontrel_dev_state', 'string', [], [])));
  const BLADE = [[840, 392], [840, 400], [840, 408], [840, 416]];
  const bladeDrawn = (rgba) => BLADE.every(([x, y]) => pixel(rgba, x, y).every((v) => v >= 130));
  check(!(await gameState()).touch && !bladeDrawn(match), 'no touch control on a desktop without touch');

  // 7b. A hidden page pauses the match: another tab brought to the front hides it as a player's
  //     browser does. Playwright keeps every page it drives visible (its focus emulation holds
  //     them shown), so this runs in a Chromium of its own driven over the DevTools pipe.
  {
    // This page's match waits in its pause menu meanwhile: left running, its idle hero would die
    // and end the match with a run in the history.
    await page.keyboard.press('Escape');
    await waitFrames(3);
    const tab = await hideableTab();
    try {
      const state = () => tab.eval("JSON.parse(Module.ccall('vontrel_dev_state', 'string', [], []))");
      const audio = () => tab.eval("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'");
      const counted = () => tab.eval('window.__frames.count');
      await tab.navigate(url);
      await tab.until('window.__frames && window.__frames.count >= 30 && !!window.Module.ccall');
      await tab.key('Enter', 'Enter', 13);
      await tab.until("JSON.parse(Module.ccall('vontrel_dev_state', 'string', [], [])).state === 'fight'");
      await tab.until(`window.__frames.count >= ${(await counted()) + 20}`);
      const before = await state();
      const soundBefore = await audio();
      const other = await tab.frontTab();
      const hidden = await tab.eval('document.visibilityState');
      const framesHidden = await counted();
      const whileHidden = await state();
      await new Promise((ok) => setTimeout(ok, 1500));
      const frameGap = (await counted()) - framesHidden;
      const later = await state();
      const soundHidden = await audio();
      await tab.activate(other);
      await tab.until("document.visibilityState === 'visible'");
      await tab.until(`window.__frames.count >= ${(await counted()) + 10}`);
      const after = await state();
      check(hidden === 'hidden', 'another tab in front hides the page', hidden);
      check(!before.paused && soundBefore === 'running', 'the match plays with sound before', `paused ${before.paused}, sound ${soundBefore}`);
      check(soundHidden === 'suspended', 'the sound stops while the page is hidden', soundHidden);
      check(
        frameGap === 0 && later.time === whileHidden.time,
        'nothing advances while hidden',
        `${frameGap} frames, match time ${whileHidden.time.toFixed(3)} -> ${later.time.toFixed(3)} s over 1.5 s hidden`,
      );
      check(
        after.paused && after.time - whileHidden.time < 0.1,
        'shown again, the match is paused without catching up',
        `paused ${after.paused}, match time ${whileHidden.time.toFixed(3)} when hidden -> ${after.time.toFixed(3)} s`,
      );
      await tab.until(`window.__frames.count >= ${(await counted()) + 20}`);
      const waited = await state();
      check(waited.paused && waited.time === after.time, 'the pause menu waits for the player', `paused ${waited.paused}, time ${waited.time}`);
      check((await audio()) === 'running', 'the sound comes back with the page', await audio());
      const errs = await tab.eval('window.__errors.join(" | ")');
      check(errs === '', 'no page errors in the hidden-page tab', errs);
    } finally {
      tab.close();
    }
  }

  // 7c. M mutes and the page's button shows it; the mute survives a reload and the button
  //     unmutes; the volumes stay as they were.
  {
    await page.keyboard.press('m');
    await waitFrames(3);
    const muted = JSON.parse(await stored());
    check(muted.mute === true && (await gameState()).mute, 'M mutes and the record keeps it', String(await stored()));
    check((await page.getAttribute('#mute', 'aria-pressed')) === 'true', "the page's mute button shows the mute");
    await page.screenshot({ path: join(shots, 'page-buttons-muted.png') });
    await page.reload();
    await start();
    check((await gameState()).mute && (await page.getAttribute('#mute', 'aria-pressed')) === 'true', 'the mute survives a reload');
    await page.click('#mute');
    await waitFrames(3);
    const unmuted = JSON.parse(await stored());
    check(unmuted.mute === false && unmuted.music === muted.music && !(await gameState()).mute, "the page's button unmutes, the volumes untouched");
    await page.screenshot({ path: join(shots, 'page-buttons.png') });
    const fs = await page.evaluate(async () => {
      document.getElementById('fullscreen').click();
      await new Promise((ok) => setTimeout(ok, 500));
      return !!document.fullscreenElement;
    });
    // Headless Chromium may refuse fullscreen without a real user gesture; the record never changes.
    check(JSON.parse(await stored()).fullscreen === false, "the fullscreen button leaves the record's fullscreen alone", `fullscreen entered: ${fs}`);
    await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
  }

  // 8. A busy match through the development hook: wave 9 played by the auto-player with 30 of
  //    its foes on the field at once, the ambient draws seeded so the field repeats; its frame
  //    figures are printed for CI to keep. The wave's banner goes first.
  await page.evaluate(() => window.Module._vontrel_dev_match(9, 1, 30));
  await waitFrames(2);
  const crowd = await page.evaluate(() => [window.Module._vontrel_dev_foes_alive(), window.Module._vontrel_dev_foes_left()]);
  check(crowd[0] >= 30 && crowd[1] > crowd[0], 'the development hook starts a busy wave 9', `${crowd[0]} foes on the field, ${crowd[1]} to beat`);
  await page.waitForTimeout(2000);
  const cdp = await context.newCDPSession(page);
  const metric = async (name) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  if (measure) await cdp.send('Performance.enable');
  if (profile) {
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
    await cdp.send('Profiler.start');
  }
  const task0 = measure ? await metric('TaskDuration') : 0;
  const fight = await frameFigures('busy match', 5000);
  const foes = await page.evaluate(() => [window.Module._vontrel_dev_foes_alive(), window.Module._vontrel_dev_foes_left()]);
  console.log(`frame busy match: mean ${fight.mean.toFixed(2)} ms; at the end ${foes[0]} foes on the field, ${foes[1]} to beat`);
  if (measure) {
    const task1 = await metric('TaskDuration');
    console.log(`measure busy match: renderer main thread ${((1000 * (task1 - task0)) / fight.count).toFixed(2)} ms/frame`);
  }
  if (profile) {
    const { profile: cpu } = await cdp.send('Profiler.stop');
    writeFileSync(join(artifacts, 'busy-match.cpuprofile'), JSON.stringify(cpu));
    // Self time per function: each sample counts for the node it landed in.
    const byId = new Map(cpu.nodes.map((n) => [n.id, n]));
    const self = new Map();
    const gaps = cpu.timeDeltas;
    cpu.samples.forEach((id, i) => {
      const f = byId.get(id).callFrame;
      const name = f.functionName || `(anonymous ${f.url.split('/').pop()}:${f.lineNumber})`;
      self.set(name, (self.get(name) ?? 0) + (gaps[i + 1] ?? 0));
    });
    const total = [...self.values()].reduce((a, b) => a + b, 0);
    for (const [name, us] of [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 25))
      console.log(`profile ${((100 * us) / total).toFixed(1).padStart(5)} %  ${(us / 1000 / fight.count).toFixed(3)} ms/frame  ${name.slice(0, 100)}`);
  }
  await picture('busy-match');
  if (measure) {
    for (const f of FILES) {
      const raw = readFileSync(join(webDir, f));
      const gz = gzipSync(raw, { level: 9 });
      console.log(`measure size ${f}: ${(raw.length / 1e6).toFixed(2)} MB raw, ${(gz.length / 1e6).toFixed(2)} MB gzipped`);
    }
  }

  // 8a. A horde: a thousand foes over the whole arena floor, wave 9 played by the auto-player.
  //     Its frame figures are printed for CI to keep; the goal is a 95th percentile within
  //     10 ms, a measure and not a check, since these machines are shared.
  await page.evaluate(() => window.Module._vontrel_dev_horde(1, 1000));
  await waitFrames(2);
  const horde = await page.evaluate(() => window.Module._vontrel_dev_foes_alive());
  check(horde >= 1000, 'the development hook fills the floor with a thousand foes', `${horde} foes on the field`);
  await page.waitForTimeout(1000);
  const hordeFrames = await frameFigures('horde of 1000', 4000);
  const hordeLeft = await page.evaluate(() => window.Module._vontrel_dev_foes_alive());
  console.log(`frame horde of 1000: mean ${hordeFrames.mean.toFixed(2)} ms; at the end ${hordeLeft} foes on the field`);
  await picture('horde');

  // 9. Replays play the same in both builds. Each one is verified inside the page (given as a
  //    file in the page's file system) and by the desktop build; both print the summary lines,
  //    then "checks: N CRC" over the checksums taken every 60 frames and "final: …" with the
  //    checksums of every part after the last frame, and the two texts must be equal.
  const desktopVerify = (file) => {
    const run = spawnSync(desktop, ['--replay', file, '--verify'], {
      encoding: 'utf8',
      maxBuffer: 1 << 24,
      env: { ...process.env, VONTREL_CHECKSUMS: '1', SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
    });
    return { status: run.status, out: run.stdout ?? '', err: (run.stderr ?? '').trim() || String(run.error ?? '') };
  };
  const pageVerify = (name, bytes) =>
    page.evaluate(
      ([path, b64]) => {
        window.Module.FS.writeFile(path, Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
        return window.Module.ccall('vontrel_dev_verify', 'string', ['string'], [path]);
      },
      [`/${name}`, bytes.toString('base64')],
    );
  const pageVerifyText = (text) =>
    page.evaluate((t) => window.Module.ccall('vontrel_dev_verify', 'string', ['string'], [t]), text);
  const shown = (text) => text.trim().replace(/\n/g, ' | ');
  const verified = /^frames=\d+ .*\nwaves: .*\nchecks: \d+ [0-9a-f]{8}\nfinal:( [0-9a-f]{8}){6}\n$/;
  const checksumsOf = (report) => report.split('\n').filter((l) => /^(checks|final):/.test(l)).join(' | ');

  check(existsSync(desktop), 'a desktop build to compare with', desktop);
  const replays = existsSync(replayDir) ? readdirSync(replayDir).filter((f) => f.endsWith('.vrp')).sort() : [];
  check(replays.length > 0, 'replays to verify', replayDir);
  for (const name of replays) {
    const file = join(replayDir, name);
    const bytes = readFileSync(file);
    const onDesktop = desktopVerify(file);
    const inPage = await pageVerify(name, bytes);
    // The summary lines the match ended with when it was recorded, where the suite keeps them.
    const ended = join(replayDir, name.replace(/\.vrp$/, '.txt'));
    const asRecorded = !existsSync(ended) || inPage.startsWith(readFileSync(ended, 'utf8'));
    check(
      onDesktop.status === 0 && verified.test(onDesktop.out) && inPage === onDesktop.out && asRecorded,
      `${name} verifies in the browser with the desktop's summary and checksums`,
      onDesktop.status === 0 && inPage === onDesktop.out && asRecorded
        ? checksumsOf(inPage)
        : `browser: ${shown(inPage)}; desktop (status ${onDesktop.status}): ${shown(onDesktop.out)} ${onDesktop.err}`,
    );
  }
  if (replays.length > 0) {
    // The same replay given as base64 text; then cut short, which both builds refuse alike.
    const bytes = readFileSync(join(replayDir, replays[0]));
    const asText = await pageVerifyText(bytes.toString('base64'));
    check(asText === (await pageVerify(replays[0], bytes)), 'a replay given as base64 verifies as its file does');
    const cut = join(artifacts, 'cut-short.vrp');
    writeFileSync(cut, bytes.subarray(0, bytes.length >> 1));
    const onDesktop = desktopVerify(cut);
    const inPage = await pageVerify('cut-short.vrp', readFileSync(cut));
    const cause = onDesktop.err.slice(onDesktop.err.indexOf(`${cut}: `) + cut.length + 2);
    check(
      onDesktop.status === 2 && inPage === `ошибка: ${cause}\n`,
      'a replay cut short is refused with the same cause in both builds',
      `browser: ${shown(inPage)}; desktop (status ${onDesktop.status}): ${onDesktop.err}`,
    );
    check((await pageVerifyText('not base64!')).startsWith('ошибка: '), 'text that is not base64 is refused');
  }

  // A match a person plays in the page, left from the pause menu, stays in local storage as
  // base64; the desktop verifies it with the checksums the page gets from it.
  await page.reload();
  await start();
  await page.evaluate((k) => localStorage.removeItem(k), `${KEY}.replay`);
  await page.mouse.click(480, 280);
  await waitFrames(10);
  await page.keyboard.down('d');
  await page.mouse.move(700, 200);
  await page.mouse.down();
  await waitFrames(40);
  await page.keyboard.up('d');
  await page.keyboard.down('s');
  await page.mouse.move(300, 420, { steps: 5 });
  await waitFrames(40);
  await page.mouse.up();
  await page.keyboard.up('s');
  await page.keyboard.press('q');
  await waitFrames(20);
  check((await page.evaluate((k) => localStorage.getItem(k), `${KEY}.replay`)) === null, 'nothing kept while the match goes on');
  // Leaving asks first; each screen that opens in play takes presses once it has been seen
  // for a moment (0.3 s; a headless page's frames may come faster than 60 a second, so the
  // wait is in time).
  const settle = () => page.waitForTimeout(SETTLE_MS);
  await go('Escape');
  await settle();
  await go('ArrowDown');
  await go('Enter'); // the pause menu's second row: leave
  await settle();
  await go('ArrowRight');
  await go('Enter'); // the question's second answer: yes, leave
  const kept = await page.evaluate((k) => localStorage.getItem(k), `${KEY}.replay`);
  const hooked = await page.evaluate(() => window.Module.ccall('vontrel_dev_last_replay', 'string', [], []));
  if (check(kept !== null && hooked === kept, 'the match left from the pause menu is kept in local storage', `${kept?.length ?? 0} characters`)) {
    const file = join(artifacts, 'page-match.vrp');
    writeFileSync(file, Buffer.from(kept, 'base64'));
    const inPage = await pageVerifyText('');
    const onDesktop = desktopVerify(file);
    const checks = Number(/^checks: (\d+)/m.exec(inPage)?.[1] ?? 0);
    check(
      onDesktop.status === 0 && verified.test(onDesktop.out) && inPage === onDesktop.out && checks >= 1,
      "the page's match verifies on the desktop with the page's summary and checksums",
      onDesktop.status === 0 && inPage === onDesktop.out
        ? `${readFileSync(file).length} bytes; ${checksumsOf(inPage)}`
        : `browser: ${shown(inPage)}; desktop (status ${onDesktop.status}): ${shown(onDesktop.out)} ${onDesktop.err}`,
    );
  }

  // The match left from the pause menu is no run. A match a development hook changed outside
  // its inputs (the hero left a quarter of a heart, so it ends soon) keeps neither a run nor a
  // replay: no inputs would play it again. The next match, played to its end untouched (the
  // hero standing still among the first wave, some 25 s), adds one line to the history in local
  // storage, naming the replay the page kept of it in place of the last one.
  const storedItem = (name) => page.evaluate((k) => localStorage.getItem(k), `${KEY}.${name}`);
  const historyBefore = await storedItem('history');
  check(historyBefore === null, 'a match left from the pause menu adds no run', String(historyBefore).slice(0, 300));
  await go('Enter');
  await waitFrames(10);
  await page.evaluate(() => window.Module._vontrel_dev_hero_hp(1));
  const tamperedEnded = await page
    .waitForFunction(() => JSON.parse(window.Module.ccall('vontrel_dev_state', 'string', [], [])).state === undefined, null, { timeout: 45000 })
    .then(() => true)
    .catch(() => false);
  const historyTampered = await storedItem('history');
  check(
    tamperedEnded && historyTampered === null && (await storedItem('replay')) === kept,
    'a match a development hook changed ends with neither a run nor a replay kept',
    `ended: ${tamperedEnded}; history: ${String(historyTampered).slice(0, 300)}`,
  );
  await settle();
  await go('Enter'); // the results' first row: again
  const line = await page
    .waitForFunction((k) => localStorage.getItem(k), `${KEY}.history`, { timeout: 120000 })
    .then((h) => h.jsonValue())
    .catch(() => null);
  const lines = (line ?? '').split('\n').filter((l) => l);
  let run = null;
  try {
    run = JSON.parse(lines[0]);
  } catch (e) {}
  const keys = 'date,version,rules,seed,ambient_seed,start_wave,result,wave,score,kills,level,time,weapons,cards,stats,replay,tier,endless,assisted';
  const keptNow = await storedItem('replay');
  check(
    lines.length === 1 && run !== null && Object.keys(run).join(',') === keys && run.result === 'dead' && /^\d{4}-\d\d-\d\dT[\d-]{8}\.vrp$/.test(run.replay) &&
      keptNow !== null && keptNow !== kept,
    'a match played to its end adds its line to the history in local storage and its replay',
    shown(line ?? 'nothing'),
  );
  await settle();
  await go('ArrowUp', 'Enter'); // the results' third row: details
  await picture('details-web');
  await go('Escape', 'ArrowUp', 'Enter'); // back to the results, then to the main menu
  await go('ArrowDown', 'ArrowDown', 'Enter'); // the records screen, past the daily run's row
  await picture('records-web');
  await go('Escape');

  check(errors.length === 0, 'no page errors', errors.join(' | '));

  // 9. The page tells what happens while the data downloads and when the game cannot start.
  const slow = await context.newPage();
  let release;
  const held = new Promise((ok) => { release = ok; });
  await slow.route('**/vontrel.data', async (route) => { await held; await route.continue(); });
  await slow.goto(url);
  await slow.waitForTimeout(500);
  const loading = await slow.locator('#status').textContent();
  check((await slow.locator('#status').isVisible()) && loading.startsWith('Загрузка'), 'a loading line while the data downloads', loading);
  release();
  await slow.waitForFunction(() => document.getElementById('status').textContent === '', null, { timeout: 60000 });
  await slow.close();

  const broken = await context.newPage();
  await broken.route('**/vontrel.wasm', (route) => route.fulfill({ status: 404, body: '' }));
  await broken.goto(url);
  await broken.waitForFunction(() => document.getElementById('status').className === 'failed', null, { timeout: 30000 }).catch(() => {});
  const brokenText = await broken.locator('#status').textContent();
  check((await broken.locator('#status').isVisible()) && brokenText.includes('could not start'), 'a readable message when the game code fails to load', brokenText.replace(/\n/g, ' '));
  await broken.screenshot({ path: join(artifacts, 'no-wasm-file.png') });
  await broken.close();

  // Damaged assets: the game's own message naming the cause replaces the picture.
  const damaged = await context.newPage();
  const dataSize = readFileSync(join(webDir, 'vontrel.data')).length;
  await damaged.route('**/vontrel.data', (route) =>
    route.fulfill({ status: 200, contentType: 'application/octet-stream', body: Buffer.alloc(dataSize) }),
  );
  await damaged.goto(url);
  await damaged.waitForFunction(() => document.getElementById('status').className === 'failed', null, { timeout: 30000 }).catch(() => {});
  const damagedText = (await damaged.locator('#status').textContent()).replace(/\n/g, ' ');
  check(
    (await damaged.locator('#status').isVisible()) && damagedText.includes('could not start') && damagedText.includes('/assets/'),
    'the cause is shown when the assets are damaged',
    damagedText,
  );
  await damaged.screenshot({ path: join(artifacts, 'damaged-assets.png') });
  await damaged.close();

  const bare = await context.newPage();
  await bare.addInitScript(() => { delete window.WebAssembly; });
  await bare.goto(url);
  const message = await bare.locator('#status').textContent();
  check(
    (await bare.locator('#status').isVisible()) && message.includes('WebAssembly'),
    'a readable message when WebAssembly is missing',
    message.replace(/\n/g, ' '),
  );
  await bare.screenshot({ path: join(artifacts, 'no-webassembly.png') });

  // 10. Touch play on a phone held sideways: a tap on "play" starts a match, the stick walks,
  //     the attack button (dragged toward a slime, while the stick still walks) strikes it, a
  //     card is taken by a tap and the corner button pauses. Held upright, the phone asks to be
  //     turned, in the record's language.
  {
    const phone = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1, locale: 'ru-RU' });
    await phone.addInitScript(frameMeter);
    const tp = await phone.newPage();
    tp.on('pageerror', (e) => errors.push(`phone page error: ${e.message}`));
    const input = await phone.newCDPSession(tp);
    const tpFrames = () => tp.evaluate(() => window.__frames.count);
    const tpWait = async (n) => {
      const target = (await tpFrames()) + n;
      await tp.waitForFunction((t) => window.__frames.count >= t, target, { timeout: 30000 });
    };
    await tp.goto(url);
    await tp.waitForFunction(() => window.__frames && window.__frames.count >= 30, null, { timeout: 90000 });
    const cbox = await tp.locator('#canvas').boundingBox();
    const at = ([x, y]) => ({ x: cbox.x + (x * cbox.width) / 960, y: cbox.y + (y * cbox.height) / 540 });
    const down = new Map();
    async function finger(id, point) {
      const type = down.has(id) ? 'touchMove' : 'touchStart';
      down.set(id, at(point));
      await input.send('Input.dispatchTouchEvent', { type, touchPoints: [...down].map(([i, p]) => ({ id: i, x: p.x, y: p.y })) });
    }
    async function lift(id) {
      down.delete(id);
      const touchPoints = [...down].map(([i, p]) => ({ id: i, x: p.x, y: p.y }));
      await input.send('Input.dispatchTouchEvent', { type: touchPoints.length ? 'touchMove' : 'touchEnd', touchPoints });
    }
    async function tap(point) {
      await finger(99, point);
      await tpWait(2);
      await lift(99);
      await tpWait(3);
    }
    const ATTACK = [840, 420];
    await tap([480, 280]);
    await tpWait(10);
    let st = await gameState(tp);
    check(st.state !== undefined, 'a tap on "play" starts a match', JSON.stringify(st));
    await tp.waitForFunction(() => JSON.parse(window.Module.ccall('vontrel_dev_state', 'string', [], [])).state === 'fight', null, { timeout: 15000 }).catch(() => {});
    const start0 = await gameState(tp);
    await finger(1, [200, 300]);
    await finger(1, [270, 300]);
    await tpWait(30);
    const walked = await gameState(tp);
    check(walked.hero[0] - start0.hero[0] > 20 && walked.touch, 'the stick walks the hero', `x ${start0.hero[0].toFixed(1)} -> ${walked.hero[0].toFixed(1)}`);
    await tp.screenshot({ path: join(shots, 'touch-controls.png') });

    // Toward the nearest slime with the stick and the attack button at once, the attack dragged
    // toward it, until a slime is hurt.
    let hurt = false;
    let struckWhileWalking = false;
    const deadline = Date.now() + 20000;
    await finger(2, ATTACK);
    while (!hurt && Date.now() < deadline) {
      st = await gameState(tp);
      const dx = st.foe[0] - st.hero[0], dy = st.foe[1] - st.hero[1];
      const len = Math.hypot(dx, dy) || 1;
      const far = st.foe_distance > 24;
      await finger(1, far ? [200 + (70 * dx) / len, 300 + (70 * dy) / len] : [200, 300]);
      await finger(2, [ATTACK[0] + (40 * dx) / len, ATTACK[1] + (40 * dy) / len]);
      await tpWait(6);
      const now = await gameState(tp);
      if (far && (await tp.evaluate(() => window.Module._vontrel_dev_hero_cooldown())) > 0 &&
          Math.hypot(now.hero[0] - st.hero[0], now.hero[1] - st.hero[1]) > 1) struckWhileWalking = true;
      hurt = now.hurt > 0 || now.kills > 0;
      if (now.state !== 'fight') break;
    }
    check(hurt, 'the attack button strikes a slime', JSON.stringify(await gameState(tp)));
    check(struckWhileWalking, 'walking and striking at once (two fingers)');
    await lift(2);
    await lift(1);

    await tp.evaluate(() => window.Module._vontrel_dev_clear_wave());
    await tp.waitForFunction(() => JSON.parse(window.Module.ccall('vontrel_dev_state', 'string', [], [])).state === 'upgrade', null, { timeout: 20000 }).catch(() => {});
    st = await gameState(tp);
    check(st.state === 'upgrade' && !st.touch, 'the cards come up without the touch controls', st.state);
    await tp.waitForTimeout(SETTLE_MS); // the cards take a choice once they have been seen
    await tp.screenshot({ path: join(shots, 'touch-cards.png') });
    await tap([480, 300]);
    await tpWait(5);
    st = await gameState(tp);
    check(st.state !== 'upgrade', 'a tap takes a card', st.state);
    await tp.waitForFunction(() => JSON.parse(window.Module.ccall('vontrel_dev_state', 'string', [], [])).touch, null, { timeout: 10000 }).catch(() => {});
    await tap([920, 72]);
    st = await gameState(tp);
    check(st.paused, 'the corner button pauses', JSON.stringify(st));
    await tp.screenshot({ path: join(shots, 'touch-paused.png') });

    await tp.setViewportSize({ width: 390, height: 844 });
    await tpWait(3);
    await tp.screenshot({ path: join(shots, 'upright-ru.png') });
    const uprightRu = await tp.locator('#canvas').screenshot();
    await tp.evaluate((k) => localStorage.setItem(k, '{"lang": "en"}'), KEY);
    await tp.reload();
    await tp.waitForFunction(() => window.__frames && window.__frames.count >= 10, null, { timeout: 90000 });
    await tp.screenshot({ path: join(shots, 'upright-en.png') });
    const uprightEn = await tp.locator('#canvas').screenshot();
    check(!uprightRu.equals(uprightEn), 'the upright line is drawn in the language of the record');
    await phone.close();
  }

  // 11. The package for game sites, unpacked under a sub-path, plays.
  if (check(packageDir !== null, 'the package for game sites to serve', packageZip ?? 'none; make it with scripts/web-package.sh')) {
    const site = await context.newPage();
    site.on('pageerror', (e) => errors.push(`package page error: ${e.message}`));
    await site.goto(`${url.replace(/\/$/, '')}${SUB_PATH}`);
    await site.waitForFunction(() => window.__frames && window.__frames.count >= 30, null, { timeout: 90000 });
    await site.mouse.click(480, 280);
    await site.waitForFunction(() => JSON.parse(window.Module.ccall('vontrel_dev_state', 'string', [], [])).state !== undefined, null, { timeout: 10000 }).catch(() => {});
    const st = await gameState(site);
    check(st.state !== undefined, `the package plays from ${SUB_PATH}`, JSON.stringify(st));
    await site.close();
  }

  // 11b. A first start without a record speaks the first of navigator.languages that the game
  //      knows: a German page stores German with the first record it writes.
  for (const [locale, code] of [['de-DE', 'de'], ['pt-BR', 'pt_BR'], ['zh-CN', 'zh_Hans']]) {
    const own = await browser.newContext({ viewport: { width: 960, height: 540 }, locale });
    await own.addInitScript(frameMeter);
    const lp = await own.newPage();
    await lp.goto(url);
    await lp.waitForFunction(() => window.__frames && window.__frames.count >= 30, null, { timeout: 90000 });
    await lp.keyboard.press('F11');
    await lp.waitForFunction((k) => localStorage.getItem(k) !== null, KEY, { timeout: 10000 });
    const record = JSON.parse(await lp.evaluate((k) => localStorage.getItem(k), KEY));
    check(record.lang === code, `a first start in a ${locale} page speaks ${code}`, JSON.stringify(record.lang));
    await own.close();
  }

  // 12. The first picture on an ordinary connection: the browser's network emulation at
  //     1.6 Mbit/s down and 150 ms latency, compressed responses. Printed, never a failure.
  {
    const slowNet = await browser.newContext({ viewport: { width: 960, height: 540 }, locale: 'ru-RU' });
    await slowNet.addInitScript(frameMeter);
    const np = await slowNet.newPage();
    const net = await slowNet.newCDPSession(np);
    await net.send('Network.enable');
    await net.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 });
    let received = 0;
    net.on('Network.loadingFinished', (e) => { received += e.encodedDataLength; });
    await np.goto(url);
    const menuAt = await np.waitForFunction(() => window.__frames && window.__frames.count >= 1 && performance.now(), null, { timeout: 120000, polling: 50 });
    const menuSeconds = (await menuAt.jsonValue()) / 1000;
    const menuBytes = received;
    await np.keyboard.press('Enter');
    await np.waitForFunction(() => JSON.parse(window.Module.ccall('vontrel_dev_state', 'string', [], [])).state !== undefined, null, { timeout: 10000, polling: 50 });
    const silentStart = (await np.evaluate(() => JSON.parse(window.Module.ccall('vontrel_dev_state', 'string', [], [])).music)) === '';
    const matchAt = await np.waitForFunction(() => {
      const s = JSON.parse(window.Module.ccall('vontrel_dev_state', 'string', [], []));
      return s.state !== undefined && s.music !== '' && s.music !== 'menu' && performance.now();
    }, null, { timeout: 120000, polling: 100 });
    const matchSeconds = (await matchAt.jsonValue()) / 1000;
    console.log(`throttled first menu: ${menuSeconds.toFixed(2)} s (${(menuBytes / 1e6).toFixed(2)} MB down)`);
    console.log(
      `throttled first match with music: ${matchSeconds.toFixed(2)} s (${(received / 1e6).toFixed(2)} MB down; ` +
        `${silentStart ? 'started silent, its music faded in on arrival' : 'its music was already in'})`,
    );
    await slowNet.close();
  }

  check(errors.length === 0, 'no page errors after touch play and the package', errors.join(' | '));
  exitCode = failures.length === 0 ? 0 : 1;
} catch (e) {
  check(false, 'browser session', e.stack ?? String(e));
} finally {
  await browser.close();
  server.close();
}
writeFileSync(join(artifacts, 'result.txt'), failures.length ? `failed: ${failures.join(', ')}\n` : 'passed\n');
console.log(failures.length ? `${failures.length} check(s) failed` : 'all browser checks passed');
process.exit(exitCode);
