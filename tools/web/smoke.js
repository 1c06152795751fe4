// The page in headless Chromium (driven by playwright-core, see tools/web_smoke.sh): it must start
// without a page error, draw a picture (not a blank canvas), print the bot's --report, steer the
// character by device motion, shoot on a tap, and keep the best score across a reload. Then, as a
// phone (390 x 844 at device pixel ratio 3, touch): sound starts on the first tap under the
// browser's own autoplay rule, a turn on the side pauses the run, Back pauses and leaves only from
// the menu, the player is told when nothing can be kept, a decided run is kept at once, a second
// tab waits for the first.
//
//   node tools/web/smoke.js SITE-DIR OUT-DIR     (PLAYWRIGHT_CORE: the playwright-core module's folder)
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { chromium } = require(process.env.PLAYWRIGHT_CORE || 'playwright-core');

const site = path.resolve(process.argv[2] || 'build/web/site');
const out = path.resolve(process.argv[3] || 'build/web/smoke');
fs.mkdirSync(out, { recursive: true });
const failures = [];
function check(ok, what, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures.push(what);
}

// --- A static server on 127.0.0.1 -----------------------------------------------------------------
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};
let delayData = 0;  // ms the data file's answer is held back, to see the loading bar
function serve() {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Content-Length': data.length };
      if (path.extname(file) === '.data' && delayData) {
        // Half now, the rest later: the bar shows a part done.
        res.writeHead(200, headers);
        res.write(data.subarray(0, data.length >> 1));
        setTimeout(() => res.end(data.subarray(data.length >> 1)), delayData);
        return;
      }
      res.writeHead(200, headers);
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- PNG pixels, to look at screenshots ----------------------------------------------------------
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString('ascii', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') { width = body.readUInt32BE(0); height = body.readUInt32BE(4); type = body[9]; }
    if (kind === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp, px = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? px[y * stride + i - bpp] : 0, b = y ? px[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y ? px[(y - 1) * stride + i - bpp] : 0;
      let v = line[i];
      if (f === 1) v += a; else if (f === 2) v += b; else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + i] = v & 255;
    }
  }
  return { width, height, at: (x, y) => { const o = y * stride + x * bpp; return [px[o], px[o + 1], px[o + 2]]; } };
}
function colours(img) {
  const seen = new Set();
  for (let y = 0; y < img.height; y += 2) for (let x = 0; x < img.width; x += 2) seen.add(img.at(x, y).join(','));
  return seen.size;
}
// Where the character's orange shoes are (their mean x and y), or null.
function shoes(img) {
  let n = 0, sx = 0, sy = 0;
  for (let y = 0; y < img.height; y++) for (let x = 0; x < img.width; x++) {
    const [r, g, b] = img.at(x, y);
    if (r > 200 && g > 95 && g < 150 && b < 60) { n++; sx += x; sy += y; }
  }
  return n > 20 ? { x: sx / n, y: sy / n, n } : null;
}
// Yellow bullet pixels above height `top`.
function yellowAbove(img, top) {
  let n = 0;
  for (let y = 0; y < Math.max(0, top); y++) for (let x = 0; x < img.width; x++) {
    const [r, g, b] = img.at(x, y);
    if (r > 240 && g > 190 && g < 230 && b < 110) n++;
  }
  return n;
}

