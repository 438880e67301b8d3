// The game on a phone: a mobile browser at 844x390 (and held upright, 390x844) with three device
// pixels to the CSS pixel and a touch screen, as a phone player meets the page: tilt where it
// can work, one tab owning the save, a pause when the page is hidden or turned, links that open
// or say they did not, lost graphics, and the page's server.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const http = require('node:http');
const { shown, Game, startServer, launchBrowser, throughFirstRun, toTheMenu, insecureHost } = require('./game.js');

let server;
let browser;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

const landscape = { width: 844, height: 390, phone: true };

async function startButtonsRace(game) {
  await game.tap('Canvas/MainMenu/QuickRaceButton');
  await game.waitFor('Canvas/SelectControlsPanel', shown, 60000);
  await game.tapUntilShown('Canvas/SelectControlsPanel/ButtonsButton', 'Canvas/GameUI/ButtonControls/Gas');
  await game.page.waitForTimeout(2500);
}

// Whether a page element is laid out on the screen.
async function pageShows(game, selector) {
  return game.page.evaluate((s) => {
    const e = document.querySelector(s);
    return !!e && getComputedStyle(e).display !== 'none' && e.getBoundingClientRect().width > 0;
  }, selector);
}

test('on a page that is not secure tilt is not offered, a notice says why, and the buttons drive', async () => {
  const url = server.url.replace('127.0.0.1', insecureHost);
  const game = await Game.open(browser, url, landscape);
  try {
    assert.equal(await game.page.evaluate(() => window.isSecureContext), false);
    await throughFirstRun(game, 'Low');
    await game.tap('Canvas/MainMenu/QuickRaceButton');
    await game.waitFor('Canvas/SelectControlsPanel', shown, 60000);
    const why = await game.waitFor('Canvas/SelectControlsPanel/TiltNotice', shown);
    assert.match(why.text, /https/, 'a notice says why');
    assert.ok(!shown(await game.probe('Canvas/SelectControlsPanel/TiltButton')), 'no tilt choice');
    assert.equal(await game.page.evaluate(() => Module.ragdashAudioStats()), null, 'no worklets here: SDL\'s sound output');
    await game.tapUntilShown('Canvas/SelectControlsPanel/ButtonsButton', 'Canvas/GameUI/ButtonControls/Gas');
    await game.page.waitForTimeout(2500);
    await game.press('Canvas/GameUI/ButtonControls/Gas');
    await game.page.waitForTimeout(2500);
    await game.release();
    assert.ok(await game.speed() > 3, 'the buttons drive the car');
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test('a hidden page pauses the race, goes quiet and stores the save; shown again, the sound comes back', async () => {
  const game = await Game.open(browser, server.url, landscape);
  try {
    await throughFirstRun(game, 'Low');
    await startButtonsRace(game);
    await game.page.waitForFunction(() => Module.ragdashAudioContext() && Module.ragdashAudioContext().state === 'running');
    const flushes = await game.page.evaluate(() => {
      const flush = Module.ragdashFlushSaves;
      window.ragdashFlushes = 0;
      Module.ragdashFlushSaves = () => { window.ragdashFlushes += 1; flush(); };
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
      return window.ragdashFlushes;
    });
    assert.equal(flushes, 1, 'the save is stored as the page goes');
    await game.page.waitForFunction(() => Module.ragdashAudioContext().state === 'suspended');
    await game.waitFor('Canvas/PausePanel', shown);
    const frozen = await game.speed();
    await game.page.waitForTimeout(1000);
    assert.equal(await game.speed(), frozen, 'the race stands still');

    await game.page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await game.page.waitForFunction(() => Module.ragdashAudioContext().state === 'running');
    assert.ok(shown(await game.probe('Canvas/PausePanel')), 'back, the race waits for the player');
    await game.tap('Canvas/PausePanel/ResumeButton');
    await game.waitFor('Canvas/GameUI/ButtonControls/Gas', shown);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test('a race keeps the screen on until it is paused, hidden or over, the crash vibrates the phone, and its replay\'s controls are thumb-sized (upright, under the turn screen)', async () => {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, deviceScaleFactor: 3, isMobile: true });
  // The buzzes the page asks for, passed on to the browser's own vibration.
  await context.addInitScript(() => {
    window.ragdashBuzzes = [];
    const vibrate = navigator.vibrate.bind(navigator);
    navigator.vibrate = (pattern) => {
      window.ragdashBuzzes.push(pattern);
      return vibrate(pattern);
    };
  });
  const game = await Game.open(browser, server.url, { context });
  const awake = (held) => game.page.waitForFunction((h) => Module.ragdashScreenAwake() === h, held, { timeout: 10000 });
  const visibility = (state) => game.page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => v });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
  try {
    await throughFirstRun(game, 'Low');
    assert.equal(await game.page.evaluate(() => Module.ragdashScreenAwake()), false, 'the menu lets the screen sleep');
    await game.tap('Canvas/MainMenu/QuickRaceButton');
    await game.waitFor('Canvas/SelectControlsPanel', shown, 60000);
    await game.tapUntilShown('Canvas/SelectControlsPanel/TiltButton', 'Canvas/GameUI/AccelerometerControls/Gas');
    await awake(true);
    // Past the start's countdown, which no pause interrupts.
    await game.page.waitForTimeout(4000);
    await game.tapUntilShown('Canvas/GameUI/PauseButton', 'Canvas/PausePanel');
    await awake(false);
    await game.tapUntilShown('Canvas/PausePanel/ResumeButton', 'Canvas/GameUI/AccelerometerControls/Gas');
    await awake(true);
    await visibility('hidden');
    await awake(false);
    await visibility('visible');
    await game.waitFor('Canvas/PausePanel', shown);
    assert.equal(await game.page.evaluate(() => Module.ragdashScreenAwake()), false, 'back on a paused race');
    await game.tapUntilShown('Canvas/PausePanel/ResumeButton', 'Canvas/GameUI/AccelerometerControls/Gas');
    await awake(true);

    // Flat out with the phone tilted hard right: off the road into what lines it.
    await game.press('Canvas/GameUI/AccelerometerControls/Gas');
    await game.page.waitForTimeout(4000);
    let buzzes = [];
    for (let i = 0; i < 600 && buzzes.length === 0; ++i) {
      await game.tilt(1);
      await game.page.waitForTimeout(100);
      buzzes = await game.page.evaluate(() => window.ragdashBuzzes);
    }
    await game.release();
    assert.equal(buzzes.length, 1, 'the driver thrown out is felt once');
    assert.ok(buzzes[0] >= 100 && buzzes[0] <= 1000, `a short buzz (${buzzes[0]} ms)`);
    await game.waitFor('Canvas/RaceOverPanel', shown, 20000);
    await awake(false);

    // The crash's replay: its controls are thumb-sized in landscape, and held upright the turn
    // screen covers them (and takes their taps), so they are never met squeezed.
    await game.tapUntilShown('Canvas/RaceOverPanel/WatchAgainButton', 'Canvas/ReplayBanner/Controls/PlayButton');
    const controls = ['Controls/PlayButton', 'Controls/SpeedButton', 'Controls/ViewButton', 'Controls/TimeBar', 'SaveClipButton'];
    for (const control of controls) {
      await game.pointOf(`Canvas/ReplayBanner/${control}`);
      const [, , w, h] = await game.cssRect(`Canvas/ReplayBanner/${control}`);
      assert.ok(w >= 47.5 && h >= 47.5, `${control} is ${w.toFixed(1)}x${h.toFixed(1)} CSS px`);
    }
    await game.page.setViewportSize({ width: 390, height: 844 });
    await game.page.waitForTimeout(500);
    assert.ok(await pageShows(game, '#turn'), 'upright, the turn screen is up');
    // Wherever the controls lie on the canvas, the turn screen is over all of it.
    const uncovered = await game.page.evaluate(() => {
      const box = Module.canvas.getBoundingClientRect();
      const open = [];
      for (let i = 0; i <= 4; ++i) {
        for (let j = 0; j <= 4; ++j) {
          const x = box.left + ((box.width - 1) * i) / 4;
          const y = box.top + ((box.height - 1) * j) / 4;
          const top = document.elementFromPoint(x, y);
          if (!top || !top.closest('#turn')) open.push([Math.round(x), Math.round(y)]);
        }
      }
      return open;
    });
    assert.deepEqual(uncovered, [], 'the replay lies under the turn screen');
    await game.page.setViewportSize({ width: 844, height: 390 });
    assert.deepEqual(game.errors, []);
  } finally {
    await context.close();
  }
});

test('the sound plays on the browser\'s audio thread and goes on through a race\'s load', async () => {
  const game = await Game.open(browser, server.url, landscape);
  try {
    await throughFirstRun(game, 'Low');
    await game.page.waitForFunction(() => Module.ragdashAudioStats() && Module.ragdashAudioStats().played > 0);
    await game.page.waitForTimeout(1000);
    const before = await game.page.evaluate(() => Module.ragdashAudioStats());
    await startButtonsRace(game);
    const after = await game.page.evaluate(() => Module.ragdashAudioStats());
    assert.ok(after.played - before.played > after.rate, 'sound went on playing');
    assert.equal(after.starved - before.starved, 0, `no frame went unplayed for want of sound (${after.starved - before.starved} of ${after.played - before.played})`);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test('held upright the phone shows a "turn your phone" screen over a paused race; full screen is asked again after it was left', async () => {
  const game = await Game.open(browser, server.url, landscape);
  try {
    await throughFirstRun(game, 'Low');
    assert.ok(await game.page.evaluate(() => !!document.fullscreenElement), 'a tap takes the whole screen');
    await game.page.evaluate(() => document.exitFullscreen());
    await game.page.waitForFunction(() => !document.fullscreenElement);
    await startButtonsRace(game);
    assert.ok(await game.page.evaluate(() => !!document.fullscreenElement), 'the next tap asks for the whole screen again');
    assert.ok(!(await pageShows(game, '#turn')), 'no turn screen in landscape');

    await game.page.setViewportSize({ width: 390, height: 844 });
    await game.page.waitForTimeout(500);
    assert.ok(await pageShows(game, '#turn'), 'the turn screen is up');
    const text = await game.page.evaluate(() => {
      const p = document.querySelector('#turn p');
      return { text: p.textContent, size: parseFloat(getComputedStyle(p).fontSize) };
    });
    assert.match(text.text, /Turn your phone/);
    assert.ok(text.size >= 12, `its text is readable (${text.size} px)`);
    await game.waitFor('Canvas/PausePanel', shown);

    await game.page.setViewportSize({ width: 844, height: 390 });
    await game.page.waitForTimeout(500);
    assert.ok(!(await pageShows(game, '#turn')), 'turned back, the game shows');
    await game.tap('Canvas/PausePanel/ResumeButton');
    await game.waitFor('Canvas/GameUI/ButtonControls/Gas', shown);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test('a second tab says the game is open elsewhere and starts with the first one\'s progress once it closes', async () => {
  // With Web Locks, and where a browser has none, with the tabs asking each other.
  for (const locks of [true, false]) {
    await secondTab(locks);
  }
});

async function secondTab(locks) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, deviceScaleFactor: 3, isMobile: true });
  if (!locks) await context.addInitScript(() => Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined, configurable: true }));
  try {
    const first = await Game.open(browser, server.url, { context });
    await throughFirstRun(first, 'Low');
    await first.savesStored();
    const second = await Game.open(browser, server.url, { context, ready: false });
    await second.page.waitForFunction(() => /open in another tab/.test(document.getElementById('notice-text').textContent));
    assert.ok(await pageShows(second, '#notice'), `the second tab says why it waits (${locks ? 'Web Locks' : 'asking'})`);
    await second.page.waitForTimeout(2000);
    assert.equal(await second.page.evaluate(() => !!Module.calledRun), false, 'and runs no game meanwhile');

    await first.page.close();
    await second.ready();
    await second.waitFor('Canvas/MainMenu', shown);
    assert.ok(!shown(await second.probe('Canvas/SelectGraphicsPanel')), 'the first tab\'s choice carried over');
    assert.ok(!(await pageShows(second, '#notice')), 'the notice is gone');
    assert.deepEqual(first.errors.concat(second.errors), []);
    assert.equal(await second.page.evaluate(() => !!navigator.locks), locks);
  } finally {
    await context.close();
  }
}

test('a lost graphics context says so with a reload that brings the game back; without WebGL2 the page says so', async () => {
  const game = await Game.open(browser, server.url, landscape);
  try {
    await throughFirstRun(game, 'Low');
    await game.page.evaluate(() => Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context').loseContext());
    await game.page.waitForFunction(() => /graphics/.test(document.getElementById('notice-text').textContent));
    assert.ok(await pageShows(game, '#notice-button'), 'a reload button');
    const box = await game.page.locator('#notice-button').boundingBox();
    assert.ok(box.width >= 48 && box.height >= 48, `the button is thumb-sized (${box.width}x${box.height})`);
    await Promise.all([game.page.waitForNavigation(), game.page.tap('#notice-button')]);
    await game.ready();
    await game.waitFor('Canvas/MainMenu', shown);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }

  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, deviceScaleFactor: 3, isMobile: true });
  try {
    await context.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(server.url);
    await page.waitForFunction(() => /WebGL2/.test(document.getElementById('notice-text').textContent));
    assert.equal(await page.evaluate(() => !!document.querySelector('script[src="ragdash.js"]')), false, 'no game is loaded');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('graphics taken away and given back are made again in place: the race goes on without a reload', async () => {
  const game = await Game.open(browser, server.url, landscape);
  try {
    await throughFirstRun(game, 'Low');
    await startButtonsRace(game);
    const colours = await game.screenshotColours();
    await game.page.evaluate(() => {
      window.ragdashLoseContext = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
      window.ragdashLoseContext.loseContext();
    });
    await game.page.waitForFunction(() => /graphics/.test(document.getElementById('notice-text').textContent));
    assert.ok(await pageShows(game, '#notice'), 'the notice says what happened');
    await game.page.waitForTimeout(1000);
    const before = game.logs.length;
    await game.page.evaluate(() => window.ragdashLoseContext.restoreContext());
    await game.page.waitForFunction(() => getComputedStyle(document.getElementById('notice')).display === 'none', null, { timeout: 20000 });
    assert.ok(await game.page.evaluate(() => !Module.canvas.getContext('webgl2').isContextLost()));
    await game.waitFor('Canvas/PausePanel', shown);
    await game.tapUntilShown('Canvas/PausePanel/ResumeButton', 'Canvas/GameUI/ButtonControls/Gas');
    await game.press('Canvas/GameUI/ButtonControls/Gas');
    await game.page.waitForTimeout(2500);
    await game.release();
    assert.ok(await game.speed() > 3, 'the race goes on');
    const after = await game.screenshotColours();
    assert.ok(after >= Math.min(colours, 40), `the race is drawn again (${after} colours, ${colours} before)`);
    const complaints = game.logs.slice(before).filter((line) => /WebGL|GL_INVALID|INVALID_/.test(line));
    assert.deepEqual(complaints, [], 'no object of the old context is used');
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test('store links open https in a new tab cut off from the game, from the tap; anything else is reported as not opened', async () => {
  const game = await Game.open(browser, server.url, landscape);
  try {
    await game.context.route('https://play.google.com/**', (route) => route.fulfill({ contentType: 'text/html', body: '<p>store</p>' }));
    const refused = await game.page.evaluate(() => ['http://example.com/', 'javascript:alert(1)', 'not an address']
      .map((a) => Module.ragdashOpenLink(a)));
    assert.deepEqual(refused, [false, false, false]);
    // Long after the last gesture (a browser's allowance is five seconds): nothing to open from.
    const late = await game.page.evaluate(() => new Promise((resolve) => setTimeout(
      () => resolve(Module.ragdashOpenLink('https://play.google.com/store/apps/details?id=x')), 5500)));
    assert.equal(late, false);
    assert.equal(game.context.pages().length, 1, 'no tab opened');

    await throughFirstRun(game, 'Low');
    await game.waitFor('Canvas/MainMenu/HouseAdBanner/HouseAd/Caption', shown, 15000);
    const [store] = await Promise.all([game.context.waitForEvent('page'), game.tap('Canvas/MainMenu/HouseAdBanner/HouseAd')]);
    await store.waitForLoadState();
    assert.match(store.url(), /^https:\/\/play\.google\.com\/store\/apps\/details\?id=/);
    assert.equal(await store.evaluate(() => window.opener), null, 'the store page cannot reach the game');
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test('a 3x phone draws at twice its CSS pixels at most', async () => {
  const game = await Game.open(browser, server.url, landscape);
  try {
    const ratio = await game.page.evaluate(() => ({ page: devicePixelRatio, canvas: Module.canvas.width / Module.canvas.clientWidth }));
    assert.equal(ratio.page, 3);
    assert.ok(ratio.canvas <= 2.01 && ratio.canvas >= 1.99, `the canvas is drawn at ${ratio.canvas}x`);
  } finally {
    await game.close();
  }
});

// Into the quick race from the menu, tapping again when a tap landed while the menu still moved
// (a loaded machine draws few frames).
async function tapIntoQuickRace(game) {
  for (let attempt = 0; ; ++attempt) {
    await game.tap('Canvas/MainMenu/QuickRaceButton');
    try {
      return await game.waitFor('', (o) => !!o.scene && o.scene !== 'Menu', 20000);
    } catch (error) {
      if (attempt === 2) throw error;
    }
  }
}

test('the controls\' size and a pedal dragged on the pause screen\'s layout are kept across a reload', async () => {
  const game = await Game.open(browser, server.url, landscape);
  try {
    await throughFirstRun(game, 'Low');
    await tapIntoQuickRace(game);
    await game.waitFor('Canvas/SelectControlsPanel', shown, 60000);
    await game.tapUntilShown('Canvas/SelectControlsPanel/ButtonsButton', 'Canvas/GameUI/ButtonControls/Gas');
    await game.page.waitForTimeout(2500);
    const gas = 'Canvas/GameUI/ButtonControls/Gas';
    const before = await game.cssRect(gas);
    await game.tap('Canvas/GameUI/PauseButton');
    await game.waitFor('Canvas/PausePanel', shown);
    await game.tapUntilShown('Canvas/PausePanel/MoveControlsButton', 'Canvas/ControlLayoutPanel');
    // The slider's middle: 115% of the authored size.
    await game.tap('Canvas/ControlLayoutPanel/Bar/Slider');
    assert.equal((await game.probe('Canvas/ControlLayoutPanel/Bar/Size')).text, 'Size 115%');
    const from = await game.pointOf(gas);
    const to = { x: from.x - 260, y: from.y - 90 };
    const cdp = await game.context.newCDPSession(game.page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from.x, y: from.y, id: 1 }] });
    for (let i = 1; i <= 10; ++i) {
      const x = from.x + ((to.x - from.x) * i) / 10;
      const y = from.y + ((to.y - from.y) * i) / 10;
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 1 }] });
      await game.page.waitForTimeout(50);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await game.page.waitForTimeout(300);
    const dropped = await game.pointOf(gas);
    assert.ok(Math.abs(dropped.x - to.x) < 3 && Math.abs(dropped.y - to.y) < 3,
      `the pedal follows the finger: ${JSON.stringify(dropped)} for ${JSON.stringify(to)}`);
    await game.tap('Canvas/ControlLayoutPanel/Bar/DoneButton');
    await game.waitFor('Canvas/PausePanel', shown);
    await game.savesStored();

    await game.reload();
    await toTheMenu(game);
    await tapIntoQuickRace(game);
    await game.waitFor(gas, shown, 60000);
    const again = await game.pointOf(gas);
    assert.ok(Math.abs(again.x - to.x) < 3 && Math.abs(again.y - to.y) < 3,
      `the pedal is where it was put: ${JSON.stringify(again)} for ${JSON.stringify(to)}`);
    const size = await game.cssRect(gas);
    assert.ok(Math.abs(size[2] / before[2] - 1.15) < 0.02 && Math.abs(size[3] / before[3] - 1.15) < 0.02,
      `the pedal keeps its size: ${size[2]}x${size[3]} CSS px, from ${before[2]}x${before[3]}`);
    assert.ok(size[2] >= 48 && size[3] >= 48);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

// Plain requests to the page's server, as any browser or script may send them.
function get(path, headers = {}) {
  const { port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the page\'s server sends compressed copies, lists no folder and writes no forged host into the document', async () => {
  const cases = [
    { accept: 'gzip, deflate, br', encoding: 'br' },
    { accept: 'gzip', encoding: 'gzip' },
    { accept: '', encoding: undefined },
  ];
  const plain = await get('/ragdash.wasm');
  for (const c of cases) {
    const r = await get('/ragdash.wasm', { 'Accept-Encoding': c.accept });
    assert.equal(r.status, 200);
    assert.equal(r.headers['content-encoding'], c.encoding, c.accept);
    assert.equal(r.headers['content-type'], 'application/wasm');
    if (c.encoding) assert.ok(r.body.length < plain.body.length * 0.6, `${c.encoding}: ${r.body.length} of ${plain.body.length} bytes`);
  }
  for (const folder of ['/FOLDER_NAME/']) {
    const r = await get(folder);
    assert.equal(r.status, 404, `${folder} is not listed`);
    assert.doesNotMatch(r.body.toString(), /data\.json/);
  }
  const forged = await get('/FOLDER_NAME/data.json', { Host: 'evil.example"},"x":"' });
  assert.equal(forged.status, 200);
  assert.doesNotMatch(forged.body.toString(), /evil/);
  JSON.parse(forged.body.toString());
  const named = await get('/FOLDER_NAME/data.json', { Host: 'phone.lan:8080' });
  assert.match(named.body.toString(), /http:\/\/phone\.lan:8080\//);
});

test('a bad ?config= falls back to the page\'s own document; an endless one is cut off at its size limit', async () => {
  for (const bad of ['javascript:alert(1)', 'not an address', 'file:///etc/passwd']) {
    const game = await Game.open(browser, server.url, { ...landscape, query: `?config=${encodeURIComponent(bad)}` });
    try {
      await throughFirstRun(game, 'Low');
      const caption = await game.waitFor('Canvas/MainMenu/HouseAdBanner/HouseAd/Caption', shown, 15000);
      assert.equal(caption.text, 'Try Stunt Bikes!', bad);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  }

  // A document that never ends (256 MiB at 25 MiB a second), for as long as the game reads it.
  let sent = 0;
  let closed = false;
  const endless = http.createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*' });
    const chunk = Buffer.alloc(256 << 10, 0x20);
    const more = () => {
      if (closed || sent >= 256 << 20) return response.end();
      sent += chunk.length;
      response.write(chunk);
      setTimeout(more, 10);
      return undefined;
    };
    response.on('close', () => { closed = true; });
    response.write('{"Text": "');
    more();
  });
  await new Promise((resolve) => endless.listen(0, '127.0.0.1', resolve));
  const address = `http://127.0.0.1:${endless.address().port}/data.json`;
  const game = await Game.open(browser, server.url, { ...landscape, query: `?config=${encodeURIComponent(address)}` });
  try {
    await throughFirstRun(game, 'Low');
    for (let i = 0; i < 100 && !closed; ++i) await game.page.waitForTimeout(100);
    assert.ok(closed, 'the game stopped reading');
    assert.ok(sent < 32 << 20, `it stopped near the limit (${sent >> 20} MiB sent)`);
    const memory = await game.page.evaluate(() => Module.HEAP8.length);
    assert.ok(memory < 400 << 20, `the game's memory stayed small (${memory >> 20} MiB)`);
    assert.ok(!shown(await game.probe('Canvas/MainMenu/HouseAdBanner/HouseAd/Caption')), 'no advert from it');
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
    endless.close();
  }
});

test('installable: a manifest with its icons, landscape and full screen; a second visit plays offline', async () => {
  // A server of its own, stopped before the second visit.
  const own = await startServer();
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, deviceScaleFactor: 3, isMobile: true });
  try {
    const manifest = await (await context.request.get(`${own.url}manifest.webmanifest`)).json();
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    assert.ok(manifest.icons.length >= 2);
    for (const icon of manifest.icons) {
      const picture = await context.request.get(new URL(icon.src, own.url).href);
      assert.equal(picture.status(), 200, icon.src);
      assert.equal(picture.headers()['content-type'], 'image/png', icon.src);
    }

    const first = await Game.open(browser, own.url, { context });
    await throughFirstRun(first, 'Low');
    await first.savesStored();
    await first.page.waitForFunction(async () => {
      const names = await caches.keys();
      if (names.length !== 1) return false;
      return (await (await caches.open(names[0])).keys()).length >= 8;
    }, null, { timeout: 30000 });
    await first.page.close();
    own.stop();
    await new Promise((resolve) => setTimeout(resolve, 500));

    const second = await Game.open(browser, own.url, { context });
    await second.waitFor('Canvas/MainMenu', shown);
    assert.ok(!shown(await second.probe('Canvas/SelectGraphicsPanel')), 'the saved game is there');
    await startButtonsRace(second);
    await second.press('Canvas/GameUI/ButtonControls/Gas');
    await second.page.waitForTimeout(2500);
    await second.release();
    assert.ok(await second.speed() > 3, 'the race runs without a network');
  } finally {
    await context.close();
    own.stop();
  }
});

// What is wrong on the screen as shown: a control under 48x48 CSS pixels or beyond the canvas,
// a text under 12 CSS pixels high (anything whose middle is off the canvas is hidden).
async function screenProblems(game, what) {
  // Once the screen has come to rest (panels grow as they slide in, buttons as they appear).
  let all = await game.probe('*');
  for (let tries = 0; tries < 40; ++tries) {
    await game.page.waitForTimeout(150);
    const next = await game.probe('*');
    const same = JSON.stringify(next.controls) === JSON.stringify(all.controls);
    all = next;
    if (same) break;
  }
  const scale = await game.page.evaluate(() => Module.canvas.clientWidth / Module.canvas.width);
  const [width, height] = all.screen.map((v) => v * scale);
  const problems = [];
  const onScreen = ([x, y, w, h]) => x + w / 2 >= 0 && x + w / 2 <= width && y + h / 2 >= 0 && y + h / 2 <= height;
  for (const control of all.controls) {
    const [x, y, w, h] = control.rect.map((v) => v * scale);
    if (!onScreen([x, y, w, h])) continue;
    if (w < 47.5 || h < 47.5) problems.push(`${what}: ${control.path} is ${w.toFixed(1)}x${h.toFixed(1)} CSS px`);
    if (x < -0.5 || y < -0.5 || x + w > width + 0.5 || y + h > height + 0.5) problems.push(`${what}: ${control.path} reaches beyond the screen`);
  }
  for (const text of all.texts) {
    if (!onScreen(text.rect.map((v) => v * scale))) continue;
    if (text.px * scale < 11.95) problems.push(`${what}: ${text.path} is ${(text.px * scale).toFixed(1)} CSS px high`);
  }
  return problems;
}

test('every control on the phone is at least 48x48 CSS px and inside the safe area, every text at least 12 px; the game uses the whole width', async () => {
  // A notch at the left and right, the home indicator at the bottom, as the page opens.
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, deviceScaleFactor: 3, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, left: 47, right: 47, bottom: 21 } });
  const game = new Game(context, page);
  try {
    await game.load(server.url);
    const box = await game.page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return { left: r.left, top: r.top, right: innerWidth - r.right, bottom: innerHeight - r.bottom };
    });
    assert.deepEqual(box, { left: 47, top: 0, right: 47, bottom: 21 }, 'the game lies inside the safe area');

    const problems = [];
    await throughFirstRun(game, 'Low');
    problems.push(...await screenProblems(game, 'main menu'));
    const sides = await game.probe('Canvas/Sides/Left');
    assert.ok(!sides.rect || sides.rect[0] + sides.rect[2] <= 0.5, 'no letterbox: the canvas spans the screen');
    await game.tap('Canvas/MainMenu/SettingsButton');
    await game.waitFor('Canvas/SettingsPanel', shown);
    await game.pointOf('Canvas/SettingsPanel/BackButton');
    problems.push(...await screenProblems(game, 'settings'));
    await game.tap('Canvas/SettingsPanel/BackButton');
    await game.waitFor('Canvas/MainMenu', shown);
    await game.tap('Canvas/MainMenu/CareerButton');
    await game.waitFor('Canvas/CareerPanel', shown);
    await game.pointOf('Canvas/CareerPanel/BackButton');
    problems.push(...await screenProblems(game, 'career'));
    await game.tap('Canvas/CareerPanel/BackButton');
    await game.waitFor('Canvas/MainMenu', shown);

    await game.tap('Canvas/MainMenu/QuickRaceButton');
    await game.waitFor('Canvas/SelectControlsPanel', shown, 60000);
    await game.pointOf('Canvas/SelectControlsPanel/ButtonsButton');
    problems.push(...await screenProblems(game, 'control choice'));
    await game.tapUntilShown('Canvas/SelectControlsPanel/ButtonsButton', 'Canvas/GameUI/ButtonControls/Gas');
    await game.pointOf('Canvas/GameUI/PauseButton');
    problems.push(...await screenProblems(game, 'race'));
    // Past the start's countdown, which no pause interrupts.
    await game.page.waitForTimeout(4000);
    await game.tapUntilShown('Canvas/GameUI/PauseButton', 'Canvas/PausePanel');
    await game.pointOf('Canvas/PausePanel/ResumeButton');
    problems.push(...await screenProblems(game, 'pause'));
    assert.deepEqual(problems, []);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});
