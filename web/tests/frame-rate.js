// Frame rate of the browser build in headless Chromium (not a test): for each graphics preset
// and page size, a quick race with GAS held, counting the game's frames over a few seconds.
//   node web/tests/frame-rate.js [SECONDS]
'use strict';

const { shown, Game, startServer, launchBrowser, throughFirstRun } = require('./game.js');

(async () => {
  const seconds = Number(process.argv[2] || 6);
  const server = await startServer();
  const browser = await launchBrowser();
  try {
    for (const [width, height] of [[1280, 720], [844, 390]]) {
      for (const quality of ['Low', 'Medium', 'High']) {
        const game = await Game.open(browser, server.url, { width, height });
        try {
          await throughFirstRun(game, quality);
          await game.tap('Canvas/MainMenu/QuickRaceButton');
          await game.waitFor('Canvas/SelectControlsPanel', shown, 60000);
          await game.tapUntilShown('Canvas/SelectControlsPanel/ButtonsButton', 'Canvas/GameUI/ButtonControls/Gas');
          await game.press('Canvas/GameUI/ButtonControls/Gas');
          await game.page.waitForTimeout(2000);
          const start = await game.probe('');
          const t0 = Date.now();
          await game.page.waitForTimeout(seconds * 1000);
          const end = await game.probe('');
          const fps = (end.frame - start.frame) / ((Date.now() - t0) / 1000);
          await game.release();
          console.log(`${width}x${height} ${quality.padEnd(6)} ${fps.toFixed(1)} frames/s (canvas ${end.screen.join('x')})`);
        } finally {
          await game.close();
        }
      }
    }
  } finally {
    await browser.close();
    server.stop();
  }
})();
