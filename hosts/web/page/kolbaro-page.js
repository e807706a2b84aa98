// The page around the game (kolbaro.js): lays the canvas out in the game's portrait shape with
// bars, hands pointer input (mouse and every finger), Escape, Backspace and the browser's back
// gesture to the game, shows the download's progress, keeps the data folder in IndexedDB, and
// reads the page's address for its settings:
//   ?server=URL   the profile server (http or https)      ?level=N   open level N at once
//   ?seed=S       the random seed (default: the clock)     ?lang=ru   the game's language
//   ?replay=FILE  play a replay file of this site back and check its board hashes
//   ?steps=N      N game steps every animation frame (replays, benchmarks)
//   ?editor       the level editor on a new level      ?editor=N  the editor on level N
//   ?editor-seeds=N   the editor's difficulty estimate on N seeds per skill (default 8)
// In the editor every key goes to the game (its shortcuts), the canvas is square, and a save
// offers the level's two files as downloads.
// window.kolbaro holds what the game has said (first frame, screen, replay verdict) for tests.
'use strict';
(function () {
  const kMostPixelRatio = 2;
  const canvas = document.getElementById('canvas');
  const fill = document.getElementById('loading-fill');
  const loadingText = document.getElementById('loading-text');
  const loading = document.getElementById('loading');
  const notice = document.getElementById('notice');
  const query = new URLSearchParams(location.search);
  const editing = query.has('editor');
  let aspect = editing ? 1 : 9 / 16;  // width over height, as the game asks

  const state = {
    started: performance.now(),
    firstFrame: null,   // ms after the page started, the game's first frame
    screen: '',
    screens: [],        // every screen shown, in order, with its time
    replay: null,       // the replay check's verdict ("match N" or "differ ...")
    editor: null,       // the editor's checks as it last told them ("no problems" or the list)
    downloads: [],      // files the editor offered: {name, bytes}
    persisted: 0,       // writes of the data folder to IndexedDB
    failed: null,
    ended: false,
  };
  window.kolbaro = state;

  // The canvas as large as the window allows at 9:16; the drawing buffer at the screen's pixels
  // (at most twice the page's).
  function layout() {
    const width = window.innerWidth, height = window.innerHeight;
    const cssHeight = Math.min(height, width / aspect);
    const cssWidth = cssHeight * aspect;
    canvas.style.width = Math.round(cssWidth) + 'px';
    canvas.style.height = Math.round(cssHeight) + 'px';
    const ratio = Math.min(window.devicePixelRatio || 1, kMostPixelRatio);
    return {width: Math.max(1, Math.round(cssWidth * ratio)),
            height: Math.max(1, Math.round(cssHeight * ratio))};
  }
  let size = layout();

  const args = ['--width', String(size.width), '--height', String(size.height)];
  for (const [key, name] of [['level', '--level'], ['seed', '--seed'], ['steps', '--steps'],
                             ['server', '--server']]) {
    if (query.has(key)) args.push(name, query.get(key));
  }
  const language = query.get('lang') || navigator.language || 'en';
  args.push('--language', language.toLowerCase().startsWith('ru') ? 'ru' : 'en');
  if (query.has('replay')) args.push('--replay', '/replay.jsonl');
  if (editing) args.push('--editor', query.get('editor') || '0');
  if (editing && query.has('editor-seeds')) args.push('--editor-seeds', query.get('editor-seeds'));

  // emscripten's settings and the game's calls to the page.
  const Module = window.Module = {
    canvas: canvas,
    arguments: args,
    preRun: [() => {
      mountData();
      if (query.has('replay')) fetchReplay(query.get('replay'));
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.log(text),
    preMainLoop: flush,
    setStatus: (text) => {
      const match = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (match) {
        const share = Number(match[1]) / Math.max(1, Number(match[2]));
        fill.style.width = Math.round(share * 100) + '%';
        loadingText.textContent = 'Loading… ' + Math.round(share * 100) + '%';
      } else if (text) {
        loadingText.textContent = text.replace('...', '…');
      }
    },
    kolbaroSignal: (kind, detail) => {
      const now = performance.now() - state.started;
      if (kind === 'frame') {
        state.firstFrame = now;
        loading.hidden = true;
        flush();
      } else if (kind === 'screen') {
        state.screen = detail;
        state.screens.push({screen: detail, at: now});
      } else if (kind === 'replay') {
        state.replay = detail;
      } else if (kind === 'editor') {
        state.editor = detail;
      } else if (kind === 'editor-level') {
        followEditorLevel(detail);
      } else if (kind === 'aspect') {
        aspect = Number(detail) || aspect;
        setTimeout(() => {
          size = layout();
          toGame(() => Module._kolbaro_web_resize(size.width, size.height));
        }, 0);
      } else if (kind === 'download') {
        offer(detail);
      } else if (kind === 'failed') {
        state.failed = detail;
        show('Kolbaro cannot run here: ' + detail + '.');
      } else if (kind === 'ended') {
        state.ended = true;
        show('Thanks for playing.', 'Play again');
      }
      console.log('kolbaro: ' + kind + (detail ? ' ' + detail : ''));
    },
  };


  // Input waits here while the game is inside a frame that waits for IndexedDB, and goes in at
  // the start of the next frame.
  // busy: a frame of the game is paused in such a wait (emscripten's Asyncify holds its state).
  function busy() {
    return Module.kolbaroBusy || (typeof Asyncify !== 'undefined' && Asyncify.currData !== null);
  }
  const waiting = [];
  function toGame(call) {
    if (busy() || !Module.calledRun) waiting.push(call);
    else call();
  }
  function flush() {
    while (waiting.length && !busy()) waiting.shift()();
  }

  window.addEventListener('resize', () => {
    size = layout();
    toGame(() => Module._kolbaro_web_resize(size.width, size.height));
  });

  // Pointers: the mouse is touch 0, fingers and pens take the lowest free number from 1.
  const ids = new Map();
  function idOf(event, create) {
    if (event.pointerType === 'mouse') return 0;
    if (ids.has(event.pointerId)) return ids.get(event.pointerId);
    if (!create) return -1;
    const used = new Set(ids.values());
    let id = 1;
    while (used.has(id)) ++id;
    ids.set(event.pointerId, id);
    return id;
  }
  function pointer(phase) {
    return (event) => {
      if (editing && editorButton(event, phase)) return;
      if (event.pointerType === 'mouse' && event.button > 0 && phase === 0) return;
      const id = idOf(event, phase === 0);
      if (id < 0) return;
      if (phase === 0) {
        canvas.setPointerCapture(event.pointerId);
        resumeSound();
      } else if (phase === 1 && event.pointerType === 'mouse' && (event.buttons & 1) === 0) {
        if (editing) {  // the editor marks the cell under it
          const {x, y} = toBuffer(event);
          toGame(() => Module._kolbaro_web_editor_hover(x, y));
        }
        return;  // a mouse moving with no button held is no touch
      }
      if (phase >= 2) ids.delete(event.pointerId);
      const {x, y} = toBuffer(event);
      event.preventDefault();
      toGame(() => Module._kolbaro_web_pointer(phase, id, x, y));
    };
  }
  // The editor's middle and right mouse buttons (the view's drag and the eraser), apart from
  // the touches; the right one opens no menu over the canvas. True when the event was one.
  function editorButton(event, phase) {
    if (event.pointerType !== 'mouse' || (event.button !== 1 && event.button !== 2) ||
        phase === 1) {
      return false;
    }
    event.preventDefault();
    if (phase === 0) canvas.setPointerCapture(event.pointerId);
    const {x, y} = toBuffer(event);
    toGame(() => Module._kolbaro_web_editor_button(event.button, phase === 0 ? 1 : 0, x, y));
    return true;
  }
  if (editing) canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  function toBuffer(event) {
    const box = canvas.getBoundingClientRect();
    return {x: (event.clientX - box.left) * canvas.width / box.width,
            y: (event.clientY - box.top) * canvas.height / box.height};
  }
  canvas.addEventListener('pointerdown', pointer(0));
  canvas.addEventListener('pointermove', pointer(1));
  canvas.addEventListener('pointerup', pointer(2));
  canvas.addEventListener('pointercancel', pointer(3));

  // Escape and Backspace are the phone's back key; so is the browser's back gesture, which the
  // page catches with one history entry of its own.
  const keys = {Escape: 0, Backspace: 2};
  function key(pressed) {
    return (event) => {
      if (!(event.key in keys)) return;
      event.preventDefault();
      if (pressed && event.repeat) return;
      resumeSound();
      toGame(() => Module._kolbaro_web_key(keys[event.key], pressed ? 1 : 0));
    };
  }
  if (editing) {
    window.addEventListener('keydown', editorKey(true));
    window.addEventListener('keyup', editorKey(false));
    canvas.addEventListener('wheel', (event) => {
      event.preventDefault();
      // A sideways wheel (or Shift with the wheel, which browsers turn sideways) pans.
      const sideways = event.deltaY === 0;
      const delta = sideways ? event.deltaX : event.deltaY;
      const steps = delta < 0 ? 1 : delta > 0 ? -1 : 0;
      const mods = ((event.ctrlKey || event.metaKey) ? 2 : 0) | ((event.shiftKey || sideways) ? 1 : 0);
      toGame(() => Module._kolbaro_web_editor_wheel(steps, mods));
    }, {passive: false});
    guardUnsavedWork();
  } else {
    window.addEventListener('keydown', key(true));
    window.addEventListener('keyup', key(false));
  }

  // The level the editor opened or saved becomes the address's ?editor=N (the history entry is
  // replaced, not added), so that a reload opens it again: once the data folder with its files is
  // in IndexedDB (a write queued behind those before it), so that a reload finds them there.
  function followEditorLevel(level) {
    Module.kolbaroPersist().then(() => {
      const address = new URL(location.href);
      address.searchParams.set('editor', level);
      history.replaceState(history.state, '', address);
    });
  }

  // Leaving the editor's page (closed, reloaded, another address) with unsaved changes: the
  // browser asks first, and the data folder, with the editor's recovery copy of the work, is
  // written out to IndexedDB at once (the copy is offered back when the level opens again).
  function guardUnsavedWork() {
    window.addEventListener('beforeunload', (event) => {
      const editor = state.editorStatus();
      if (!editor || !editor.unsaved) return;
      Module.kolbaroPersist();
      event.preventDefault();
      event.returnValue = '';
    });
  }
  history.pushState({kolbaro: true}, '');
  window.addEventListener('popstate', () => {
    if (state.ended) return;
    toGame(() => {
      Module._kolbaro_web_key(1, 1);
      Module._kolbaro_web_key(1, 0);
    });
    history.pushState({kolbaro: true}, '');
  });

  // The editor's keys as SDL's key codes: a character key is its character (letters in lower
  // case), the others SDL's numbers for them; typed characters also go in as text.
  const kSdlScancodeKey = 1 << 30;
  const namedKeys = {
    Enter: 13, Escape: 27, Backspace: 8, Tab: 9, Delete: 127, F5: kSdlScancodeKey | 62,
    Home: kSdlScancodeKey | 74, PageUp: kSdlScancodeKey | 75, End: kSdlScancodeKey | 77,
    PageDown: kSdlScancodeKey | 78, ArrowRight: kSdlScancodeKey | 79,
    ArrowLeft: kSdlScancodeKey | 80, ArrowDown: kSdlScancodeKey | 81, ArrowUp: kSdlScancodeKey | 82,
  };
  function editorKey(pressed) {
    return (event) => {
      const single = [...event.key].length === 1;
      const sym = event.key in namedKeys ? namedKeys[event.key]
                : single ? event.key.toLowerCase().codePointAt(0) : 0;
      if (!sym) return;
      const control = event.ctrlKey || event.metaKey;
      // The browser's own shortcuts (reload, developer tools) stay the browser's.
      if (control && (event.key === 'r' && event.shiftKey)) return;
      event.preventDefault();
      resumeSound();
      const mods = (event.shiftKey ? 1 : 0) | (control ? 2 : 0);
      toGame(() => {
        Module._kolbaro_web_editor_key(sym, mods, pressed ? 1 : 0);
        if (pressed && single && !control) withText(event.key, Module._kolbaro_web_editor_text);
      });
    };
  }
  function withText(text, call) {
    const bytes = Module.lengthBytesUTF8(text) + 1;
    const at = Module._malloc(bytes);
    Module.stringToUTF8(text, at, bytes);
    call(at);
    Module._free(at);
  }

  // A file the editor saved, offered as a download (the copy in the data folder stays).
  function offer(path) {
    let bytes;
    try {
      bytes = FS.readFile(path);
    } catch (error) {
      console.warn('kolbaro: the saved file ' + path + ' cannot be read back: ' + error);
      return;
    }
    const name = path.split('/').pop();
    state.downloads.push({name: name, bytes: bytes.length});
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // Browsers start sound only after a touch or a key: the first one wakes SDL's audio up.
  function resumeSound() {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }

  // The data folder: read from IndexedDB before the game starts; written back by the game at
  // every commit (it waits for that), every 10 s, and when the tab is hidden.
  let writes = Promise.resolve(true);
  Module.kolbaroPersist = function () {
    writes = writes.then(() => new Promise((done) => {
      FS.syncfs(false, (error) => {
        if (error) console.warn('kolbaro: IndexedDB refused the data folder: ' + error);
        else state.persisted += 1;
        done(!error);
      });
    }));
    return writes;
  };
  function mountData() {
    FS.mkdir('/data');
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (error) {
      console.warn('kolbaro: no IndexedDB here; this game is not kept after the tab closes');
      return;
    }
    addRunDependency('kolbaro-data');
    FS.syncfs(true, (error) => {
      if (error) console.warn('kolbaro: the saved game could not be read: ' + error);
      removeRunDependency('kolbaro-data');
    });
  }
  setInterval(() => { if (Module.calledRun && !state.ended) Module.kolbaroPersist(); }, 10000);
  document.addEventListener('visibilitychange', () => {
    const hidden = document.visibilityState === 'hidden';
    if (Module.calledRun) {
      if (hidden) Module.kolbaroPersist();
      toGame(() => Module._kolbaro_web_background(hidden ? 1 : 0));
    }
  });

  // A replay is a file of this site, fetched into the page's file system before the game starts.
  function fetchReplay(name) {
    const url = new URL(name, location.href);
    if (url.origin !== location.origin) {
      console.warn('kolbaro: a replay comes from this site only; ' + name + ' is not played');
      return;
    }
    addRunDependency('kolbaro-replay');
    fetch(url).then((answer) => {
      if (!answer.ok) throw new Error('HTTP ' + answer.status);
      return answer.arrayBuffer();
    }).then((bytes) => {
      FS.writeFile('/replay.jsonl', new Uint8Array(bytes));
    }).catch((error) => {
      console.warn('kolbaro: the replay ' + name + ' could not be fetched: ' + error);
    }).finally(() => removeRunDependency('kolbaro-replay'));
  }

  function show(text, button) {
    notice.textContent = text;
    if (button) {
      const again = document.createElement('button');
      again.textContent = button;
      again.addEventListener('click', () => location.reload());
      notice.appendChild(document.createElement('br'));
      notice.appendChild(again);
    }
    notice.hidden = false;
  }



  // For tests and tools: the centre of a visible node of the game, in the page's coordinates.
  state.nodePoint = function (name) {
    if (!Module.calledRun || busy()) return null;
    const buffer = Module._malloc(8);
    const bytes = Module.lengthBytesUTF8(name) + 1;
    const text = Module._malloc(bytes);
    Module.stringToUTF8(name, text, bytes);
    const found = Module._kolbaro_web_node_center(text, buffer);
    const x = Module.HEAPF32[buffer >> 2], y = Module.HEAPF32[(buffer >> 2) + 1];
    Module._free(text);
    Module._free(buffer);
    return found ? toPage(x, y) : null;
  };
  function toPage(x, y) {
    const box = canvas.getBoundingClientRect();
    return {x: box.left + x * box.width / canvas.width, y: box.top + y * box.height / canvas.height};
  }
  // What the simulator's bot would do now (see kolbaro_web_bot_shot), in the page's coordinates:
  // {state: 'wait'|'shot'|'over'|'tutorial', tap, preview (when it swaps first)}.
  state.botShot = function () {
    if (!Module.calledRun || busy()) return {state: 'wait'};
    const buffer = Module._malloc(20);
    const kind = Module._kolbaro_web_bot_shot(buffer);
    const at = buffer >> 2, f = Module.HEAPF32;
    const shot = {state: ['wait', 'shot', 'over', 'tutorial'][kind] || 'wait'};
    if (kind === 1) {
      shot.tap = toPage(f[at], f[at + 1]);
      if (f[at + 4] === 1) shot.preview = toPage(f[at + 2], f[at + 3]);
    }
    Module._free(buffer);
    return shot;
  };
  // The editor's state (see kolbaro_web_editor_status): {level, playing, unsaved, bubbles,
  // fruits, anchors, electrics, problems: [texts], estimate, status, question (the one it asks
  // now, or "")}; null in a game.
  state.editorStatus = function () {
    if (!Module.calledRun || busy()) return null;
    return JSON.parse(Module.UTF8ToString(Module._kolbaro_web_editor_status()));
  };
  // Where the editor draws the board's cell (row, column), in the page's coordinates.
  state.editorCell = function (row, column) {
    if (!Module.calledRun || busy()) return null;
    const buffer = Module._malloc(8);
    const found = Module._kolbaro_web_editor_cell(row, column, buffer);
    const x = Module.HEAPF32[buffer >> 2], y = Module.HEAPF32[(buffer >> 2) + 1];
    Module._free(buffer);
    return found ? toPage(x, y) : null;
  };
  // The saved game as the game reads it: {coins, stars: [...60], persisted}.
  state.status = function () {
    if (!Module.calledRun || busy()) return null;
    return JSON.parse(Module.UTF8ToString(Module._kolbaro_web_status()));
  };
})();
