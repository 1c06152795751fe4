// The page in headless Chromium (driven by playwright-core, see tools/web_smoke.sh): it must start
// without a page error, draw a picture (not a blank canvas), print the bot's --report, steer the
// character by device motion, shoot on a tap, and keep the best score across a reload.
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
  await page.evaluate(() => Module._orvanta_web_page_hidden());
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
  ctx = await launch('ja-JP', {}, fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-chromium-ja-')));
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
  server.close();
  console.log(failures.length ? `web smoke test: FAILED (${failures.join(', ')})` : 'web smoke test: all passed');
  console.log(`screenshots in ${out}`);
  process.exit(failures.length ? 1 : 0);
}

main().catch((e) => { console.error(e); process.exit(2); });
