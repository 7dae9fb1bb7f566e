// The browser build's smoke test (run by scripts/web-smoke): serves build/web
// on 127.0.0.1, opens it in headless Chromium and drives it through the
// DevTools protocol the way a phone player would (taps, a held finger, the
// motion sensor), checking the game's state through the page's test hook.
// Exits non-zero on the first failure; screenshots land in the output folder.
//
//   node web-smoke.mjs WEB_DIR OUT_DIR CHROMIUM [extra Chromium flags...]

import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const [webArg, outDir, chromium, ...extraFlags] = process.argv.slice(2);
const webDir = path.resolve(webArg);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const log = (...a) => console.log('web-smoke:', ...a);
let failed = false;
function fail(what) {
  failed = true;
  throw new Error(what);
}

// --- A static server on the loopback address only ---------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
  const file = path.join(webDir, path.normalize(name));
  if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const pageUrl = `http://127.0.0.1:${server.address().port}/index.html`;

// --- Chromium ----------------------------------------------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rr-web-smoke-'));
const flags = ['--headless=new', '--remote-debugging-port=0', `--user-data-dir=${profile}`,
  '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--no-first-run', '--disable-quic', '--no-default-browser-check', '--mute-audio',
  // Nothing but the page's own server is looked up (the game's links included).
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
  '--autoplay-policy=no-user-gesture-required', '--window-size=1280,720', ...extraFlags, 'about:blank'];
const browser = spawn(chromium, flags, { stdio: ['ignore', 'ignore', 'pipe'] });
let browserErr = '';
const wsUrl = await new Promise((resolve, reject) => {
  const timer = setTimeout(() => reject(new Error('Chromium did not start:\n' + browserErr)), 30000);
  browser.stderr.on('data', (d) => {
    browserErr += d;
    const m = /DevTools listening on (ws:\/\/\S+)/.exec(browserErr);
    if (m) { clearTimeout(timer); resolve(m[1]); }
  });
  browser.on('exit', (code) => reject(new Error(`Chromium exited (${code}):\n${browserErr}`)));
});

// --- A minimal WebSocket client (text frames, as the protocol uses) ---------
function connect(url) {
  const u = new URL(url);
  return new Promise((resolve, reject) => {
    const key = crypto.randomBytes(16).toString('base64');
    const req = http.request({ host: u.hostname, port: u.port, path: u.pathname,
      headers: { Connection: 'Upgrade', Upgrade: 'websocket', 'Sec-WebSocket-Key': key,
                 'Sec-WebSocket-Version': '13' } });
    req.on('upgrade', (res, socket) => {
      let buffer = Buffer.alloc(0);
      const listeners = [];
      socket.on('data', (chunk) => {
        buffer = Buffer.concat([buffer, chunk]);
        for (;;) {
          if (buffer.length < 2) return;
          let len = buffer[1] & 0x7f, at = 2;
          if (len === 126) { if (buffer.length < 4) return; len = buffer.readUInt16BE(2); at = 4; }
          else if (len === 127) { if (buffer.length < 10) return; len = Number(buffer.readBigUInt64BE(2)); at = 10; }
          if (buffer.length < at + len) return;
          const opcode = buffer[0] & 0x0f;
          const payload = buffer.subarray(at, at + len);
          buffer = buffer.subarray(at + len);
          if (opcode === 1) for (const l of listeners) l(payload.toString('utf8'));
        }
      });
      resolve({
        send(text) {
          const data = Buffer.from(text, 'utf8');
          const mask = crypto.randomBytes(4);
          let head;
          if (data.length < 126) head = Buffer.from([0x81, 0x80 | data.length]);
          else if (data.length < 65536) { head = Buffer.alloc(4); head[0] = 0x81; head[1] = 0xfe; head.writeUInt16BE(data.length, 2); }
          else { head = Buffer.alloc(10); head[0] = 0x81; head[1] = 0xff; head.writeBigUInt64BE(BigInt(data.length), 2); }
          const body = Buffer.alloc(data.length);
          for (let i = 0; i < data.length; ++i) body[i] = data[i] ^ mask[i & 3];
          socket.write(Buffer.concat([head, mask, body]));
        },
        onMessage(l) { listeners.push(l); },
        close() { socket.destroy(); },
      });
    });
    req.on('error', reject);
    req.end();
  });
}

