// Runs in the page before the game starts (linked in with --pre-js): the saved game's directory,
// the game's arguments, and what a phone asks of a page: one tab owning the save, a pause when
// the page is hidden or turned, links that cannot reach back into the game, and what the
// browser allows only after the player's first gesture.
(function () {
  'use strict';
  var saveDirectory = '/save';
  // The page's own notices (web/index.html); a page without them only logs.
  var notice = function (kind, text) {
    if (Module['ragdashNotice']) Module['ragdashNotice'](kind, text);
    else if (text) err(text);
  };

  // The page may add arguments of its own (e.g. the remote document's address) as
  // Module.ragdashArguments.
  Module['arguments'] = ['--assets', '/assets', '--data-dir', saveDirectory]
    .concat(Module['ragdashArguments'] || []);

  // One tab at a time owns the save: a second one waits, saying so, and starts (reading what
  // the first one stored) when that one closes, so neither overwrites the other's progress.
  function ownTheSave(then) {
    if (!(navigator.locks && navigator.locks.request)) {
      err('saves: this browser cannot tell other tabs of the game apart; keep the game in one tab');
      then();
      return;
    }
    var held = function () {
      notice('elsewhere', '');
      then();
      // Held for the page's life.
      return new Promise(function () {});
    };
    navigator.locks.request('ragdash-save', { ifAvailable: true }, function (lock) {
      if (lock) return held();
      notice('elsewhere', 'Ragdash is open in another tab. Close it to play here: your progress carries over.');
      navigator.locks.request('ragdash-save', held);
      return undefined;
    });
  }

  // Saves live in an IndexedDB-backed directory, read in before the game's first frame.
  Module['preRun'] = [].concat(Module['preRun'] || []);
  Module['preRun'].push(function () {
    FS.mkdir(saveDirectory);
    FS.mount(IDBFS, {}, saveDirectory);
    addRunDependency('saved-game');
    ownTheSave(function () {
      FS.syncfs(true, function (error) {
        if (error) err('saves: cannot read the saved game (' + error + '); starting without it');
        removeRunDependency('saved-game');
      });
    });
  });

  // After each committed save: one copy to IndexedDB at a time; a save made meanwhile is
  // copied once the running copy ends.
  var flushing = false;
  var flushAgain = false;
  Module['ragdashFlushSaves'] = function () {
    if (!Module['calledRun']) return;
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

  // Tilt: browsers send motion only to secure pages, and some only after the player allowed it.
  var motionRefused = false;
  Module['ragdashMotionAvailable'] = function () {
    return !motionRefused && !!window.isSecureContext && typeof DeviceMotionEvent !== 'undefined';
  };

  // The player taken away from the game: the page hidden (another tab, the phone locked) or a
  // phone held upright. The game asks once a frame; a hidden page runs no frames, so the
  // news waits for the first one back.
  var interrupted = false;
  var upright = window.matchMedia ? window.matchMedia('(orientation: portrait) and (pointer: coarse)') : null;
  Module['ragdashTakeInterruption'] = function () {
    var was = interrupted || !!(upright && upright.matches);
    interrupted = false;
    return was;
  };
  function audio() {
    var sdl = Module['SDL2'];
    return sdl && sdl.audioContext;
  }
  var mutedByPage = false;
  function away() {
    interrupted = true;
    letTheScreenSleep();
    var context = audio();
    if (context && context.state === 'running') {
      context.suspend();
      mutedByPage = true;
    }
    Module['ragdashFlushSaves']();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') {
      away();
      return;
    }
    if (mutedByPage) {
      mutedByPage = false;
      var context = audio();
      if (context) context.resume();
    }
    askToStayAwake();
  });
  window.addEventListener('pagehide', away);

  // The screen kept on while a race is played: the game says so every frame it knows. The
  // browser drops the lock when the page is hidden; it is asked again when the page is back and
  // the game still wants it (once the game has heard of the interruption, which pauses it).
  var awakeWanted = false;
  var wakeLock = null;
  var wakeAsked = false;
  function askToStayAwake() {
    if (!awakeWanted || wakeLock || wakeAsked || interrupted || document.visibilityState === 'hidden') return;
    if (!(navigator.wakeLock && navigator.wakeLock.request)) return;
    wakeAsked = true;
    navigator.wakeLock.request('screen').then(function (lock) {
      wakeAsked = false;
      if (!awakeWanted || document.visibilityState === 'hidden') {
        lock.release();
        return;
      }
      wakeLock = lock;
      lock.addEventListener('release', function () { if (wakeLock === lock) wakeLock = null; });
    }, function () { wakeAsked = false; });
  }
  function letTheScreenSleep() {
    var lock = wakeLock;
    wakeLock = null;
    if (lock) lock.release().catch(function () {});
  }
  Module['ragdashKeepAwake'] = function (awake) {
    if (!!awake === awakeWanted) {
      if (awake) askToStayAwake();
      return;
    }
    awakeWanted = !!awake;
    if (awakeWanted) askToStayAwake();
    else letTheScreenSleep();
  };
  // Whether the screen is held on now (for the page's tests and its own checks).
  Module['ragdashScreenAwake'] = function () { return !!wakeLock; };

  // A buzz the player feels (a crash): the phone's vibration, and any gamepad's rumble.
  Module['ragdashVibrate'] = function (milliseconds) {
    if (typeof navigator.vibrate === 'function') {
      try { navigator.vibrate(milliseconds); } catch (e) { /* refused: nothing to feel */ }
    }
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; ++i) {
      var actuator = pads[i] && pads[i].vibrationActuator;
      if (actuator && actuator.playEffect) {
        actuator.playEffect('dual-rumble', { duration: milliseconds, strongMagnitude: 0.75, weakMagnitude: 1 })
          .catch(function () {});
      }
    }
  };

  // Store pages: https only, in a new tab that cannot reach this one, and only from the
  // player's tap (the game's frame after it). False when nothing opened.
  Module['ragdashOpenLink'] = function (address) {
    var url;
    try {
      url = new URL(address);
    } catch (e) {
      return false;
    }
    if (url.protocol !== 'https:') return false;
    if (navigator.userActivation && !navigator.userActivation.isActive) return false;
    // Opened blank first, cut off from this page, then sent on: a blocked pop-up shows as null,
    // which a "noopener" window would always give.
    var opened = window.open('', '_blank');
    if (!opened) return false;
    opened.opener = null;
    opened.location.replace(url.href);
    return true;
  };

  // "Save clip": the GIF the game wrote in the page's memory, taken out of it and offered as a
  // download, and to share where the browser can share files. Sharing needs the player's
  // gesture: the tap on "Save clip" still counts while the clip is made in a second or two;
  // after that, the player's next tap shares it. 1 downloaded, 2 and sharing, 3 and shared on
  // the next tap, 0 nothing (no such file).
  var clipToShare = null;
  function shareClip(file) {
    clipToShare = null;
    navigator.share({ files: [file], title: 'Ragdash crash' }).catch(function (e) {
      // Refused for want of a gesture (a browser that does not say how long one lasts): the
      // next tap tries again.
      if (e && e.name === 'NotAllowedError') clipToShare = file;
      else if (e && e.name !== 'AbortError') err('clip: not shared (' + e + ')');
    });
  }
  Module['ragdashOfferClip'] = function (path) {
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      err('clip: ' + path + ' cannot be read (' + e + ')');
      return 0;
    }
    var name = path.split('/').pop();
    var blob = new Blob([bytes], { type: 'image/gif' });
    var url = URL.createObjectURL(blob);
    var link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
    // Kept a while for the download to read it.
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
    var file = typeof File === 'function' ? new File([blob], name, { type: 'image/gif' }) : null;
    if (!file || !navigator.share || !navigator.canShare || !navigator.canShare({ files: [file] })) return 1;
    if (!navigator.userActivation || navigator.userActivation.isActive) {
      shareClip(file);
      return 2;
    }
    clipToShare = file;
    return 3;
  };
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () {
      if (clipToShare) shareClip(clipToShare);
    }, { capture: true, passive: true });
  });

  // The graphics taken away (the phone reclaims them from a page in the background): the game
  // cannot rebuild its pictures and meshes, so the page offers a reload, the save kept.
  var canvas = Module['canvas'];
  if (canvas) {
    canvas.addEventListener('webglcontextlost', function (event) {
      event.preventDefault();
      interrupted = true;
      Module['ragdashFlushSaves']();
      notice('context', 'The phone took the game\u2019s graphics away. Reload to play on: your progress is saved.');
    });
  }

  // Sound and motion wait for a gesture: browsers start audio only after one, and some (iOS)
  // ask the player for motion data only from one. A phone also gets the whole screen, turned to
  // landscape where the browser allows it, asked again after the player left it.
  var motionAsked = false;
  var asking = false;
  function onGesture(event) {
    var context = audio();
    if (context && context.state === 'suspended' && document.visibilityState !== 'hidden') context.resume();
    if (!motionAsked && typeof DeviceMotionEvent !== 'undefined' &&
        typeof DeviceMotionEvent.requestPermission === 'function') {
      motionAsked = true;
      DeviceMotionEvent.requestPermission().then(function (state) {
        if (state !== 'granted') {
          motionRefused = true;
          err('tilt: motion data not allowed; steer with the buttons');
        }
      }, function () { motionAsked = false; });
    }
    var root = document.documentElement;
    if (!asking && event.type === 'touchend' && !document.fullscreenElement && root.requestFullscreen) {
      asking = true;
      var landscape = function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
        return undefined;
      };
      Promise.resolve(root.requestFullscreen({ navigationUI: 'hide' })).then(landscape).catch(function () {})
        .then(function () { asking = false; });
    }
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, onGesture, { capture: true, passive: true });
  });
})();
