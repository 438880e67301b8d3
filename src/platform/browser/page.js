// Runs in the page before the game starts (linked in with --pre-js): the saved game's directory,
// the game's arguments, and what the browser allows only after the player's first gesture.
(function () {
  'use strict';
  var saveDirectory = '/save';

  // The page may add arguments of its own (e.g. the remote document's address) as
  // Module.ragdashArguments.
  Module['arguments'] = ['--assets', '/assets', '--data-dir', saveDirectory]
    .concat(Module['ragdashArguments'] || []);

  // Saves live in an IndexedDB-backed directory, read in before the game's first frame.
  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    FS.mkdir(saveDirectory);
    FS.mount(IDBFS, {}, saveDirectory);
    addRunDependency('saved-game');
    FS.syncfs(true, function (error) {
      if (error) err('saves: cannot read the saved game (' + error + '); starting without it');
      removeRunDependency('saved-game');
    });
  });

  // After each committed save: one copy to IndexedDB at a time; a save made meanwhile is
  // copied once the running copy ends.
  var flushing = false;
  var flushAgain = false;
  Module['ragdashFlushSaves'] = function () {
    if (flushing) {
      flushAgain = true;
      return;
    }
    flushing = true;
    FS.syncfs(false, function (error) {
      flushing = false;
      if (error) err('saves: cannot store the saved game (' + error + ')');
      if (flushAgain) {
        flushAgain = false;
        Module['ragdashFlushSaves']();
      }
    });
  };
  // Whether a save is still on its way to IndexedDB (a page closed now would lose it).
  Module['ragdashSavesPending'] = function () { return flushing || flushAgain; };

  // Sound and motion wait for a gesture: browsers start audio only after one, and some (iOS)
  // ask the player for motion data only from one. A phone also gets the whole screen, turned to
  // landscape where the browser allows it.
  var motionAsked = false;
  var screenTaken = false;
  function onGesture(event) {
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
    if (!motionAsked && typeof DeviceMotionEvent !== 'undefined' &&
        typeof DeviceMotionEvent.requestPermission === 'function') {
      motionAsked = true;
      DeviceMotionEvent.requestPermission().then(function (state) {
        if (state !== 'granted') err('tilt: motion data not allowed; steer with the buttons');
      }, function () { motionAsked = false; });
    }
    if (!screenTaken && event.type === 'touchend') {
      screenTaken = true;
      var root = document.documentElement;
      var landscape = function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
      };
      var full = root.requestFullscreen ? root.requestFullscreen({ navigationUI: 'hide' }) : null;
      Promise.resolve(full).then(landscape).catch(function () {});
    }
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, onGesture, { capture: true, passive: true });
  });
})();