const ws = await connect(wsUrl);
let nextId = 1;
const pending = new Map();
const eventWaiters = [];
ws.onMessage((text) => {
  const msg = JSON.parse(text);
  if (msg.id && pending.has(msg.id)) {
    const { resolve, reject } = pending.get(msg.id);
    pending.delete(msg.id);
    if (msg.error) reject(new Error(JSON.stringify(msg.error)));
    else resolve(msg.result);
  } else if (msg.method) {
    if (msg.method === 'Runtime.exceptionThrown')
      consoleLines.push('exception: ' + JSON.stringify(msg.params.exceptionDetails).slice(0, 400));
    if (msg.method === 'Runtime.consoleAPICalled')
      consoleLines.push(msg.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
    for (const w of eventWaiters.splice(0)) if (!w(msg)) eventWaiters.push(w);
  }
});
const consoleLines = [];
let sessionId;
function send(method, params = {}, session = sessionId) {
  const id = nextId++;
  ws.send(JSON.stringify({ id, method, params, ...(session ? { sessionId: session } : {}) }));
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}

// --- Page helpers --------------------------------------------------------------
async function evaluate(expression) {
  const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) fail('page script failed: ' + JSON.stringify(r.exceptionDetails));
  return r.result.value;
}
// One line for the game's driver, through the page's hook; null until the game runs.
async function probe(line) {
  const text = await evaluate(`(window.Module && Module._ramprider_probe && Module.calledRun) ?
      Module.ccall('ramprider_probe', 'string', ['string'], [${JSON.stringify(line)}]) : null`);
  if (text === null) return null;
  return text.trim() ? JSON.parse(text.trim().split('\n').pop()) : {};
}
async function until(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) fail(`timed out after ${seconds} s waiting for ${what}`);
    await sleep(50);
  }
}
async function scene() {
  const r = await probe('print scene');
  return r && r.scene;
}
async function active(path) {
  const r = await probe(`expect active ${path} true`);
  return r !== null && !r.failed;
}
// Taps a UI object once it has settled where it is shown (panels slide in).
async function tap(path) {
  let where = null, same = 0;
  for (let i = 0; i < 60 && same < 3; ++i) {
    const now = await probe(`where ${path}`);
    same = where && now && JSON.stringify(now) === JSON.stringify(where) ? same + 1 : 0;
    where = now;
    await sleep(100);
  }
  await tapAt(path, where);
}
// Taps until what the tap leads to is there: a loaded machine can drop a
// tap made while a panel still moves.
async function tapUntil(path, what, test, seconds) {
  for (let attempt = 1; ; ++attempt) {
    await tap(path);
    const end = Date.now() + seconds * 1000 / 3;
    while (Date.now() < end) {
      if (await test()) return;
      await sleep(50);
    }
    if (attempt === 3) fail(`tapping ${path} did not lead to ${what} within ${seconds} s`);
    log(`tapping ${path} again`);
  }
}
async function tapAt(path, where) {
  if (!where || where.failed) fail(`no ${path} to tap`);
  const ratio = await evaluate('window.devicePixelRatio || 1');
  const x = (where.x + where.width / 2) / ratio, y = (where.y + where.height / 2) / ratio;
  const point = [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await sleep(80);
  await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(120);
}
async function bikePosition() {
  const r = await probe('print object PlayerBike/Body');
  if (!r || !r.position) fail('no bike: ' + JSON.stringify(r));
  return r.position;
}

// PNG screenshots decoded just far enough to tell a drawn frame from a blank one.
function pngStats(png) {
  let at = 8, width = 0, height = 0, bpp = 4;
  const idat = [];
  while (at < png.length) {
    const len = png.readUInt32BE(at), type = png.toString('ascii', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') { width = body.readUInt32BE(0); height = body.readUInt32BE(4); bpp = body[9] === 6 ? 4 : 3; }
    if (type === 'IDAT') idat.push(body);
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp, px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? px[y * stride + i - bpp] : 0, b = y > 0 ? px[(y - 1) * stride + i] : 0;
      const c = i >= bpp && y > 0 ? px[(y - 1) * stride + i - bpp] : 0;
      let v = line[i];
      if (f === 1) v += a; else if (f === 2) v += b; else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + i] = v & 0xff;
    }
  }
  const colours = new Set();
  for (let i = 0; i < px.length; i += bpp * 97) colours.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
  return { width, height, colours: colours.size };
}
async function screenshot(name) {
  const r = await send('Page.captureScreenshot', { format: 'png' });
  const png = Buffer.from(r.data, 'base64');
  fs.writeFileSync(path.join(outDir, name), png);
  const stats = pngStats(png);
  log(`${name}: ${stats.width}×${stats.height}, ${stats.colours} colours sampled`);
  if (stats.colours < 16) fail(`${name} looks blank (${stats.colours} colours)`);
}