const query = (...args) => '?' + args.map((a) => 'arg=' + encodeURIComponent(a)).join('&');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  // A browser profile keeps the data folder (and with it the language chosen at first start).
  const launch = (locale, extra = {}, dir = profile) => chromium.launchPersistentContext(dir, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args, locale,
    viewport: { width: 360, height: 640 }, hasTouch: true, ...extra });

  // ORVANTA_SMOKE=phone runs the phone's checks alone.
  if (process.env.ORVANTA_SMOKE === 'phone') return finish(server, () => phoneChecks(base));
  let ctx = await launch('en-US');
  let page = ctx.pages()[0] || await ctx.newPage();
  const errors = [], lines = [];
  const watch = (p) => {
    p.on('pageerror', (e) => errors.push(e.message));
    p.on('console', (m) => lines.push(m.text()));
  };
  watch(page);
  const firstFrame = async (url) => {
    errors.length = 0; lines.length = 0;
    await page.goto(base + url);
    await page.waitForFunction(() => window.orvantaFirstFrameMs || window.orvantaAborted !== undefined, null, { timeout: 60000 });
    return page.evaluate(() => window.orvantaFirstFrameMs);
  };
  const shot = async (name) => {
    const png = await page.screenshot({ path: name ? path.join(out, name) : undefined });
    return decodePng(png);
  };

  // 1. The bot's run, with its report in the console; the picture is a picture.
  const frames = 240;
  const ms = await firstFrame(query('--scene', 'World1', '--autoplay', '--seed', '3', '--frames', String(frames), '--report'));
  check(!!ms && errors.length === 0, 'the page starts without an error', ms ? `first frame at ${ms.toFixed(0)} ms` : errors.join('; '));
  await sleep(1500);
  const played = await shot('world-en.png');
  check(colours(played) > 50, 'the canvas shows a picture', `${colours(played)} colours`);
  await page.waitForFunction(() => window.orvantaEndedStatus !== undefined, null, { timeout: 60000 }).catch(() => {});
  const reportLine = lines.find((l) => l.startsWith('{"scene"'));
  let report = null;
  try { report = JSON.parse(reportLine); } catch (e) { /* checked below */ }
  check(!!report && report.scene === 'World1' && report.frames === frames && Number(report.score) > 0,
        'the bot plays and prints its report', reportLine ? reportLine.slice(0, 120) : 'no report');
  check(errors.length === 0, 'no page error during the run', errors.join('; '));
  const badAssets = lines.filter((l) => /cannot decode|is not a picture|no assets folder|cannot open font|no font/i.test(l));
  check(badAssets.length === 0, 'every asset and font loads', badAssets.slice(0, 3).join('; '));
  const bestAfterRun = report ? Number(report.score) : 0;
  // The last commit reaches IndexedDB.
  await page.waitForFunction(() => window.orvantaEndedStatus !== undefined && Module.orvantaSaveIdle(), null, { timeout: 20000 }).catch(() => {});

  // 2. Device motion steers: +x tilts left, -x right (as Android's accelerometer reads). Nobody
  // plays, so all is seen in the first seconds, before the character falls.
  const tilt = async (x, msLong) => {
    await page.evaluate(([ax, t]) => new Promise((resolve) => {
      const send = () => window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
        accelerationIncludingGravity: { x: ax, y: 9.0, z: 2.0 }, interval: 16 }));
      const id = setInterval(send, 16);
      send();
      setTimeout(() => { clearInterval(id); resolve(); }, t);
    }), [x, msLong]);
  };
  // Each way from a fresh start, the character at rest.
  const steer = async (x, name) => {
    await firstFrame(query('--scene', 'World1', '--seed', '5'));
    await sleep(200);
    await tilt(0, 100);
    const from = shoes(await shot());
    await tilt(x, 350);
    const to = shoes(await shot(name));
    await tilt(0, 50);
    return [from, to];
  };
  // The character crossing a side edge comes in at the other: the shorter way round is the move.
  const moved = (a, b) => ((b.x - a.x + 1.5 * played.width) % played.width) - played.width / 2;
  const where = (a, b) => (a && b ? `x ${a.x.toFixed(0)} -> ${b.x.toFixed(0)}` : 'character not found');
  const [l0, l1] = await steer(3.5, 'steered-left.png');
  check(l0 && l1 && moved(l0, l1) < -15, 'tilting with x = +3.5 steers left', where(l0, l1));
  const [r0, r1] = await steer(-3.5, 'steered-right.png');
  check(r0 && r1 && moved(r0, r1) > 15, 'tilting with x = -3.5 steers right', where(r0, r1));

  // 3. A tap shoots: a bullet shows above the character.
  let shotSeen = 0, baseline = 0;
  for (let attempt = 0; attempt < 3 && !shotSeen; attempt++) {
    await firstFrame(query('--scene', 'World1'));
    await sleep(300);
    const img = await shot();
    const feet = shoes(img);
    baseline = yellowAbove(img, feet ? feet.y - 60 : 320);
    await page.touchscreen.tap(180, 420);
    await sleep(120);
    const after = await shot(attempt === 0 ? 'tap.png' : undefined);
    const feet2 = shoes(after);
    shotSeen = yellowAbove(after, feet2 ? feet2.y - 60 : 320) > baseline + 8 ? 1 : 0;
  }
  check(shotSeen === 1, 'a tap shoots a bullet');
  check(errors.length === 0, 'no page error while steering and shooting', errors.join('; '));

  // 4. A reload keeps the best score: the page reads the data folder back from IndexedDB.
  await page.evaluate(() => Module._orvanta_web_page_hidden(Module.orvantaPage));
  await page.waitForTimeout(500);
  await firstFrame('');
  await sleep(500);
  const files = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/libsdl');
    open.onerror = () => reject(String(open.error));
    open.onsuccess = () => {
      const got = {};
      const tx = open.result.transaction(['FILE_DATA'], 'readonly');
      const cursor = tx.objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { resolve(got); return; }
        if (c.value.contents) got[c.key] = Array.from(c.value.contents);
        c.continue();
      };
    };
  }));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-idb-'));
  for (const [key, bytes] of Object.entries(files))
    if (/prefs\.sqlite3(-wal)?$/.test(key)) fs.writeFileSync(path.join(dir, path.basename(key)), Buffer.from(bytes));
  let best = '';
  try {
    best = execFileSync('/usr/bin/python3', ['-c',
      'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); r=c.execute("select value from prefs where key=\'BestScoreWorld1\'").fetchone(); print(r[0] if r else "")',
      path.join(dir, 'prefs.sqlite3')]).toString().trim();
  } catch (e) { best = 'unreadable: ' + e.message.split('\n')[0]; }
  check(Number(best) > 0 && Number(best) >= bestAfterRun, 'a reload finds the best score kept',
        `best ${best}, the bot's run scored ${bestAfterRun}`);
  await shot('menu-en.png');
  check(errors.length === 0, 'no page error after the reload', errors.join('; '));
  await ctx.close();

  // 5. Screenshots: Japanese, the loading bar, the upright-phone card.
  // No service worker here: the loading bar is seen on a data file that comes over the network.
  ctx = await launch('ja-JP', { serviceWorkers: 'block' }, fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-chromium-ja-')));
  page = ctx.pages()[0] || await ctx.newPage();
  watch(page);
  await firstFrame('');
  await sleep(800);
  await shot('menu-ja.png');
  await firstFrame(query('--scene', 'World1'));
  await sleep(1200);
  await shot('world-ja.png');
  delayData = 4000;
  await page.goto(base);
  await page.waitForFunction(() => parseFloat(document.getElementById('fill').style.width) > 0, null, { timeout: 20000 }).catch(() => {});
  await sleep(400);  // the bar's width eases in
  await shot('loading.png');
  const bar = await page.evaluate(() => document.getElementById('fill').style.width);
  check(parseFloat(bar) > 0 && parseFloat(bar) < 100, 'the loading bar shows the data coming in', bar);
  delayData = 0;
  await ctx.close();
  ctx = await launch('en-US', { viewport: { width: 640, height: 360 }, isMobile: true });
  page = ctx.pages()[0] || await ctx.newPage();
  await page.goto(base);
  await sleep(1500);
  await shot('landscape.png');
  const upright = await page.evaluate(() => getComputedStyle(document.getElementById('upright')).display);
  check(upright === 'flex', 'a phone on its side shows the upright card', upright);
  await ctx.close();

  await finish(server, () => phoneChecks(base));
}

