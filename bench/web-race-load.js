// The sound through a race's load in the browser build (not a test): on a phone-sized page
// (844x390, three device pixels to the CSS pixel, touch) it goes from the menu into a quick race
// RUNS times and reports, per load, the main thread's longest task (what holds the page up) and
// how the sound fared: on a secure page (the page's AudioWorklet output) the frames the speaker
// missed for want of sound, on a page that is not secure (SDL's output, played from the page's
// thread) the longest time between SDL's callbacks against the length of its buffer.
//   scripts/web --build-only --probe && node bench/web-race-load.js [RUNS]
'use strict';

const path = require('node:path');
const { shown, Game, startServer, launchBrowser, throughFirstRun, insecureHost } = require(path.join(__dirname, '..', 'web', 'tests', 'game.js'));

// The page's long tasks, and the time between the calls of any script processor (SDL's output).
function watch() {
  window.ragdashLoad = { longest: 0, apart: 0, last: 0, buffer: 0 };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.ragdashLoad.longest = Math.max(window.ragdashLoad.longest, entry.duration);
  }).observe({ type: 'longtask' });
  const create = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    window.ragdashLoad.buffer = (1000 * node.bufferSize) / this.sampleRate;
    node.addEventListener('audioprocess', () => {
      const w = window.ragdashLoad;
      const now = performance.now();
      if (w.last) w.apart = Math.max(w.apart, now - w.last);
      w.last = now;
    });
    return node;
  };
}

async function load(browser, url) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, hasTouch: true, deviceScaleFactor: 3, isMobile: true });
  await context.addInitScript(watch);
  const game = await Game.open(browser, url, { context });
  try {
    await throughFirstRun(game, 'Low');
    await game.page.waitForTimeout(1500);
    const before = await game.page.evaluate(() => {
      Object.assign(window.ragdashLoad, { longest: 0, apart: 0 });
      return Module.ragdashAudioStats();
    });
    await game.tap('Canvas/MainMenu/QuickRaceButton');
    await game.waitFor('Canvas/SelectControlsPanel', shown, 60000);
    await game.page.waitForTimeout(1500);
    const after = await game.page.evaluate(() => ({ stats: Module.ragdashAudioStats(), load: window.ragdashLoad }));
    const blocked = `main thread blocked ${after.load.longest.toFixed(0)} ms`;
    if (after.stats) {
      const missed = after.stats.starved - before.starved;
      return `${blocked}; worklet output: ${missed} frames missed (${((1000 * missed) / after.stats.rate).toFixed(1)} ms)`;
    }
    return `${blocked}; SDL's output: callbacks up to ${after.load.apart.toFixed(0)} ms apart (buffer ${after.load.buffer.toFixed(1)} ms)`;
  } finally {
    await context.close();
  }
}

(async () => {
  const runs = Number(process.argv[2]) || 3;
  const server = await startServer();
  const browser = await launchBrowser();
  try {
    for (const [name, url] of [['secure page', server.url], ['page not secure', server.url.replace('127.0.0.1', insecureHost)]]) {
      for (let run = 1; run <= runs; ++run) console.log(`${name}, load ${run}: ${await load(browser, url)}`);
    }
  } finally {
    await browser.close();
    server.stop();
  }
})();