// --- The run -----------------------------------------------------------------
let exitCode = 0;
try {
  fs.mkdirSync(outDir, { recursive: true });
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  ({ sessionId } = await send('Target.attachToTarget', { targetId, flatten: true }));
  await send('Page.enable');
  await send('Runtime.enable');
  await send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
  await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });

  const started = Date.now();
  await send('Page.navigate', { url: pageUrl });
  await until('the game to run', () => probe('print scene'), 30);
  const firstFrame = (Date.now() - started) / 1000;
  // Offline: no app-open advert over the menu, and the pause panel opens at
  // once instead of after an advert.
  await probe('net off');
  await until('the menu', async () => (await scene()) === 'Menu', 30);
  const menuAt = (Date.now() - started) / 1000;
  log(`first frame ${firstFrame.toFixed(2)} s, menu ${menuAt.toFixed(2)} s after the page load began`);
  await until('the main menu panel', () => active('MainMenuPannel'), 10);
  await sleep(500);
  await screenshot('menu.png');

  // The first tap (here on empty sky) takes the page fullscreen.
  await tapAt('the sky', { x: 700, y: 40, width: 10, height: 10 });
  await until('fullscreen', () => evaluate('!!document.fullscreenElement'), 5);
  log('the first tap went fullscreen');

  // A web address opens in a new tab.
  await send('Target.setDiscoverTargets', { discover: true }, null);
  const opened = new Promise((resolve) => eventWaiters.push((msg) => {
    if (msg.method !== 'Target.targetCreated' && msg.method !== 'Target.targetInfoChanged') return false;
    const info = msg.params.targetInfo;
    if (process.env.RR_SMOKE_DEBUG) log('target', JSON.stringify(info));
    if (info.type !== 'page' || !/^https:\/\/[^/]+\/privacy/.test(info.url)) return false;
    resolve(info);
    return true;
  }));
  await tap('Privacy');
  const tab = await Promise.race([opened, sleep(10000).then(() => null)]);
  if (!tab) fail('Privacy opened no tab');
  await send('Target.closeTarget', { targetId: tab.targetId }, null);
  log(`Privacy opened a tab on ${tab.url}`);

  // Tilt: the device's motion reaches the game's accelerometer, turned to the screen.
  for (const type of ['accelerometer', 'linear-acceleration', 'gyroscope'])
    await send('Emulation.setSensorOverrideEnabled', { enabled: true, type });
  await send('Emulation.setSensorOverrideReadings', { type: 'accelerometer', reading: { xyz: { x: 4.9, y: 0, z: 8.5 } } });
  await send('Emulation.setSensorOverrideReadings', { type: 'linear-acceleration', reading: { xyz: { x: 0, y: 0, z: 0 } } });
  await send('Emulation.setSensorOverrideReadings', { type: 'gyroscope', reading: { xyz: { x: 0, y: 0, z: 0 } } });
  await until('the tilt to arrive', async () => {
    const r = await probe('acceleration');
    return r && Math.abs(r.acceleration[0] - 0.5) < 0.05;
  }, 10);
  log('tilt reached the game');
  await send('Emulation.setSensorOverrideReadings', { type: 'accelerometer', reading: { xyz: { x: 0, y: 0, z: 9.8 } } });

  await tapUntil('CareerMode', 'the selection screen', async () => (await scene()) === 'LevelModes' && (await active('Mode0')), 30);
  await tapUntil('Mode0', 'the environments', () => active('Level0'), 15);
  await tapUntil('Level0', 'the stages', () => active('Stage0'), 15);
  await tapUntil('Stage0', 'the Island stage', async () => (await scene()) !== 'LevelModes', 15);
  await until('the Island stage', async () => (await scene()) === 'Marine', 30);
  await until('the ride to begin', async () => (await active('HUDPanel')) && !(await active('LoadingStart')), 30);
  await until('the bike', () => active('PlayerBike'), 10);
  await sleep(1000);

  const fps = await evaluate(`new Promise((resolve) => {
    let frames = 0; const start = performance.now();
    const count = () => { ++frames; if (performance.now() - start < 1000) requestAnimationFrame(count); else resolve(frames); };
    requestAnimationFrame(count);
  })`);
  log(`${fps} frames a second in the stage`);
  const before = await bikePosition();
  // The HUD's throttle held under a finger for three seconds.
  const gas = await probe('where Throttle');
  if (!gas || gas.failed) fail('no throttle button');
  const ratio = await evaluate('window.devicePixelRatio || 1');
  const finger = [{ x: (gas.x + gas.width / 2) / ratio, y: (gas.y + gas.height / 2) / ratio, id: 2,
                    radiusX: 4, radiusY: 4, force: 1 }];
  await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: finger });
  await sleep(3000);
  const after = await bikePosition();
  await screenshot('ride.png');
  await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const moved = Math.hypot(after[0] - before[0], after[1] - before[1], after[2] - before[2]);
  log(`bike moved ${moved.toFixed(1)} m in 3 s of the throttle held by touch`);
  if (moved < 0.5) fail(`the bike moved only ${moved.toFixed(2)} m`);

  await tapUntil('Pause', 'the pause panel', () => active('LevelPausePanel'), 15);
  await sleep(300);
  await screenshot('pause.png');

  // A stored value is on IndexedDB once the page has synced after the write.
  const mark = Date.now();
  const set = await probe('pref set MyMusicValue float 0.375');
  if (set && set.failed) fail('pref set failed: ' + JSON.stringify(set));
  await until('the store to reach IndexedDB', () => evaluate(`Module.rrPage.lastSync >= ${mark}`), 10);
  await send('Page.reload', { ignoreCache: true });
  await sleep(500);
  await until('the game to run again', () => probe('print scene'), 30);
  const kept = await probe('expect pref MyMusicValue 0.375');
  if (!kept || kept.failed) fail('the pref did not survive a reload: ' + JSON.stringify(kept));
  log('a pref survived a reload');

  // A damaged store is put aside and the game starts afresh, as on the desktop.
  const problemsSoFar = consoleLines.filter((l) => /\[error\]|exception:/.test(l));
  if (problemsSoFar.length) fail('the page logged errors:\n  ' + problemsSoFar.join('\n  '));
  const damageMark = Date.now();
  await evaluate(`(() => {
    for (const f of FS.readdir('/saved')) if (/^prefs\\.sqlite-/.test(f)) FS.unlink('/saved/' + f);
    FS.writeFile('/saved/prefs.sqlite', 'this is not a preferences database, only some words'.repeat(100));
    Module.rrPage.syncSaved();
  })()`);
  await until('the damaged store to reach IndexedDB', () => evaluate(`Module.rrPage.lastSync >= ${damageMark}`), 10);
  consoleLines.length = 0;
  await send('Page.reload', { ignoreCache: true });
  await sleep(500);
  await until('the game to run on a damaged store', () => probe('print scene'), 30);
  const fresh = await probe('expect pref MyMusicValue 0.375');
  if (!fresh || !fresh.failed) fail('the damaged store still gave its value');
  const aside = await evaluate(`FS.readdir('/saved').filter((f) => f !== 'prefs.sqlite' && /^prefs/.test(f))`);
  if (!consoleLines.some((l) => /Preferences database .* could not be read/.test(l)) || !aside.length)
    fail('the damaged store was not reported and put aside: ' + JSON.stringify(aside));
  log(`a damaged store was put aside (${aside[0]}) and the game started afresh`);
  consoleLines.length = 0;
  fs.writeFileSync(path.join(outDir, 'timings.json'),
                   JSON.stringify({ firstFrameSeconds: firstFrame, menuSeconds: menuAt, stageFramesPerSecond: fps, bikeMovedMetres: moved }, null, 2));
  log('passed');
} catch (e) {
  exitCode = 1;
  console.error('web-smoke: FAILED:', e.message);
  try {
    console.error('web-smoke: scene', JSON.stringify(await probe('print scene')));
    await screenshot('failure.png');
  } catch (ignored) {}
  console.error('web-smoke: page console (last lines):\n  ' + consoleLines.slice(-25).join('\n  '));
}
ws.close();
browser.kill('SIGTERM');
server.close();
await sleep(300);
fs.rmSync(profile, { recursive: true, force: true });
process.exit(exitCode || (failed ? 1 : 0));