async function finish(server, more) {
  await more();
  server.close();
  console.log(failures.length ? `web smoke test: FAILED (${failures.join(', ')})` : 'web smoke test: all passed');
  console.log(`screenshots in ${out}`);
  process.exit(failures.length ? 1 : 0);
}

// --- As a phone -------------------------------------------------------------------------------------
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// A page with a way to look at it that is no user gesture (Playwright's own evaluate counts as one,
// and would let the page play sound by itself).
async function phonePage(ctx) {
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  page.lines = [];
  page.errors = [];
  page.on('console', (m) => page.lines.push(m.text()));
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.cdp = cdp;
  page.look = async (expression) => {
    const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true, userGesture: false });
    return r.exceptionDetails ? undefined : r.result.value;
  };
  page.until = async (expression, ms = 60000) => {
    for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) if (await page.look(expression)) return true;
    return false;
  };
  page.started = (ms) => page.until('!!window.orvantaFirstFrameMs', ms);
  page.timeScale = () => page.look('Module._orvanta_web_time_scale(Module.orvantaPage)');
  page.setting = (key) => page.look(`Module.ccall('orvanta_web_setting', 'string', ['number', 'string'], [Module.orvantaPage, ${JSON.stringify(key)}])`);
  return page;
}

// ORVANTA_SMOKE_PARTS=sound,tilt runs only those parts of the phone's checks.
const want = (part) => !process.env.ORVANTA_SMOKE_PARTS || process.env.ORVANTA_SMOKE_PARTS.split(',').includes(part);

