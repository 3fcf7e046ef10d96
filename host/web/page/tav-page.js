// The page around the program (tav.js and tav.wasm, built from the C++ sources): its files in
// the browser's storage, the events the front-end (host/web/frontend.cpp) takes, the canvas it
// draws into, the speaker, and the page's own controls: pace, picture, link, files, import.
'use strict';
(function () {
  const Home = '/tav';                 // the program's directory: IndexedDB, kept between visits
  const SettingsFile = 'TAVCO87.DAT', ArchiveFile = 'VUVUVA87.DAT';
  const SettingsBytes = 6271, RecordBytes = 6206;
  const StashKey = 'tav-arriving';     // a system to take at the next start (import), in sessionStorage
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const statusLine = document.getElementById('status');
  const noticeLine = document.getElementById('notice');
  const params = new URLSearchParams(location.search);
  const scriptName = params.get('script');
  const errors = [];
  let running = false, syncing = false, syncAgain = false, audio = null;

  function notice(text) {
    noticeLine.textContent = text;
    noticeLine.hidden = !text;
  }

  // ---- Events for the front-end: five numbers each ----
  const events = [];
  function post(kind, a = 0, b = 0, c = 0, d = 0) { if (running) events.push(kind, a, b, c, d); }
  const KeyDown = 1, ShiftState = 2, Pointer = 3, Button = 4, HostAction = 5, Resized = 6, FocusLost = 7;
  const SlowerPace = 1, FasterPace = 2, SavePicture = 3, SharePicture = 4, Pause = 5;

  // The PC scan code of each key by its place on the keyboard (KeyboardEvent.code).
  const ScanCodes = {
    Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06, Digit6: 0x07,
    Digit7: 0x08, Digit8: 0x09, Digit9: 0x0A, Digit0: 0x0B, Minus: 0x0C, Equal: 0x0D, Backspace: 0x0E,
    Tab: 0x0F, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13, KeyT: 0x14, KeyY: 0x15, KeyU: 0x16,
    KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1A, BracketRight: 0x1B, Enter: 0x1C, NumpadEnter: 0x1C,
    KeyA: 0x1E, KeyS: 0x1F, KeyD: 0x20, KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25,
    KeyL: 0x26, Semicolon: 0x27, Quote: 0x28, Backquote: 0x29, Backslash: 0x2B, KeyZ: 0x2C, KeyX: 0x2D,
    KeyC: 0x2E, KeyV: 0x2F, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34, Slash: 0x35,
    NumpadDivide: 0x35, NumpadMultiply: 0x37, Space: 0x39,
    F1: 0x3B, F2: 0x3C, F3: 0x3D, F4: 0x3E, F5: 0x3F, F6: 0x40, F7: 0x41, F8: 0x42, F9: 0x43, F10: 0x44,
    F11: 0x85, F12: 0x86,
    Home: 0x47, ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4B, ArrowRight: 0x4D, End: 0x4F, ArrowDown: 0x50,
    PageDown: 0x51, Insert: 0x52, Delete: 0x53,
    Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4A, Numpad4: 0x4B, Numpad5: 0x4C,
    Numpad6: 0x4D, NumpadAdd: 0x4E, Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52,
    NumpadDecimal: 0x53, IntlBackslash: 0x56,
  };
  // The keys that give no character: the function keys and the cursor block, and the keypad's
  // digits while Num Lock is off.
  function extendedKey(e) {
    if (/^(F\d+|Arrow\w+|Home|End|PageUp|PageDown|Insert|Delete)$/.test(e.code)) return true;
    return /^Numpad(\d|Decimal)$/.test(e.code) && e.code !== 'Numpad5' && !e.getModifierState('NumLock');
  }
  // The extended shift state (pc/keyboard.h) from the keys held and the locks.
  const ModifierBits = {
    ShiftRight: 0x0001, ShiftLeft: 0x0002, ControlLeft: 0x0104, ControlRight: 0x0404,
    AltLeft: 0x0208, AltRight: 0x0808, ScrollLock: 0x1000, NumLock: 0x2000, CapsLock: 0x4000,
  };
  const held = new Set();
  let insertOn = 0;
  function shiftState(e) {
    let bits = insertOn;
    for (const code of held) bits |= ModifierBits[code] || 0;
    if (e.getModifierState('ScrollLock')) bits |= 0x10;
    if (e.getModifierState('NumLock')) bits |= 0x20;
    if (e.getModifierState('CapsLock')) bits |= 0x40;
    return bits;
  }
  // The host's keys, as the window has them, and the picture key the browser leaves us.
  function hostKey(e) {
    if (e.ctrlKey && (e.code === 'F11' || e.code === 'F12')) {
      post(HostAction, e.code === 'F11' ? SlowerPace : FasterPace);
      return true;
    }
    if (e.code === 'Pause' || (e.ctrlKey && e.code === 'F9')) {
      if (!e.repeat) post(HostAction, Pause);
      return true;
    }
    if (e.ctrlKey && e.altKey && e.code === 'KeyP') {
      if (!e.repeat) post(HostAction, SavePicture);
      return true;
    }
    return false;
  }
  function keyEvent(e, down) {
    if (!running || e.target instanceof HTMLInputElement || e.target instanceof HTMLButtonElement) return;
    startAudio();
    if (ModifierBits[e.code]) {
      if (down) held.add(e.code); else held.delete(e.code);
    }
    if (down && e.code === 'Insert' && !e.repeat) insertOn ^= 0x80;
    post(ShiftState, shiftState(e));
    // The browser's own: reloading (F5, Ctrl+R), closing, new tabs, its menus, copy and paste.
    if (/^(F5|F11)$/.test(e.code) && !e.ctrlKey) return;
    if (e.ctrlKey && !e.altKey && /^Key[RWTNLQ]$/.test(e.code)) return;
    e.preventDefault();
    if (!down || hostKey(e)) return;
    const scan = ScanCodes[e.code] || 0;
    const character = [...e.key].length === 1 ? e.key.codePointAt(0) : 0;
    const altGr = e.getModifierState('AltGraph');
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey && !altGr ? 2 : 0) | (held.has('AltLeft') ? 4 : 0) | (altGr ? 8 : 0);
    if (scan || character) post(KeyDown, scan, mods, extendedKey(e) ? 1 : 0, character);
  }
  addEventListener('keydown', (e) => keyEvent(e, true));
  addEventListener('keyup', (e) => keyEvent(e, false));
  addEventListener('blur', () => { held.clear(); post(FocusLost); });

  // ---- The mouse: canvas pixels for where, page pixels for how far ----
  function canvasPoint(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * canvas.width / r.width),
            Math.floor((e.clientY - r.top) * canvas.height / r.height)];
  }
  canvas.addEventListener('pointermove', (e) => {
    const [x, y] = canvasPoint(e);
    post(Pointer, x, y, Math.round(e.movementX), Math.round(e.movementY));
  });
  const HostButtons = { 0: 0, 1: 1, 2: 2 };
  canvas.addEventListener('pointerdown', (e) => {
    startAudio();
    canvas.focus();
    canvas.setPointerCapture(e.pointerId);
    const [x, y] = canvasPoint(e);
    if (e.button in HostButtons) post(Button, HostButtons[e.button], 1, x, y);
    e.preventDefault();
  });
  canvas.addEventListener('pointerup', (e) => {
    const [x, y] = canvasPoint(e);
    if (e.button in HostButtons) post(Button, HostButtons[e.button], 0, x, y);
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // The canvas has as many pixels as the screen shows there, so the picture is scaled once.
  function fitCanvas() {
    const r = canvas.getBoundingClientRect(), ratio = devicePixelRatio || 1;
    const w = Math.max(1, Math.round(r.width * ratio)), h = Math.max(1, Math.round(r.height * ratio));
    if (canvas.width === w && canvas.height === h) return;
    canvas.width = w;
    canvas.height = h;
    context.fillStyle = '#000';
    context.fillRect(0, 0, w, h);
    post(Resized);
  }
  new ResizeObserver(fitCanvas).observe(canvas);
  fitCanvas();

  // ---- The speaker: square waves, once the page may sound (after the first key or click) ----
  function startAudio() {
    if (audio) return;
    try { audio = new AudioContext(); } catch (error) { audio = null; }
  }
  function tone(frequency, ms) {
    if (!audio || frequency <= 0 || ms <= 0) return;
    const oscillator = audio.createOscillator(), gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    gain.gain.value = 0.05;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    oscillator.stop(audio.currentTime + ms / 1000);
  }

  // ---- Files ----
  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
  function readHome(name) {
    try { return FS.readFile(Home + '/' + name); } catch (error) { return null; }
  }
  // Writes the program's directory to IndexedDB, in one transaction (a file is there whole or not
  // at all), never while the program has a file of it open for writing (a record half written).
  // (The directory's lock, TAVCO87.LCK, stays open all the time and holds nothing.)
  function openForWriting() {
    return FS.streams.some((s) => s && s.path && s.path.startsWith(Home + '/') && /\.DAT(\.\w+)?$/.test(s.path) &&
                                  (s.flags & 3) !== 0);
  }
  function syncHome() {
    if (scriptName || !running) return;
    if (syncing) { syncAgain = true; return; }
    if (openForWriting()) { setTimeout(syncHome, 200); return; }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) notice('Your files could not be kept in this browser\'s storage: ' + error);
      if (syncAgain) { syncAgain = false; syncHome(); }
    });
  }

  // ---- Links: #s= and the record, raw deflate, base64url ----
  function base64url(bytes) {
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) throw new Error('it is not base64url');
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }
  async function pipe(bytes, stream, limit) {
    const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
    const parts = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > limit) { reader.cancel(); throw new Error('it holds more than a system'); }
      parts.push(value);
    }
    const out = new Uint8Array(total);
    let at = 0;
    for (const p of parts) { out.set(p, at); at += p.length; }
    return out;
  }
  async function linkRecord(fragment) {
    let record;
    try {
      record = await pipe(fromBase64url(fragment), new DecompressionStream('deflate-raw'), RecordBytes);
    } catch (error) {
      throw new Error('the link is damaged (' + (error.message || 'its data does not unpack') + ')');
    }
    if (record.length !== RecordBytes)
      throw new Error('the link holds ' + record.length + ' bytes instead of a system\'s ' + RecordBytes);
    return record;
  }
  async function shareLink(record) {
    const packed = await pipe(record, new CompressionStream('deflate-raw'), 1 << 20);
    return location.origin + location.pathname + '#s=' + base64url(packed);
  }
  // The system of a picture this program wrote: its "taVs" chunk holds a version byte, the record.
  function pictureRecord(png) {
    const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
    for (let at = 8; at + 12 <= png.length;) {
      const length = view.getUint32(at), type = String.fromCharCode(...png.subarray(at + 4, at + 8));
      if (type === 'taVs' && length > RecordBytes) return png.slice(at + 9, at + 9 + RecordBytes);
      at += 12 + length;
    }
    return null;
  }

  // ---- The page's controls ----
  function control(id, action) {
    document.getElementById(id).addEventListener('click', () => {
      startAudio();
      action();
      canvas.focus();
    });
  }
  control('slower', () => post(HostAction, SlowerPace));
  control('faster', () => post(HostAction, FasterPace));
  control('pause', () => post(HostAction, Pause));
  control('picture', () => post(HostAction, SavePicture));
  control('share', () => post(HostAction, SharePicture));
  for (const [id, name] of [['download-settings', SettingsFile], ['download-archive', ArchiveFile]])
    control(id, () => {
      const bytes = readHome(name);
      if (bytes) download(name, bytes, 'application/octet-stream');
      else notice(name + ' is not there yet: the program writes it at "Exit" (settings) or "Save" (archive).');
    });
  // Files taken back replace the ones in the browser's storage; the program starts again on them.
  async function takeBack(files) {
    for (const file of files) {
      const name = file.name.toUpperCase().replace(/\s*\(\d+\)(?=\.DAT$)/, '');
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (name === SettingsFile && bytes.length !== SettingsBytes)
        return notice(file.name + ': a settings file holds ' + SettingsBytes + ' bytes, this one ' + bytes.length + '. Nothing was changed.');
      if (name === ArchiveFile && bytes.length % RecordBytes !== 0)
        return notice(file.name + ': an archive holds whole records of ' + RecordBytes + ' bytes, this one ' + bytes.length + '. Nothing was changed.');
      if (name !== SettingsFile && name !== ArchiveFile)
        return notice(file.name + ': only ' + SettingsFile + ' and ' + ArchiveFile + ' can be taken back. Nothing was changed.');
      FS.writeFile(Home + '/' + name, bytes);
    }
    running = false;
    FS.syncfs(false, () => location.reload());
  }
  document.getElementById('upload').addEventListener('change', (e) => takeBack([...e.target.files]));
  // An imported picture or JSON file: the program starts again with its system in the working design.
  async function importSystem(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (bytes.length > 16 << 20) return notice(file.name + ' is too large to be a system.');
    sessionStorage.setItem(StashKey, JSON.stringify({ name: file.name, data: base64url(bytes) }));
    location.reload();
  }
  document.getElementById('import').addEventListener('change', (e) => e.target.files[0] && importSystem(e.target.files[0]));
  addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dropping'); });
  addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dropping');
    const file = e.dataTransfer.files[0];
    if (file && /\.(png|json)$/i.test(file.name)) importSystem(file);
    else if (file && /\.dat$/i.test(file.name)) takeBack([...e.dataTransfer.files]);
  });

  // ---- What the front-end calls ----
  const page = {
    takeEvents(out, max) {
      const n = Math.min(max, events.length / 5);
      if (n) HEAP32.set(events.splice(0, n * 5), out >> 2);
      return n;
    },
    canvasWidth: () => canvas.width,
    canvasHeight: () => canvas.height,
    show(rgba, x, y, width, height, clear) {
      if (clear) { context.fillStyle = '#000'; context.fillRect(0, 0, canvas.width, canvas.height); }
      const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
      context.putImageData(new ImageData(new Uint8ClampedArray(pixels), width, height), x, y);
      window.tavFrames = (window.tavFrames || 0) + 1;  // for the benchmark
      if (window.tavFirstFrameMs === undefined) window.tavFirstFrameMs = performance.now();
    },
    setTitle(title) { statusLine.textContent = title; document.title = 'T.A.V.: ' + title; },
    setPointerHidden(hidden) { canvas.classList.toggle('pointer-hidden', !!hidden); },
    tone,
    message(title, text) { notice(title + ': ' + text); },
    // A picture the program wrote for the page: downloaded, or read for the link to its system.
    async pictureSaved(name, forLink) {
      const bytes = name && readHome(name);
      if (!bytes) return notice('The picture could not be written.');
      FS.unlink(Home + '/' + name);
      if (forLink) {
        const record = pictureRecord(bytes);
        if (!record) return notice('The link carries the system of the picture shown: draw a system first.');
        const link = await shareLink(record);
        try { await navigator.clipboard.writeText(link); notice('The link is copied: ' + link); }
        catch (error) { notice('The link (copy it from here): ' + link); }
        window.tavLastLink = link;
        return;
      }
      download(name, bytes, 'image/png');
    },
  };
  // ---- Starting ----
  function ended(status) {
    running = false;
    // A script's run: everything it left in its directory, as the native run leaves it in its own.
    if (scriptName) {
      const results = {};
      const walk = (dir, prefix) => {
        for (const name of FS.readdir(dir)) {
          if (name === '.' || name === '..') continue;
          const path = dir + '/' + name, stat = FS.lstat(path);  // links (the directory's lock) are not files
          if (FS.isDir(stat.mode)) walk(path, prefix + name + '/');
          else if (FS.isFile(stat.mode)) results[prefix + name] = FS.readFile(path);
        }
      };
      try { walk(Home, ''); } catch (error) { errors.push('the files of the run cannot be read: ' + error); }
      window.tavResults = results;
      window.tavExitStatus = status;
      window.tavErrors = errors;
      window.tavDone = true;
      statusLine.textContent = 'The script has ended (status ' + status + ').';
      return;
    }
    FS.syncfs(false, () => {});
    statusLine.innerHTML = 'T.A.V. has ended. <button onclick="location.reload()">Start again</button>';
  }

  // A script is a file of the same site, named by a relative path: never an address, never
  // from the fragment.
  function scriptPathOk(name) {
    return /^[A-Za-z0-9_][A-Za-z0-9_.\/-]*$/.test(name) && !name.split('/').includes('..') && !name.includes('//');
  }

  async function start() {
    const args = [];
    let script = null, arriving = null;
    if (scriptName !== null) {
      if (!scriptPathOk(scriptName)) { notice('The script must be a relative path on this site: ' + scriptName); window.tavDone = true; return; }
      const response = await fetch(scriptName, { credentials: 'same-origin' });
      if (!response.ok) { notice('The script ' + scriptName + ' cannot be read (' + response.status + ').'); window.tavDone = true; return; }
      script = new Uint8Array(await response.arrayBuffer());
      args.push('--script', '/script/script');
    } else {
      const stash = sessionStorage.getItem(StashKey);
      sessionStorage.removeItem(StashKey);
      if (stash) {
        const { name, data } = JSON.parse(stash);
        arriving = { name: /\.json$/i.test(name) ? 'import.json' : 'import.png', bytes: fromBase64url(data) };
      } else if (location.hash.startsWith('#s=')) {
        try {
          arriving = { name: 'link.rec', bytes: await linkRecord(location.hash.slice(3)) };
        } catch (error) {
          notice('This link\'s system cannot be taken: ' + error.message + '. Nothing was changed.');
        }
        history.replaceState(null, '', location.pathname + location.search);
      }
      if (arriving) args.push('--system', '/arriving/' + arriving.name);
    }
    window.Module = {
      tavPage: page,
      arguments: args,
      print: (line) => console.log(line),
      printErr: (line) => {
        errors.push(line);
        console.warn(line);
        if (!scriptName) notice(line.replace(/^tav: /, ''));
      },
      preRun: [() => {
        FS.mkdir(Home);
        if (script) {
          FS.mkdir('/script');
          FS.writeFile('/script/script', script);
          // Scripts run in a scratch directory of their own; `examples` lays the example archive in it.
          if (params.has('examples')) FS.writeFile(Home + '/' + ArchiveFile, FS.readFile('/examples/' + ArchiveFile));
          FS.chdir(Home);
          return;
        }
        if (arriving) { FS.mkdir('/arriving'); FS.writeFile('/arriving/' + arriving.name, arriving.bytes); }
        FS.mount(IDBFS, {}, Home);
        FS.chdir(Home);
        addRunDependency('storage');
        FS.syncfs(true, (error) => {
          if (error) notice('This browser\'s storage cannot be read (' + error + '): your files will not last.');
          // A first visit: the archive holds the examples.
          if (!readHome(ArchiveFile)) FS.writeFile(Home + '/' + ArchiveFile, FS.readFile('/examples/' + ArchiveFile));
          removeRunDependency('storage');
        });
      }],
      onRuntimeInitialized: () => { running = true; canvas.focus(); },
      onExit: ended,
    };
    setInterval(syncHome, 1000);
    addEventListener('pagehide', syncHome);
    document.addEventListener('visibilitychange', () => document.visibilityState === 'hidden' && syncHome());
    const core = document.createElement('script');
    core.src = 'tav.js';
    core.onerror = () => notice('The program (tav.js) cannot be loaded.');
    document.body.appendChild(core);
  }
  start();
})();
