// The browser tests' harness: the built page served by scripts/lib/web-serve.py on loopback,
// the system's Chromium (headless) driven by playwright-core, and the game's page probe
// (ragdash_probe) to find what is on the screen and where.
'use strict';

const { spawn } = require('node:child_process');
const path = require('node:path');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '..', '..');
const site = process.env.RAGDASH_WEB_DIR || path.join(root, 'build', 'web-probe');
// A name for this machine that the browser does not count as secure (unlike 127.0.0.1), as a
// phone sees a computer on its network over plain http.
const insecureHost = 'ragdash-lan.test';

// Serves the page and the remote document on a free loopback port.
async function startServer() {
  const server = spawn('python3', [path.join(root, 'scripts', 'lib', 'web-serve.py'), '--root', site,
    '--remote', path.join(root, 'assets', 'remote'), '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /127\.0\.0\.1:(\d+)/.exec(text);
      if (match) resolve(Number(match[1]));
    });
    server.on('exit', (code) => reject(new Error(`the page's server stopped (${code})`)));
  });
  return { url: `http://127.0.0.1:${port}/`, stop: () => server.kill() };
}

// A port nothing listens on: connections to it are refused.
async function closedPort() {
  const net = require('node:net');
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function launchBrowser() {
  // WebGL2 on the CPU: there is no GPU here.
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--autoplay-policy=no-user-gesture-required', `--host-resolver-rules=MAP ${insecureHost} 127.0.0.1`];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: process.env.RAGDASH_CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

// On the screen: active, with its middle inside the canvas (hidden panels slide off it).
function shown(o) {
  if (!o.found || !o.active || !o.rect) return false;
  const x = o.rect[0] + o.rect[2] / 2;
  const y = o.rect[1] + o.rect[3] / 2;
  return x >= 0 && y >= 0 && x <= o.screen[0] && y <= o.screen[1];
}

class Game {
  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.errors = [];
    this.logs = [];
    page.on('pageerror', (error) => this.errors.push(error.message));
    page.on('console', (message) => this.logs.push(message.text()));
    page.on('response', (response) => {
      if (response.status() >= 400) this.logs.push(`HTTP ${response.status()} ${response.url()}`);
    });
  }

  // A phone-like page: touch input, the given size, a fresh profile (no saved game). `phone`:
  // a mobile browser at three device pixels to the CSS pixel.
  static async open(browser, url, { width = 1280, height = 720, touch = true, query = '', phone = false, context = null,
    ready = true } = {}) {
    context = context || await browser.newContext({ viewport: { width, height }, hasTouch: touch,
      deviceScaleFactor: phone ? 3 : 1, isMobile: phone });
    const page = await context.newPage();
    const game = new Game(context, page);
    if (ready) await game.load(url + query);
    else await page.goto(url + query);
    return game;
  }

  async load(url) {
    await this.page.goto(url);
    await this.ready();
  }

  async reload() {
    await this.page.reload();
    await this.ready();
  }

  // The runtime is up and the game has drawn its first scene.
  async ready() {
    await this.page.waitForFunction(() => window.Module && Module.calledRun && typeof Module._ragdash_probe === 'function',
      null, { timeout: 60000 });
    await this.waitFor('Canvas', (o) => o.found, 30000);
  }

  async probe(objectPath) {
    return this.page.evaluate((p) => JSON.parse(Module.ccall('ragdash_probe', 'string', ['string'], [p])), objectPath);
  }

  async waitFor(objectPath, predicate, timeout = 20000) {
    const until = Date.now() + timeout;
    let last;
    for (;;) {
      last = await this.probe(objectPath);
      if (predicate(last)) return last;
      if (Date.now() > until) throw new Error(`waited ${timeout} ms for ${objectPath}: last ${JSON.stringify(last)}`);
      await this.page.waitForTimeout(100);
    }
  }

  // A registered method of the object's behaviour called as a button would (probe builds).
  async call(objectPath, method) {
    return this.page.evaluate(([p, m]) => Module.ccall('ragdash_probe_call', 'number', ['string', 'string'], [p, m]),
      [objectPath, method]);
  }

  async scene() {
    return (await this.probe('')).scene;
  }

  // An element's middle in page (CSS) pixels, once it is active and its middle has stopped moving
  // (panels slide in; a pulsing button grows and shrinks about a middle that stays put).
  async pointOf(objectPath) {
    let previous = null;
    for (let tries = 0; tries < 100; ++tries) {
      const o = await this.probe(objectPath);
      if (shown(o)) {
        const key = [o.rect[0] + o.rect[2] / 2, o.rect[1] + o.rect[3] / 2].map((v) => Math.round(v)).join(',');
        if (key === previous) {
          // The canvas may lie inset in the page (a phone's safe area).
          const { scale, left, top } = await this.page.evaluate(() => {
            const box = Module.canvas.getBoundingClientRect();
            return { scale: Module.canvas.clientWidth / Module.canvas.width, left: box.left, top: box.top };
          });
          return { x: left + (o.rect[0] + o.rect[2] / 2) * scale, y: top + (o.rect[1] + o.rect[3] / 2) * scale };
        }
        previous = key;
      }
      await this.page.waitForTimeout(150);
    }
    throw new Error(`${objectPath} did not come to rest on the screen`);
  }

  async tap(objectPath) {
    const at = await this.pointOf(objectPath);
    await this.page.touchscreen.tap(at.x, at.y);
    await this.page.waitForTimeout(250);
  }

  // Taps until `resultPath` is on the screen: a tap that lands while a panel is still settling
  // is tried again, as a player would.
  async tapUntilShown(objectPath, resultPath) {
    for (let attempt = 0; ; ++attempt) {
      await this.tap(objectPath);
      try {
        return await this.waitFor(resultPath, shown, 5000);
      } catch (error) {
        if (attempt === 2 || !shown(await this.probe(objectPath))) throw error;
      }
    }
  }

  async click(objectPath) {
    const at = await this.pointOf(objectPath);
    await this.page.mouse.click(at.x, at.y);
    await this.page.waitForTimeout(250);
  }

  // A finger held on an element until release() (through the browser's own touch input).
  async press(objectPath) {
    const at = await this.pointOf(objectPath);
    this.cdp = this.cdp || await this.context.newCDPSession(this.page);
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
  }

  async release() {
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // The phone tilted: `steer` from -1 (left side down) to 1 (right side down), held in
  // landscape, as the browser's device-motion events report it.
  async tilt(steer) {
    await this.page.evaluate((s) => {
      const g = 9.80665;
      window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
        accelerationIncludingGravity: { x: -s * g, y: 0, z: Math.sqrt(Math.max(0, 1 - s * s)) * g },
        acceleration: { x: 0, y: 0, z: 0 }, interval: 16,
      }));
    }, steer);
  }

  // Speed shown by the race screen, km/h.
  async speed() {
    const label = await this.probe('Canvas/GameUI/Speed');
    return Number(/(-?\d+)/.exec(label.text || '')[1]);
  }

  // The player's car's heading in degrees (clockwise from above, x right and z forward).
  async heading() {
    const car = await this.probe('PlayerCar');
    return (Math.atan2(car.forward[0], car.forward[2]) * 180) / Math.PI;
  }

  // Saves reach IndexedDB in the background; a page closed before that would lose them.
  async savesStored() {
    await this.page.waitForFunction(() => !Module.ragdashSavesPending(), null, { timeout: 10000 });
  }

  // Several distinct colours over the frame, not one flat fill.
  async screenshotColours() {
    const png = await this.page.screenshot();
    return this.page.evaluate(async (bytes) => {
      const blob = new Blob([new Uint8Array(bytes)], { type: 'image/png' });
      const bitmap = await createImageBitmap(blob);
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      const colours = new Set();
      for (let i = 0; i < data.length; i += 4 * 97) colours.add((data[i] >> 3) << 10 | (data[i + 1] >> 3) << 5 | data[i + 2] >> 3);
      return colours.size;
    }, [...png]);
  }

  // An element's box in CSS pixels: [left, top, width, height].
  async cssRect(objectPath) {
    const o = await this.probe(objectPath);
    const scale = await this.page.evaluate(() => Module.canvas.clientWidth / Module.canvas.width);
    return o.rect.map((v) => v * scale);
  }

  async close() {
    await this.context.close();
  }
}

// From the first run's graphics choice to the main menu, closing any notice on the way.
async function throughFirstRun(game, quality = 'Medium') {
  await game.waitFor('Canvas/SelectGraphicsPanel', shown);
  await game.tap(`Canvas/SelectGraphicsPanel/${quality}Button`);
  await game.waitFor('Canvas/SelectGraphicsPanel', (o) => !shown(o));
  await toTheMenu(game);
}

async function toTheMenu(game) {
  await game.waitFor('Canvas/MainMenu', shown);
  for (const [panel, button] of [['EventUnlockedPanel', 'OkButton'], ['RatePanel', 'LaterButton'], ['NoticePanel', 'OkButton']]) {
    if (shown(await game.probe(`Canvas/${panel}`))) {
      await game.tap(`Canvas/${panel}/${button}`);
      await game.waitFor(`Canvas/${panel}`, (o) => !shown(o));
    }
  }
}

module.exports = { shown, Game, startServer, closedPort, launchBrowser, throughFirstRun, toTheMenu, insecureHost };