async function phoneChecks(base) {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync'];
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
  const fresh = async (extra = {}) => browser.newContext({ ...phone, locale: 'en-US', ...extra });

  // Sound: the browser's default autoplay rule keeps the page silent until a tap ends.
  if (want('sound')) {
    const ctx = await fresh();
    const page = await phonePage(ctx);
    await page.goto(base);
    await page.started();
    await sleep(500);
    const before = await page.look('Module.orvantaAudioState()');
    await page.touchscreen.tap(195, 700);
    await page.until('Module.orvantaAudioState() === "running"', 3000);
    const after = await page.look('Module.orvantaAudioState()');
    check(before === 'suspended' && after === 'running', 'the sound starts on the first tap', `${before} -> ${after}`);
    await ctx.close();
  }

  // A run: on its side it pauses; Back pauses it; Back from the menu leaves the page.
  if (want('back')) {
    const ctx = await fresh();
    const page = await phonePage(ctx);
    await page.goto(base + query('--scene', 'World1'));
    await page.started();
    await sleep(400);
    const running = await page.timeScale();
    await page.setViewportSize({ width: 844, height: 390 });
    await page.until('Module._orvanta_web_time_scale(Module.orvantaPage) === 0', 2000);
    const sideways = await page.timeScale();
    await page.setViewportSize({ width: 390, height: 844 });
    await sleep(300);
    const upright = await page.timeScale();
    check(running === 1 && sideways === 0 && upright === 0, 'a turn on the side pauses the run (and it stays paused)',
          `time scale ${running} -> ${sideways} -> ${upright}`);

    await page.goto(base + query('--scene', 'World1'));
    await page.started();
    await sleep(400);
    const url = page.url();
    await page.goBack();
    await page.until('Module._orvanta_web_time_scale(Module.orvantaPage) === 0', 2000);
    check(page.url() === url && await page.timeScale() === 0, 'Back pauses the run and stays on the page', page.url());
    await page.goBack();
    await sleep(500);
    check(page.url() === url && await page.timeScale() === 1, 'Back again resumes it', `time scale ${await page.timeScale()}`);

    // From a page of its own, as when the game was opened from another site (the run's tab is
    // closed first: it holds the saved data). The first start's radio story is open over the menu:
    // each back press goes on with it, as a tap does, and only then does Back leave.
    await page.close();
    const menu = await phonePage(ctx);
    await menu.goto(base + query('--scene', 'MainMenu'));
    await menu.started();
    await sleep(600);
    let presses = 0;
    while (presses < 25 && menu.url() !== 'about:blank') {
      presses++;
      await menu.goBack().catch(() => {});
      await sleep(1000);
    }
    check(menu.url() === 'about:blank' && presses > 1, 'Back from the menu leaves the page once nothing is open',
          `${menu.url()} after ${presses} back presses`);
    await ctx.close();
  }

  // No storage at all, and a full one: the player is told once, in the game's language.
  if (want('storage')) for (const c of [
    { what: 'no storage', locale: 'en-US', init: () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); },
      text: /keeps no saved data/ },
    { what: 'no storage (Japanese)', locale: 'ja-JP', init: () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); },
      text: /データを保存できません/ },
    { what: 'a full storage', locale: 'en-US',
      init: () => { IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); }; },
      text: /keeps no saved data/ },
  ]) {
    const ctx = await fresh({ locale: c.locale });
    await ctx.addInitScript(c.init);
    const page = await phonePage(ctx);
    await page.goto(base + query('--scene', 'World1'));
    await page.started();
    // Commits, and what a hidden page saves: each fails.
    for (let i = 0; i < 3; i++) { await page.look('Module._orvanta_web_page_hidden(Module.orvantaPage)'); await sleep(300); }
    await page.until('document.getElementById("storage-note").classList.contains("shown")', 5000);
    const note = await page.look('document.getElementById("storage-note").classList.contains("shown") ? document.getElementById("storage-note").textContent : ""');
    const warned = page.lines.filter((l) => /keeps no data/.test(l)).length;
    if (c.locale === 'ja-JP') await page.screenshot({ path: path.join(out, 'phone-no-storage-ja.png') });
    check(c.text.test(note || '') && warned === 1, `${c.what}: the player is told once`, `"${note}", ${warned} warning(s)`);
    await ctx.close();
  }

  // A copy never goes over a later one: another page saves a later generation behind this one's
  // back; this page's next copy is refused, IndexedDB keeps the other's, and the player is told.
  if (want('guard')) {
    const ctx = await fresh();
    const page = await phonePage(ctx);
    await page.goto(base + query('--scene', 'World1'));
    await page.started();
    await page.until('Module.orvantaSaves > 0 || (Module._orvanta_web_page_hidden(Module.orvantaPage), false)', 10000);
    const stored = () => page.look(`new Promise((done) => { const o = indexedDB.open('/libsdl'); o.onsuccess = () => {
      const g = o.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/libsdl/orvanta-generation');
      g.onsuccess = () => { o.result.close(); done(g.result ? new TextDecoder().decode(g.result.contents) : null); }; }; })`);
    // Between two of this page's copies (one under way would write over it: the lock is what
    // keeps a second page from running at all).
    await page.until('Module.orvantaSaveIdle()', 5000);
    await page.look(`new Promise((done) => { const o = indexedDB.open('/libsdl'); o.onsuccess = () => {
      const t = o.result.transaction(['FILE_DATA'], 'readwrite');
      t.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new TextEncoder().encode('1000') }, '/libsdl/orvanta-generation');
      t.oncomplete = () => { o.result.close(); done(); }; }; })`);
    await page.look('Module._orvanta_web_page_hidden(Module.orvantaPage)');
    await page.until('document.getElementById("storage-note").classList.contains("shown")', 5000);
    const note = await page.look('document.getElementById("storage-note").textContent');
    await sleep(500);
    const after = await stored();
    check(after === '1000' && /another tab/.test(note || ''), 'a copy never replaces later data', `IndexedDB holds generation ${after}; "${note}"`);
    await ctx.close();
  }

  // A run's result is kept when it is decided: the page is killed (no page hide) just after the end.
  if (want('saves')) {
    const ctx = await fresh();
    const page = await phonePage(ctx);
    // Left to itself, the character of this seed falls within a few seconds.
    await page.goto(base + query('--scene', 'World1', '--seed', '5'));
    await page.started();
    const ended = await page.until('Module._orvanta_web_time_scale(Module.orvantaPage) === 0', 30000);
    const best = ended ? await page.setting('BestScoreWorld1') : '';
    await sleep(300);
    const cdp = await ctx.newCDPSession(page);
    // The crash's own answer never comes: do not wait for it.
    cdp.send('Page.crash').catch(() => {});
    await sleep(500);
    const reader = await phonePage(ctx);
    await reader.goto(base + '?arg=--frames&arg=1');
    await reader.started();
    await sleep(300);
    const kept = await reader.setting('BestScoreWorld1');
    check(ended && Number(best) > 0 && kept === best, 'the end of a run is kept at once', `best ${best} at the end, ${kept} after the crash`);
    await ctx.close();
  }

  // Two tabs: the second waits with a card, and starts on the first's data once it closes.
  // With the browser's Web Locks, and without them (a claim in localStorage instead).
  if (want('tabs')) for (const c of [{ what: 'Web Locks', init: () => {} },
                                      { what: 'no Web Locks', init: () => { Object.defineProperty(navigator, 'locks', { value: undefined }); } }]) {
    const ctx = await fresh();
    await ctx.addInitScript(c.init);
    const first = await phonePage(ctx);
    await first.goto(base + query('--scene', 'World1', '--autoplay', '--seed', '3'));
    await first.started();
    const second = await phonePage(ctx);
    await second.goto(base);
    await sleep(1500);
    const waits = await second.look('window.orvantaWaitingForTab === true && !window.orvantaFirstFrameMs && getComputedStyle(document.getElementById("other-tab")).display');
    await sleep(3000);
    const best = await first.setting('BestScoreWorld1');
    await first.close({ runBeforeUnload: false });
    const started = await second.started(20000);
    await sleep(300);
    const kept = started ? await second.setting('BestScoreWorld1') : '';
    check(waits === 'flex' && started && Number(best) > 0 && Number(kept) >= Number(best),
          `a second tab waits, then plays on the first tab's data (${c.what})`, `card ${waits}, best ${best}, second tab reads ${kept}`);
    await ctx.close();
  }
  // Offline: once the service worker holds the site, a reload without a network plays.
  if (want('offline')) {
    const ctx = await fresh();
    const page = await phonePage(ctx);
    await page.goto(base);
    await page.started();
    const worker = await page.look('navigator.serviceWorker.ready.then((r) => r.active && r.active.scriptURL)');
    await page.until('caches.keys().then((k) => k.length === 1)', 20000);
    const cached = await page.look('caches.keys().then((k) => caches.open(k[0])).then((c) => c.keys()).then((r) => r.length)');
    await ctx.setOffline(true);
    await page.reload();
    const played = await page.started(30000);
    await sleep(500);
    await page.screenshot({ path: path.join(out, 'phone-offline.png') });
    check(!!worker && played && !(await page.look('window.orvantaAborted')), 'a reload without a network plays',
          `${cached} files cached, first frame ${played ? 'drawn' : 'missing'}`);
    await ctx.close();
  }

  // Tilt, by each platform's convention: Android's signs, Safari's the other way, and the
  // orientation's angles where the browser gives no motion. Each case steers left, then right.
  const iPhone = 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1';
  const motion = (x) => `window.dispatchEvent(new DeviceMotionEvent('devicemotion', { accelerationIncludingGravity: { x: ${x}, y: 9, z: 2 }, interval: 16 }))`;
  const iosMotion = (x) => `window.dispatchEvent(new DeviceMotionEvent('devicemotion', { accelerationIncludingGravity: { x: ${x}, y: -9, z: -2 }, interval: 16 }))`;
  const orientation = (gamma) => `window.dispatchEvent(new DeviceOrientationEvent('deviceorientation', { alpha: 0, beta: 45, gamma: ${gamma} }))`;
  if (want('tilt')) for (const c of [
    { what: 'Android motion', extra: {}, left: motion(3.5), right: motion(-3.5) },
    { what: 'iPhone motion', extra: { userAgent: iPhone }, left: iosMotion(-3.5), right: iosMotion(3.5) },
    { what: 'orientation only', extra: {}, left: orientation(-20), right: orientation(20) },
  ]) {
    const ctx = await fresh(c.extra);
    const page = await phonePage(ctx);
    // The tilt the game reads while the events come (the steering itself is seen on the screen
    // above: a negative tilt moves the character left).
    const steer = async (send) => {
      await page.goto(base + query('--scene', 'World1', '--seed', '5'));
      await page.started();
      await sleep(200);
      return page.look(`new Promise((done) => { const id = setInterval(() => ${send}, 16);
        setTimeout(() => { clearInterval(id); done(Module._orvanta_web_tilt(Module.orvantaPage)); }, 300); })`);
    };
    const left = await steer(c.left), right = await steer(c.right);
    check(left < -0.2 && right > 0.2, `tilt steers both ways: ${c.what}`, `tilt ${left.toFixed(2)} one way, ${right.toFixed(2)} the other`);
    await ctx.close();
  }
  // A run recorded in the page and watched again in the page is the same run, and the native
  // game plays the same record to the same report.
  if (want('replay')) {
    const ctx = await fresh();
    const page = await phonePage(ctx);
    const frames = 900;
    await page.goto(base + query('--scene', 'World1', '--autoplay', '--seed', '3', '--frames', String(frames), '--report'));
    await page.started();
    await page.until('window.orvantaEndedStatus !== undefined && Module.orvantaSaveIdle()', 120000);
    const played = page.lines.find((l) => l.startsWith('{"scene"')) || '';
    const record = '/libsdl/Orvanta/Orvanta/replays/World1.latest.orvrec';
    const bytes = await page.look(`Array.from(FS.readFile(${JSON.stringify(record)}))`).catch(() => null);
    // Watched at 1x, then at 2x (the speed switch in the replay's bar, tapped at once): the same
    // run, in about half the page's frames.
    const watch = async (fast) => {
      page.lines.length = 0;
      await page.goto('about:blank');  // the same address with a #fragment would not load again
      await page.goto(base + query('--replay', record, '--report') + '#figures');
      await page.started();
      // The switch: the bar's second button, 285 x 904 of the 540 x 960 view, here 390 CSS px wide.
      // (once the bar is laid out, a few frames in)
      if (fast) await sleep(300);
      if (fast) await page.touchscreen.tap(285 * 390 / 540, (844 - 960 * 390 / 540) / 2 + 904 * 390 / 540);
      await page.until('window.orvantaEndedStatus !== undefined', 120000);
      return [page.lines.find((l) => l.startsWith('{"scene"')) || '', await page.look('Module.orvantaFrameTimes.length')];
    };
    const [watched, slowFrames] = await watch(false);
    const [watchedFast, fastFrames] = await watch(true);
    check(watchedFast === watched && fastFrames < 0.7 * slowFrames, 'a record watched at 2x is the same run in half the frames',
          `${slowFrames} page frames at 1x, ${fastFrames} at 2x`);
    let native = '';
    if (bytes && process.env.ORVANTA_NATIVE) {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-record-'));
      try {
        fs.writeFileSync(path.join(dir, 'run.orvrec'), Buffer.from(bytes));
        native = execFileSync(process.env.ORVANTA_NATIVE, ['--headless', '--replay', path.join(dir, 'run.orvrec'), '--report'],
          { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' }, stdio: ['ignore', 'pipe', 'ignore'] }).toString().trim();
      } catch (e) { native = 'failed: ' + e.message.split('\n')[0]; }
      fs.rmSync(dir, { recursive: true, force: true });
    }
    const fields = (line) => { try { const r = JSON.parse(line); return JSON.stringify([r.score, r.platforms, r.deaths, r.gameSeconds]); } catch (e) { return null; } };
    check(!!bytes && !!fields(watched) && watched === native && fields(watched) === fields(played),
          'a watched record is the run it recorded (as the native game plays it)',
          `played ${fields(played)}, watched ${fields(watched)}, native ${native ? fields(native) || native : 'not run'}`);
    await ctx.close();
  }

  if (want('figures')) await figures(base, browser);
  await browser.close();
}

// --- Figures (printed, not checked: these machines' times are noisy) ---------------------------------
const quantile = (xs, q) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN; };
async function figures(base, browser) {
  // The site's size, as a server would send it.
  let gz = 0;
  for (const f of fs.readdirSync(site)) gz += zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
  check(gz <= 2.5e6, 'the site is at most 2.5 MB gzipped', `${(gz / 1e6).toFixed(2)} MB`);
  const seconds = Number(process.env.ORVANTA_FIGURE_SECONDS || 12);
  for (const rate of [1, 4]) {
    const ctx = await browser.newContext({ ...phone, locale: 'en-US' });
    const page = await phonePage(ctx);
    await page.cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await page.goto(base + query('--scene', 'World1', '--autoplay', '--seed', '3') + '#figures');
    await page.started(120000);
    const first = await page.look('window.orvantaFirstFrameMs');
    // The sound runs from a tap on; its mixing is timed where the browser asks for it.
    await page.touchscreen.tap(195, 500);
    await page.until('Module.orvantaAudioState() === "running"', 3000);
    await page.look(`(function () {
      const a = Module.SDL2 && Module.SDL2.audio, node = a && (a.scriptProcessorNode || a.workletNode);
      window.mixMs = 0; window.mixWorst = 0; window.mixFrom = performance.now();
      if (!node || !node.onaudioprocess) return;
      const mix = node.onaudioprocess;
      node.onaudioprocess = function (e) { const t = performance.now(); mix.call(this, e); const d = performance.now() - t; mixMs += d; mixWorst = Math.max(mixWorst, d); };
    })()`);
    await sleep(seconds * 1000);
    const times = await page.look('Module.orvantaFrameTimes.slice(1)');
    const mix = await page.look('({ perSecond: mixMs * 1000 / (performance.now() - mixFrom), worst: mixWorst })');
    console.log(`figure ${rate}x CPU, DPR 3, bot in World1: first frame ${first.toFixed(0)} ms; game time per frame ` +
                `p95 ${quantile(times, 0.95).toFixed(1)} ms, worst ${Math.max(...times).toFixed(1)} ms over ${times.length} frames; ` +
                `frames over 50 ms: ${times.filter((t) => t > 50).length}; sound mixing ${mix.perSecond.toFixed(1)} ms a second, worst call ${mix.worst.toFixed(1)} ms`);
    await ctx.close();
  }
  // A bare SDL page built the same way (bash tools/web.sh --bare), for the first frame at 1x.
  const bare = path.join(path.dirname(site), 'bare');
  if (fs.existsSync(path.join(bare, 'index.html'))) {
    const server = http.createServer((req, res) => {
      const name = new URL(req.url, 'http://localhost').pathname.replace(/^\/$/, '/index.html');
      fs.readFile(path.join(bare, path.normalize(name)), (err, data) => {
        if (err) { res.writeHead(404); res.end(); return; }
        res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
        res.end(data);
      });
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    const ctx = await browser.newContext({ ...phone });
    const page = await phonePage(ctx);
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.started(30000);
    console.log(`figure 1x CPU: the bare SDL page's first frame ${(await page.look('window.orvantaFirstFrameMs')).toFixed(0)} ms`);
    await ctx.close();
    server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(2); });
