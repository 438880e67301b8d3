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
      if (typeof BroadcastChannel === 'function') {
        ownTheSaveByAsking(then);
        return;
      }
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

  // Without Web Locks, the tabs of the game ask each other over a BroadcastChannel: a tab asks
  // whether one owns the save and takes it when none answers; of tabs that ask at once the one
  // with the lowest number wins. The owner answers for as long as it is open and says when it
  // goes; a waiting tab asks again now and then, so that an owner that died without a word
  // (a crashed tab) does not keep it waiting for good.
  function ownTheSaveByAsking(then) {
    var channel = new BroadcastChannel('ragdash-save');
    var me = Math.random();
    var state = 'asking';
    var heard = false;  // an owner (or a claim before ours) answered this round
    var retry = null;
    var answerWait = 300;
    function round() {
      clearTimeout(retry);
      state = 'asking';
      heard = false;
      channel.postMessage({ kind: 'who' });
      setTimeout(function () {
        if (heard) return wait();
        state = 'claiming';
        channel.postMessage({ kind: 'claim', id: me });
        setTimeout(function () {
          if (heard) return wait();
          state = 'owner';
          notice('elsewhere', '');
          window.addEventListener('pagehide', function () { channel.postMessage({ kind: 'gone' }); });
          then();
          return undefined;
        }, answerWait);
        return undefined;
      }, answerWait);
    }
    function wait() {
      state = 'waiting';
      notice('elsewhere', 'Ragdash is open in another tab. Close it to play here: your progress carries over.');
      retry = setTimeout(round, 2000);
    }
    channel.onmessage = function (event) {
      var m = event.data || {};
      if (state === 'owner') {
        if (m.kind === 'who' || m.kind === 'claim') channel.postMessage({ kind: 'here' });
      } else if (state === 'claiming') {
        if (m.kind === 'here' || (m.kind === 'claim' && m.id < me)) heard = true;
        else if (m.kind === 'who' || m.kind === 'claim') channel.postMessage({ kind: 'here' });
      } else if (state === 'asking') {
        if (m.kind === 'here' || m.kind === 'claim') heard = true;
      } else if (state === 'waiting' && m.kind === 'gone') {
        clearTimeout(retry);
        retry = setTimeout(round, Math.random() * 100);
      }
    };
    round();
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
  // Sound played on the browser's audio thread (an AudioWorklet) where it runs worklets (secure
  // pages): the game mixes ahead and posts the frames, and the worklet plays them however long
  // the page's own thread is busy (a race's load) as long as enough were sent. Elsewhere the game
  // uses SDL's output, which plays from the page's thread.
  var output = null;
  var outputSource = [
    'class RagdashOutput extends AudioWorkletProcessor {',
    '  constructor(options) {',
    '    super();',
    '    this.channels = options.processorOptions.channels;',
    '    this.chunks = []; this.offset = 0;',
    // Frames taken from the queue since the last drop (its epoch), played, and missed (the queue
    // ran dry once sound had come); a drop fades out what it keeps.
    '    this.epoch = 0; this.taken = 0; this.played = 0; this.starved = 0; this.fadeLeft = 0; this.fadeLength = 1; this.quanta = 0; this.gap = 0; this.gaps = [];',
    '    this.port.onmessage = (e) => {',
    '      if (e.data.drop) { this.drop(e.data.keep); this.epoch = e.data.epoch; this.taken = 0; }',
    '      if (e.data.samples) this.chunks.push(e.data.samples);',
    '    };',
    '  }',
    '  drop(keep) {',
    '    const old = this.chunks;',
    '    this.chunks = [];',
    '    let kept = 0;',
    '    for (let k = 0; k < old.length; ++k) {',
    '      const from = k === 0 ? this.offset : 0;',
    '      const frames = (old[k].length - from) / this.channels;',
    '      const keepHere = Math.min(frames, keep - kept);',
    '      if (keepHere > 0) this.chunks.push(old[k].subarray(from, from + keepHere * this.channels));',
    '      kept += keepHere;',
    '    }',
    '    this.offset = 0;',
    '    this.fadeLeft = this.fadeLength = Math.max(kept, 1);',
    '  }',
    '  process(inputs, outputs) {',
    '    const out = outputs[0];',
    '    const n = out[0].length;',
    '    for (let i = 0; i < n; ++i) {',
    '      if (!this.chunks.length) {',
    '        for (let c = 0; c < out.length; ++c) out[c][i] = 0;',
    '        if (this.played) { this.starved += 1; this.gap += 1; }',
    '        continue;',
    '      }',
    '      if (this.gap) { if (this.gaps.length < 50) this.gaps.push([Math.round(currentTime * 1000), this.gap]); this.gap = 0; }',
    '      const chunk = this.chunks[0];',
    '      let gain = 1;',
    '      if (this.fadeLeft > 0) gain = this.fadeLeft-- / this.fadeLength;',
    '      for (let c = 0; c < out.length; ++c) out[c][i] = chunk[this.offset + Math.min(c, this.channels - 1)] * gain;',
    '      this.offset += this.channels;',
    '      this.taken += 1;',
    '      this.played += 1;',
    '      if (this.offset >= chunk.length) { this.chunks.shift(); this.offset = 0; }',
    '    }',
    '    if (++this.quanta % 4 === 0) this.port.postMessage({ epoch: this.epoch, taken: this.taken, time: currentTime, played: this.played, starved: this.starved, gaps: this.gaps });',
    '    return true;',
    '  }',
    '}',
    "registerProcessor('ragdash-output', RagdashOutput);",
  ].join('\n');
  Module['ragdashAudioOpen'] = function (channels) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !window.isSecureContext || typeof AudioWorkletNode === 'undefined') return 0;
    var context;
    try {
      context = new Context();
    } catch (e) {
      return 0;
    }
    if (!context.audioWorklet) {
      context.close();
      return 0;
    }
    // The frames sent and those the worklet took are counted from the last drop on.
    output = { context: context, channels: channels, node: null, waiting: [], epoch: 0, dropping: 0, gaps: [], pushed: 0, taken: 0, reportTime: 0, played: 0, starved: 0 };
    var url = URL.createObjectURL(new Blob([outputSource], { type: 'application/javascript' }));
    context.audioWorklet.addModule(url).then(function () {
      var node = new AudioWorkletNode(context, 'ragdash-output', {
        numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [channels], processorOptions: { channels: channels } });
      node.port.onmessage = function (e) {
        if (e.data.epoch === output.epoch) {
          output.taken = e.data.taken;
          output.reportTime = e.data.time;
        }
        output.played = e.data.played;
        output.starved = e.data.starved;
        output.gaps = e.data.gaps;
      };
      node.connect(context.destination);
      output.node = node;
      output.reportTime = context.currentTime;
      output.waiting.forEach(function (samples) { node.port.postMessage({ samples: samples }, [samples.buffer]); });
      output.waiting = [];
    }, function (error) {
      err('sound: the page cannot play it (' + error + ')');
    });
    return context.sampleRate;
  };
  // The worklet's last word may be a long frame old (its messages wait for the page's thread):
  // what it has played since is reckoned from the audio clock.
  Module['ragdashAudioQueued'] = function () {
    if (!output) return 0;
    var taken = output.taken;
    if (output.node && output.context.state === 'running')
      taken += Math.max(0, output.context.currentTime - output.reportTime) * output.context.sampleRate;
    return Math.max(0, Math.round(output.pushed - taken));
  };
  Module['ragdashAudioPush'] = function (pointer, frames) {
    var samples = HEAPF32.slice(pointer >> 2, (pointer >> 2) + frames * output.channels);
    output.pushed += frames;
    if (!output.node) {
      output.waiting.push(samples);
      return;
    }
    // A drop goes with the sound that follows it, so that the worklet never has the one without the other.
    var message = { samples: samples };
    if (output.dropping) {
      message.drop = true;
      message.keep = output.dropping;
      message.epoch = output.epoch;
      output.dropping = 0;
    }
    output.node.port.postMessage(message, [samples.buffer]);
  };
  // What was mixed ahead for a scene that has gone: all but a few milliseconds' fade.
  Module['ragdashAudioDrop'] = function () {
    if (!output) return;
    var keep = Math.round(output.context.sampleRate * 0.005);
    if (output.node) {
      output.epoch += 1;
      output.dropping = keep;
      output.pushed = Math.min(keep, Module['ragdashAudioQueued']());
      output.taken = 0;
      output.reportTime = output.context.currentTime;
      return;
    }
    output.waiting.forEach(function (samples) { output.pushed -= samples.length / output.channels; });
    output.waiting = [];
  };
  // How the page's output has played: frames played and frames missed for want of sound.
  Module['ragdashAudioStats'] = function () {
    return output ? { rate: output.context.sampleRate, played: output.played, starved: output.starved, gaps: output.gaps,
      queued: Module['ragdashAudioQueued'](), time: output.context.currentTime } : null;
  };
  function audio() {
    if (output) return output.context;
    var sdl = Module['SDL2'];
    return sdl && sdl.audioContext;
  }
  Module['ragdashAudioContext'] = audio;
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

  // The graphics taken away (the phone reclaims them from a page in the background): the race
  // pauses and the notice offers a reload, the save kept. When the browser gives the graphics
  // back the game makes its pictures and meshes again and the notice goes; if it cannot, the
  // notice says so.
  var canvas = Module['canvas'];
  if (canvas) {
    canvas.addEventListener('webglcontextlost', function (event) {
      event.preventDefault();  // without it the browser never gives the context back
      interrupted = true;
      Module['ragdashFlushSaves']();
      notice('context', 'The phone took the game\u2019s graphics away. They come back by themselves when it allows; ' +
             'or reload to play on: your progress is saved.');
    });
  }
  Module['ragdashGraphicsBack'] = function (usable) {
    if (usable) notice('context', '');
    else notice('context', 'The game\u2019s graphics came back but cannot be used. Reload to play on: your progress is saved.');
  };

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
