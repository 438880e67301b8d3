// The browser build on a phone-sized page (not a test): for each graphics preset at 844x390 with
// three device pixels to the CSS pixel, touch, over a 12 Mbit/s link with 40 ms of latency
// (Chromium's network emulation), it reports the bytes on the wire of a first visit, the time
// from navigation to the first menu frame on the first and on a second visit (the offline copy),
// and, in a quick race with GAS held, the game's frames a second and the main thread's
// milliseconds per frame (the animation-frame callbacks' own time).
//   scripts/web --build-only --probe && node bench/web-phone.js [SECONDS]
'use strict';

const path = require('node:path');
const { shown, Game, startServer, launchBrowser, throughFirstRun } = require(path.join(__dirname, '..', 'web', 'tests', 'game.js'));

const link = { offline: false, latency: 40, downloadThroughput: 12e6 / 8, uploadThroughput: 12e6 / 8 };

// Counts the time spent in animation-frame callbacks, where the game's frame runs.
function frameClock() {
  window.ragdashFrames = { ms: 0, calls: 0 };
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    const start = performance.now();
    try {
      callback(time);
    } finally {
      window.ragdashFrames.ms += performance.now() - start;
      window.ragdashFrames.calls += 1;
    }
  });
}

async function visit(context, url, first) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  // The browser's own cache outlives a context: a first visit starts without it.
  if (first) await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Network.emulateNetworkConditions', link);
  let bytes = 0;
  cdp.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.calledRun && typeof Module._ragdash_probe === 'function'
    && JSON.parse(Module.ccall('ragdash_probe', 'string', ['string'], [''])).frame >= 1, null, { timeout: 120000, polling: 'raf' });
  return { page, bytes, ms: Date.now() - start };
}

(async () => {
  const seconds = Number(process.argv[2] || 6);
  const server = await startServer();
  const browser = await launchBrowser();
  try {
    for (const quality of ['Low', 'Medium', 'High']) {
      const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, deviceScaleFactor: 3, isMobile: true });
      try {
        await context.addInitScript(frameClock);
        const first = await visit(context, server.url, true);
        const game = new Game(context, first.page);
        await throughFirstRun(game, quality);
        await game.savesStored();
        await first.page.waitForFunction(async () => (await caches.keys()).length === 1, null, { timeout: 60000 });
        await first.page.close();
        const second = await visit(context, server.url, false);
        const again = new Game(context, second.page);
        await again.waitFor('Canvas/MainMenu', shown);
        await again.tap('Canvas/MainMenu/QuickRaceButton');
        await again.waitFor('Canvas/SelectControlsPanel', shown, 60000);
        await again.tapUntilShown('Canvas/SelectControlsPanel/ButtonsButton', 'Canvas/GameUI/ButtonControls/Gas');
        await again.press('Canvas/GameUI/ButtonControls/Gas');
        await second.page.waitForTimeout(2000);
        const before = await second.page.evaluate(() => ({ ...window.ragdashFrames, frame: JSON.parse(Module.ccall('ragdash_probe', 'string', ['string'], [''])).frame, t: performance.now() }));
        await second.page.waitForTimeout(seconds * 1000);
        const after = await second.page.evaluate(() => ({ ...window.ragdashFrames, frame: JSON.parse(Module.ccall('ragdash_probe', 'string', ['string'], [''])).frame, t: performance.now() }));
        await again.release();
        const fps = (after.frame - before.frame) / ((after.t - before.t) / 1000);
        const ms = (after.ms - before.ms) / Math.max(after.calls - before.calls, 1);
        console.log(`844x390 ${quality.padEnd(6)} ${fps.toFixed(1)} frames/s, main thread ${ms.toFixed(2)} ms a frame, ` +
          `first visit ${(first.bytes / 1e6).toFixed(2)} MB on the wire, first menu frame ${(first.ms / 1000).toFixed(2)} s, ` +
          `second visit ${(second.ms / 1000).toFixed(2)} s`);
      } finally {
        await context.close();
      }
    }
  } finally {
    await browser.close();
    server.stop();
  }
})();
