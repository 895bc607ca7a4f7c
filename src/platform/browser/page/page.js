// The page around the game: it draws the pictures of the screen the game
// hands it, queues the key presses for the game to read, sounds its samples,
// keeps its folder in the browser's storage and starts it with the chosen
// pack. The game's side of every call is in browser.cpp.
'use strict';

const quorixPage = (() => {
  const W = 640, H = 400;
  const STORAGE = '/quorix';
  const packs = JSON.parse(document.getElementById('packs').textContent);
  const byName = (name) => packs.find((p) => p.name === name);
  const query = new URLSearchParams(location.search);
  const asked = query.get('pack');
  // ?mono: the game in monochrome, as MONO on its command line.
  const words = query.has('mono') ? ['MONO'] : [];
  let pack = asked || localStorage.getItem('quorix-pack') || 'classic';
  if (!byName(pack)) pack = packs.length ? packs[0].name : 'classic';
  const folder = STORAGE + '/' + pack;

  const game = document.getElementById('game');
  const screenBox = document.getElementById('screen');
  const lit = document.getElementById('lit'), unlit = document.getElementById('unlit');
  const litContext = lit.getContext('2d'), unlitContext = unlit.getContext('2d');
  const message = document.getElementById('message');
  const status = document.getElementById('status');
  const printoutLinks = document.getElementById('printout');

  const presses = [];
  let wake = null;
  let audio = null;
  let unsaved = false;
  let over = false;
  let printoutUrls = [];

  const page = {
    pack,
    // For tests and the curious: what the screen holds (character and
    // attribute bytes, row after row), the cursor, the frames drawn, how
    // often a wait of the game's ended, the scale (a whole number, or the
    // fraction of a screen too small for 640 x 400), the tunes
    // sounded (samples and rate), and callbacks for every frame.
    screen: { cells: new Uint8Array(4000), cursor: [0, 0, false] },
    frames: 0,
    wakes: 0,
    scale: 1,
    tunes: [],
    onFrame: [],
  };

  function say(text) {
    message.textContent = text;
    message.style.display = 'flex';
  }

  // The largest whole scale in device pixels that leaves the footer room
  // (however many lines it wraps to); black around it. Where not even the
  // screen's own pixels fit, it is shrunk to fit, as a fraction.
  const footerBox = document.getElementById('footer');
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    // In full screen the game is all there is; the footer is left behind.
    const footer = document.fullscreenElement ? 0 : footerBox.offsetHeight;
    const wide = window.innerWidth * ratio, high = Math.max(0, window.innerHeight - footer) * ratio;
    const room = Math.min(wide / W, high / H);
    page.scale = room >= 1 ? Math.floor(room) : Math.max(room, 0.1);
    screenBox.classList.toggle('shrunk', page.scale < 1);
    screenBox.style.width = (W * page.scale) / ratio + 'px';
    screenBox.style.height = (H * page.scale) / ratio + 'px';
  }
  window.addEventListener('resize', fit);
  // A line more or less in the footer (a printout's links, a notice).
  if (window.ResizeObserver) new ResizeObserver(fit).observe(footerBox);

  // Packs to choose from; another pack is another page, with a folder of its own.
  const choice = document.getElementById('pack');
  for (const p of packs) {
    const option = document.createElement('option');
    option.value = p.name;
    option.textContent = p.name;
    option.title = p.about;
    option.selected = p.name === pack;
    choice.appendChild(option);
  }
  choice.addEventListener('change', () => {
    localStorage.setItem('quorix-pack', choice.value);
    query.set('pack', choice.value);
    location.search = '?' + query.toString();
  });

  // Keys the browser keeps: its own reload, tabs, zoom, developer tools and
  // full screen, and everything with the Command or Windows key.
  function browsers(e) {
    if (e.metaKey) return true;
    if (e.key === 'F5' || e.key === 'F11' || e.key === 'F12') return true;
    if (e.ctrlKey && !e.altKey) {
      const k = e.key.toLowerCase();
      if (['r', 'w', 't', 'n', 'q', 'tab', 'pageup', 'pagedown', '+', '-', '=', '0'].includes(k)) return true;
      if (e.shiftKey && ['i', 'j', 'c'].includes(k)) return true;
    }
    return false;
  }

  function startAudio() {
    if (audio === null) {
      try {
        audio = new AudioContext();
      } catch (err) {
        audio = false;
      }
    }
    if (audio && audio.state === 'suspended') audio.resume();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else game.requestFullscreen().catch(() => {});
  }

  document.addEventListener('keydown', (e) => {
    if (e.isComposing || e.target === choice || browsers(e)) return;
    e.preventDefault();
    // Browsers let a page sound only once a key or a click came.
    startAudio();
    if (over) {
      location.reload();
      return;
    }
    if (e.altKey && e.key === 'Enter') {
      toggleFullscreen();
      return;
    }
    const altgraph = e.getModifierState && e.getModifierState('AltGraph');
    const mods = (e.altKey ? 'a' : '') + (e.ctrlKey ? 'c' : '') + (e.shiftKey ? 's' : '') +
                 (e.metaKey ? 'm' : '') + (altgraph ? 'g' : '');
    presses.push(e.key + '\x1f' + e.code + '\x1f' + mods);
    if (wake) wake();
  });
  game.addEventListener('mousedown', () => { startAudio(); game.focus(); });

  page.draw = (litAt, unlitAt, top, height, blinks) => {
    const bytes = W * 4 * height, from = top * W * 4;
    litContext.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, litAt + from, bytes), W, height), 0, top);
    unlitContext.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, unlitAt + from, bytes), W, height), 0, top);
    lit.classList.toggle('blinking', !!blinks);
  };
  // The blink's half-period, the window's own, from the game.
  page.blink = (halfMs) => { lit.style.animationDuration = (2 * halfMs) + 'ms'; };
  page.cells = (at, row, col, shown) => {
    page.screen.cells.set(HEAPU8.subarray(at, at + 4000));
    page.screen.cursor = [row, col, !!shown];
    page.frames++;
    for (const f of page.onFrame) f(page);
  };
  page.takePress = (out, size) => (presses.length ? stringToUTF8(presses.shift(), out, size) : -1);
  page.dropPresses = () => { presses.length = 0; };

  // The game's waits: until a key (or the time given, unless negative) and
  // a plain sleep. Nothing of the game runs meanwhile.
  page.wait = (ms) => {
    if (presses.length) return Promise.resolve();
    return new Promise((resolve) => {
      let timer = 0;
      wake = () => {
        clearTimeout(timer);
        wake = null;
        page.wakes++;
        resolve();
      };
      if (ms >= 0) timer = setTimeout(wake, ms);
    });
  };
  page.sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  page.audioRate = () => (audio && audio.state === 'running' ? audio.sampleRate : 0);
  page.sound = (at, count, rate) => {
    const buffer = audio.createBuffer(1, count, rate);
    const out = buffer.getChannelData(0);
    const samples = HEAP16.subarray(at >> 1, (at >> 1) + count);
    for (let i = 0; i < count; i++) out[i] = samples[i] / 32768;
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.start();
    page.tunes.push({ samples: count, rate });
    // Milliseconds from now until what starts now is heard.
    return 1000 * ((audio.baseLatency || 0) + (audio.outputLatency || 0));
  };

  // The last printout, as the printer's bytes and as text.
  page.printout = (rawAt, rawSize, textAt, textSize) => {
    for (const url of printoutUrls) URL.revokeObjectURL(url);
    const raw = new Blob([HEAPU8.slice(rawAt, rawAt + rawSize)], { type: 'application/octet-stream' });
    const text = new Blob([HEAPU8.slice(textAt, textAt + textSize)], { type: 'text/plain;charset=utf-8' });
    printoutUrls = [URL.createObjectURL(text), URL.createObjectURL(raw)];
    printoutLinks.innerHTML = '';
    printoutLinks.append('Last printout: ');
    const link = (url, name, label) => {
      const a = document.createElement('a');
      a.href = url;
      a.download = name;
      a.textContent = label;
      return a;
    };
    printoutLinks.append(link(printoutUrls[0], 'printout.txt', 'text'), ' or ',
                         link(printoutUrls[1], 'printout.prn', 'printer bytes'), ' ·');
  };

  page.stopped = (why) => say('The game stopped: ' + why);

  page.gameOver = () => {
    presses.length = 0;
    over = true;
    status.textContent = 'The game has ended: press a key to play again ·';
  };

  // The game's folder in IndexedDB: whatever the game wrote is put there in
  // one transaction, all of it or none, before the game waits for a key.
  function watchWrites() {
    const under = (a) => (typeof a === 'string' ? a.startsWith(STORAGE) || !a.startsWith('/')
                                                : !!(a && a.path && a.path.startsWith(STORAGE)));
    for (const name of ['write', 'rename', 'unlink', 'rmdir', 'mkdir', 'truncate', 'ftruncate', 'chmod', 'fchmod', 'utime']) {
      const plain = FS[name];
      FS[name] = function (...args) {
        if (args.some(under)) unsaved = true;
        return plain.apply(this, args);
      };
    }
  }
  page.unsaved = () => unsaved;
  page.save = () => {
    if (!unsaved) return Promise.resolve();
    unsaved = false;
    return new Promise((resolve) => FS.syncfs(false, (err) => {
      if (err) {
        unsaved = true;
        status.textContent = 'The browser did not take the last save (' + err + ') ·';
      }
      resolve();
    }));
  };

  function start() {
    const run = () => {
      game.focus();
      callMain([pack, ...words]);
    };
    // Two tabs of one pack would overwrite each other's files.
    if (!navigator.locks) return run();
    navigator.locks.request('quorix:' + pack, { ifAvailable: true }, (lock) => {
      if (!lock) {
        say('Quorix is already running with the ' + pack + ' pack in another tab of this browser.');
        return undefined;
      }
      run();
      return new Promise(() => {});
    });
  }

  fit();
  window.Module = {
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    preRun: [() => {
      FS.mkdirTree(folder);
      FS.mount(IDBFS, {}, folder);
      addRunDependency('storage');
      FS.syncfs(true, (err) => {
        if (err) say('The browser keeps no storage for this page: ' + err);
        removeRunDependency('storage');
      });
      // The pack's table, with the server's time, so that the copy in the
      // game's folder is renewed only when the server has a newer one.
      addRunDependency('table');
      fetch('packs/' + pack + '/QRX1.DAT').then((response) => {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        const modified = Date.parse(response.headers.get('Last-Modified') || '') || 0;
        return response.arrayBuffer().then((bytes) => {
          const path = '/packs/' + pack + '/QRX1.DAT';
          FS.mkdirTree('/packs/' + pack);
          FS.writeFile(path, new Uint8Array(bytes));
          FS.utime(path, modified, modified);
        });
      }).catch((err) => say('The question table of the ' + pack + ' pack could not be loaded: ' + err))
        .finally(() => removeRunDependency('table'));
      watchWrites();
    }],
    onRuntimeInitialized: start,
    onAbort: (what) => say('The game stopped: ' + what),
  };
  return page;
})();
