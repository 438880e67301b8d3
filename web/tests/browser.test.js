// The game in a real browser: the WebAssembly build in headless Chromium, played through the
// page's own touch and device-motion input, checked through the game's page probe.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { shown, Game, startServer, closedPort, launchBrowser, throughFirstRun, toTheMenu } = require('./game.js');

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

async function startQuickRace(game) {
  await game.tap('Canvas/MainMenu/QuickRaceButton');
  await game.waitFor('Canvas/SelectControlsPanel', shown, 60000);
  assert.notEqual(await game.scene(), 'Menu');
  await game.tapUntilShown('Canvas/SelectControlsPanel/TiltButton', 'Canvas/GameUI/AccelerometerControls/Gas');
  // The grid's start.
  await game.page.waitForTimeout(2500);
  await untilGo(game);
}

// The countdown's end: the cars are held until its "GO!" (a finger on GAS before it stalls).
async function untilGo(game) {
  await game.waitFor('Canvas/GameUI/Countdown', (p) => /!$/.test(p.text || ''), 15000);
}

test('taps from the first run through the menu into a quick race that draws, speeds up on GAS and steers by tilt', async () => {
  const game = await Game.open(browser, server.url);
  try {
    await throughFirstRun(game, 'Medium');
    // The remote document and its picture came from the page's server: the house advert is up
    // in the menu with the document's caption.
    const caption = await game.waitFor('Canvas/MainMenu/HouseAdBanner/HouseAd/Caption', shown, 15000);
    assert.equal(caption.text, 'Try Stunt Bikes!');

    await startQuickRace(game);
    const hud = await game.probe('Canvas/GameUI/Speed');
    assert.ok(shown(hud), 'the speed display is on the race screen');
    // Under tilt the gas is held for the player from GO, so the car may already roll.
    assert.match(hud.text, /^\d+ KM\/H$/);
    assert.ok(shown(await game.probe('Canvas/GameUI/Lap')), 'the lap display is on the race screen');
    assert.ok(await game.screenshotColours() > 40, 'the race is drawn, not a flat screen');

    await game.press('Canvas/GameUI/AccelerometerControls/Gas');
    await game.page.waitForTimeout(2000);
    const rolling = await game.speed();
    await game.page.waitForTimeout(1500);
    const faster = await game.speed();
    assert.ok(rolling > 3, `GAS gets the car going (${rolling} km/h)`);
    assert.ok(faster > rolling, `GAS held, the speed rises (${rolling} then ${faster} km/h)`);

    // Right side down turns right, left side down turns back the other way (the steering
    // follows the tilt over a few frames: each gets a couple of seconds).
    const straight = await game.heading();
    await game.tilt(0.5);
    const turned = async (reached) => {
      for (let i = 0; i < 30; ++i) {
        await game.page.waitForTimeout(100);
        const heading = await game.heading();
        if (reached(heading)) return heading;
      }
      return game.heading();
    };
    const right = await turned((h) => h - straight > 5);
    assert.ok((await game.probe('')).tilt[0] > 0.4, 'the device motion reaches the game as a tilt to the right');
    await game.tilt(-0.5);
    const left = await turned((h) => h < right - 5);
    await game.release();
    assert.ok(right - straight > 5, `a tilt to the right turns the car right (${straight.toFixed(1)} -> ${right.toFixed(1)} degrees)`);
    assert.ok(left < right - 5, `a tilt to the left turns it back (${right.toFixed(1)} -> ${left.toFixed(1)} degrees)`);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test('a tap is one press, not also a mouse click', async () => {
  const game = await Game.open(browser, server.url);
  try {
    await throughFirstRun(game, 'Low');
    await game.tap('Canvas/MainMenu/CarsButton');
    await game.waitFor('Canvas/CarSelectionPanel', shown);
    await game.tap('Canvas/CarSelectionPanel/NextButton');
    // One step along the showroom: the second car (1500$), not the third (3500$).
    const label = await game.waitFor('Canvas/CarSelectionPanel/BuyButton/Label', (o) => /\d/.test(o.text || ''));
    assert.match(label.text, /1500/);
  } finally {
    await game.close();
  }
});

test('a refused remote document shows no advert and breaks nothing', async () => {
  const refused = `http://127.0.0.1:${await closedPort()}/FOLDER_NAME/data.json`;
  const game = await Game.open(browser, server.url, { query: `?config=${encodeURIComponent(refused)}` });
  try {
    await throughFirstRun(game, 'Low');
    await game.page.waitForTimeout(3000);
    assert.ok(!shown(await game.probe('Canvas/MainMenu/HouseAdBanner/HouseAd/Caption')), 'no house advert without a document');
    await startQuickRace(game);
    await game.press('Canvas/GameUI/AccelerometerControls/Gas');
    await game.page.waitForTimeout(2000);
    await game.release();
    assert.ok(await game.speed() > 3, 'the race runs');
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

// Drives the player's car along the race's waypoint path as a player would: the phone tilted
// towards the path ahead on every frame (in the page), a finger on GAS and another on BRAKE
// before a bend taken too fast, and backing out of a barrier.
async function driveToTheFinish(game, finished, timeoutMs) {
  await untilGo(game);
  const path = [];
  for (let i = 0; ; ++i) {
    const point = await game.probe(`AIPath/P${String(i).padStart(3, '0')}`);
    if (!point.found) break;
    path.push(point.position);
  }
  assert.ok(path.length > 4, 'the race has a waypoint path');
  await game.page.evaluate((points) => {
    const probe = (p) => JSON.parse(Module.ccall('ragdash_probe', 'string', ['string'], [p]));
    const drive = { next: 0, error: 0, speed: 0, reverse: false, on: true };
    window.ragdashDrive = drive;
    const tilt = (s) => window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x: -s * 9.80665, y: 0, z: Math.sqrt(1 - s * s) * 9.80665 }, interval: 16 }));
    const frame = () => {
      if (!drive.on) return tilt(0);
      const car = probe('PlayerCar');
      const [x, , z] = car.position;
      const near = (p) => Math.hypot(p[0] - x, p[2] - z);
      // Progress: the nearest of the next few waypoints; aim two beyond it.
      let best = drive.next;
      for (let k = 1; k < 8; ++k) {
        const i = (drive.next + k) % points.length;
        if (near(points[i]) < near(points[best])) best = i;
      }
      drive.next = best;
      const ahead = points[(best + 2) % points.length];
      let error = Math.atan2(ahead[0] - x, ahead[2] - z) - Math.atan2(car.forward[0], car.forward[2]);
      while (error > Math.PI) error -= 2 * Math.PI;
      while (error < -Math.PI) error += 2 * Math.PI;
      drive.error = error;
      drive.speed = Number(/(-?\d+)/.exec(probe('Canvas/GameUI/Speed').text || '0')[1]);
      const steer = Math.max(-0.9, Math.min(0.9, error * 1.2));
      tilt(drive.reverse ? -steer : steer);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }, path);

  const gas = await game.pointOf('Canvas/GameUI/AccelerometerControls/Gas');
  const brake = await game.pointOf('Canvas/GameUI/AccelerometerControls/Brake');
  const cdp = await game.context.newCDPSession(game.page);
  let held = [];
  const fingers = async (points) => {
    if (points.length === held.length && points.every((p, i) => p === held[i])) return;
    // Lifted and put down again: a finger taken away mid-sequence stays down in Chromium.
    if (held.length) await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    held = points;
    if (points.length) {
      await cdp.send('Input.dispatchTouchEvent', {
        type: 'touchStart', touchPoints: points.map((p) => ({ x: p.x, y: p.y, id: p === gas ? 1 : 2 })),
      });
    }
  };
  let stuckSince = Date.now();
  const until = Date.now() + timeoutMs;
  try {
    while (!(await finished())) {
      assert.ok(Date.now() < until, `the race did not end within ${timeoutMs / 1000} s`);
      const { speed, error } = await game.page.evaluate(() => window.ragdashDrive);
      if (Math.abs(speed) > 4) stuckSince = Date.now();
      if (Date.now() - stuckSince > 2000) {
        await game.page.evaluate(() => { window.ragdashDrive.reverse = true; });
        await fingers([brake]);
        await game.page.waitForTimeout(1500);
        await game.page.evaluate(() => { window.ragdashDrive.reverse = false; });
        stuckSince = Date.now();
        continue;
      }
      await fingers(speed > (Math.abs(error) > 0.3 ? 28 : 50) ? [gas, brake] : [gas]);
      await game.page.waitForTimeout(100);
    }
  } finally {
    await fingers([]);
    await game.page.evaluate(() => { window.ragdashDrive.on = false; });
  }
}

test("a career race's prize survives a page reload", async () => {
  const game = await Game.open(browser, server.url);
  try {
    await throughFirstRun(game, 'Low');
    const before = await game.probe('Canvas/MoneyLabel');
    assert.equal(before.text, 'Money: 0$');
    await game.tap('Canvas/MainMenu/CareerButton');
    await game.waitFor('Canvas/CareerPanel', shown);
    await game.tap('Canvas/CareerPanel/Ladder/Race0');
    await game.waitFor('Canvas/SelectControlsPanel', shown, 60000);
    assert.equal(await game.scene(), 'Race_Harbour');
    await game.tapUntilShown('Canvas/SelectControlsPanel/TiltButton', 'Canvas/GameUI/AccelerometerControls/Gas');
    await game.page.waitForTimeout(2500);

    await driveToTheFinish(game, async () => shown(await game.probe('Canvas/CareerRaceFinishedPanel')), 240000);
    const reward = await game.waitFor('Canvas/CareerRaceFinishedPanel/RewardText', (o) => shown(o) && /[1-9]/.test(o.text), 20000);
    const prize = Number(/(\d+)/.exec(reward.text)[1]);
    assert.ok(prize > 0, `the race paid a prize (${reward.text})`);
    await game.savesStored();

    await game.reload();
    // Saved before the first frame: no first-run choice again, and the prize in the purse.
    await game.waitFor('Canvas/MainMenu', shown);
    assert.ok(!shown(await game.probe('Canvas/SelectGraphicsPanel')), 'the graphics choice was saved');
    const after = await game.waitFor('Canvas/MoneyLabel', (o) => /\d/.test(o.text || ''));
    assert.equal(after.text, `Money: ${prize}$`);
    await toTheMenu(game);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

// "Save clip" in the browser: the replay's GIF is offered as a download, 480 pixels wide at the
// race camera's 16:9, every frame decoded by the browser's own image decoder, and the replay's
// label says so; where the browser can share files, the clip goes to its share sheet too.
test('"Save clip" in the replay offers the crash as a downloaded GIF of 480x270 that the browser decodes', async () => {
  const game = await Game.open(browser, server.url);
  try {
    await throughFirstRun(game, 'Medium');
    await startQuickRace(game);
    await game.press('Canvas/GameUI/AccelerometerControls/Gas');
    await game.page.waitForTimeout(3000);
    await game.release();
    // The race-over panel as a crash brings it up.
    assert.equal(await game.call('Canvas/RaceOverPanel', 'ShowPanel'), 1);
    await game.waitFor('Canvas/RaceOverPanel/WatchAgainButton', shown, 15000);
    await game.tapUntilShown('Canvas/RaceOverPanel/WatchAgainButton', 'Canvas/ReplayBanner/SaveClipButton');
    const download = game.page.waitForEvent('download', { timeout: 120000 });
    await game.tap('Canvas/ReplayBanner/SaveClipButton');
    const clip = await download;
    assert.match(clip.suggestedFilename(), /^crash-\d{8}-\d{6}(-\d+)?\.gif$/);
    const bytes = await new Promise((resolve, reject) => {
      clip.createReadStream().then((stream) => {
        const parts = [];
        stream.on('data', (part) => parts.push(part));
        stream.on('end', () => resolve(Buffer.concat(parts)));
        stream.on('error', reject);
      }, reject);
    });
    assert.equal(bytes.subarray(0, 6).toString('latin1'), 'GIF89a');
    assert.deepEqual([bytes.readUInt16LE(6), bytes.readUInt16LE(8)], [480, 270], 'the clip\u2019s stated size');
    assert.ok(bytes.length < 8 * 1024 * 1024, `small enough for a messenger (${bytes.length} bytes)`);
    const decoded = await game.page.evaluate(async (data) => {
      const decoder = new ImageDecoder({ data: new Uint8Array(data), type: 'image/gif' });
      await decoder.tracks.ready;
      const frames = decoder.tracks.selectedTrack.frameCount;
      const sizes = new Set();
      for (let i = 0; i < frames; ++i) {
        const { image } = await decoder.decode({ frameIndex: i });
        sizes.add(`${image.displayWidth}x${image.displayHeight}`);
        image.close();
      }
      return { frames, sizes: [...sizes] };
    }, [...bytes]);
    assert.deepEqual(decoded.sizes, ['480x270']);
    assert.ok(decoded.frames >= 20, `a few seconds of the replay (${decoded.frames} frames)`);
    const status = await game.waitFor('Canvas/ReplayBanner/ClipStatus', (o) => /^Downloaded /.test(o.text || ''), 10000);
    assert.equal(status.text, `Downloaded ${clip.suggestedFilename()}`);

    // A browser that shares files (stood in for at its interface: this one has no share sheet)
    // gets the clip from the tap on "Save clip" while that still counts as a gesture (a phone
    // that makes the clip in time: the page is told the gesture is live), and when the gesture
    // has run out (as here, where the clip takes longer), from the player's next, real, tap.
    await game.page.evaluate(() => {
      window.sharedClips = [];
      navigator.canShare = (data) => !!(data && data.files && data.files.length === 1);
      navigator.share = (data) => {
        window.sharedClips.push({ name: data.files[0].name, type: data.files[0].type, size: data.files[0].size,
          gesture: navigator.userActivation.isActive });
        return Promise.resolve();
      };
    });
    const shareCases = [
      { what: 'within the tap', gestureRunsOut: false, told: '; sharing' },
      { what: 'after the gesture ran out', gestureRunsOut: true, told: '; tap to share it' },
    ];
    for (const c of shareCases) {
      await game.page.evaluate((runsOut) => {
        window.sharedClips = [];
        Object.defineProperty(navigator, 'userActivation', { value: { isActive: !runsOut }, configurable: true });
      }, c.gestureRunsOut);
      const next = game.page.waitForEvent('download', { timeout: 120000 });
      await game.tap('Canvas/ReplayBanner/SaveClipButton');
      const again = await next;
      const told = await game.waitFor('Canvas/ReplayBanner/ClipStatus',
        (o) => (o.text || '') === `Downloaded ${again.suggestedFilename()}${c.told}`, 10000);
      assert.ok(told, c.what);
      await game.page.evaluate(() => { delete navigator.userActivation; });
      if (c.gestureRunsOut) {
        assert.deepEqual(await game.page.evaluate(() => window.sharedClips), [], 'nothing shared without a gesture');
        await game.page.touchscreen.tap(5, 5);
      }
      const shared = await game.page.evaluate(() => window.sharedClips);
      assert.equal(shared.length, 1, c.what);
      assert.equal(shared[0].name, again.suggestedFilename());
      assert.equal(shared[0].type, 'image/gif');
      assert.ok(shared[0].size > 1000);
      assert.equal(shared[0].gesture, true, `${c.what}: shared within a gesture`);
    }
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});
