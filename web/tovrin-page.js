// The page around the web build: fits the canvas to the screen, draws what the
// game asks for, runs the frame loop (animation frames only while something
// moves), passes pointer, key and text input on, keeps the save in the
// browser's storage and hands the save's export and import (asked for by the
// game's configuration screen) to the browser's downloads and file picker.
//
// With `?script` in its address the page plays a play script instead of the
// player's game: `?script=URL` fetches and runs that script, a bare `?script`
// waits for `tovrin.runScript(text, name)`. The script's game is scripted and
// saves nothing; its taps are dispatched as pointer events at the canvas (so
// they take the page's own input path), one frame of the script per turn of
// the event loop (`&pace=frame`: one per animation frame, as a player sees it).
'use strict';

(function () {
  const W = 1080, H = 1920;
  const FONT = '"TovrinGothic", "IPAGothic", "IPAゴシック", sans-serif';
  const canvas = document.getElementById('game');
  const ctx = canvas.getContext('2d', { alpha: false });
  const field = document.getElementById('field');
  const statusLine = document.getElementById('status');
  const params = new URLSearchParams(location.search);

  let M = null; // the module
  let api = null;
  let hidden = document.visibilityState === 'hidden';
  let raf = 0, timer = 0, last = 0, quit = false;
  const playScript = params.has('script');
  let scripting = playScript; // the script's loop runs the frames (until it ends)
  let clipDepth = 0;

  // Figures the tests and benchmarks read; the start's steps are also
  // performance marks ("tovrin:STEP", from the navigation's start).
  const stats = window.tovrinStats = {
    ticks: 0, animationFrames: 0, firstFrameAt: 0, draws: 0, ready: false, failedPictures: [],
  };
  function mark(step) {
    if (performance.mark) performance.mark('tovrin:' + step);
  }
  mark('page script');

  // ---- Layout: portrait, letterboxed, sharp at the device pixel ratio -------
  function fit() {
    const stage = document.getElementById('stage');
    const sw = stage.clientWidth, sh = stage.clientHeight;
    const scale = Math.min(sw / W, sh / H);
    const cssW = Math.floor(W * scale), cssH = Math.floor(H * scale);
    const dpr = window.devicePixelRatio || 1;
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    const pw = Math.round(cssW * dpr), ph = Math.round(cssH * dpr);
    if (canvas.width !== pw || canvas.height !== ph) {
      canvas.width = pw;
      canvas.height = ph;
      if (api) { api.invalidate(); wake(); }
    }
    placeField();
  }
  window.addEventListener('resize', fit);

  // ---- Drawing ----------------------------------------------------------------
  function css(rgba) {
    return 'rgba(' + (rgba >>> 24) + ',' + ((rgba >>> 16) & 255) + ',' + ((rgba >>> 8) & 255) + ',' +
      ((rgba & 255) / 255) + ')';
  }
  const pictures = new Map(); // name -> { image, state: 'loading' | 'ready' | 'failed', tints: Map }

  function picture(name) {
    let p = pictures.get(name);
    if (p) return p;
    p = { image: new Image(), state: 'loading', tints: new Map() };
    pictures.set(name, p);
    if (!/^[A-Za-z0-9_-]+$/.test(name)) {
      console.warn('web: picture "' + name + '": not a plain name; drawn as its colour');
      p.state = 'failed';
      return p;
    }
    p.image.decoding = 'async';
    p.image.onload = () => { p.state = 'ready'; if (api) { api.invalidate(); wake(); } };
    // The names a picture may have, in the game's order: WebP, then PNG.
    const files = [name + '.webp', name + '.png'];
    let tried = 0;
    p.image.onerror = () => {
      if (++tried < files.length) { p.image.src = 'images/' + files[tried]; return; }
      p.state = 'failed';
      stats.failedPictures.push(name);
      console.warn('web: picture "' + name + '": cannot be loaded; drawn as its colour');
      if (api) { api.invalidate(); wake(); }
    };
    p.image.src = 'images/' + files[0];
    return p;
  }

  // A picture multiplied by a colour (greyed or tinted controls), cached.
  function tinted(p, rgb) {
    let t = p.tints.get(rgb);
    if (t) return t;
    const img = p.image;
    t = document.createElement('canvas');
    t.width = img.naturalWidth; t.height = img.naturalHeight;
    const c = t.getContext('2d');
    c.drawImage(img, 0, 0);
    c.globalCompositeOperation = 'multiply';
    c.fillStyle = 'rgb(' + (rgb >>> 16) + ',' + ((rgb >>> 8) & 255) + ',' + (rgb & 255) + ')';
    c.fillRect(0, 0, t.width, t.height);
    c.globalCompositeOperation = 'destination-in';
    c.drawImage(img, 0, 0);
    if (p.tints.size > 8) p.tints.clear();
    p.tints.set(rgb, t);
    return t;
  }

  const surface = {
    clear() {
      while (clipDepth > 0) { ctx.restore(); clipDepth--; }
      ctx.setTransform(canvas.width / W, 0, 0, canvas.height / H, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = '#fff';
      ctx.fillRect(0, 0, W, H);
      stats.draws++;
      if (!stats.firstFrameAt) {
        stats.firstFrameAt = performance.now();
        mark('first frame');
      }
    },
    fill(x, y, w, h, rgba, radius) {
      if (w <= 0 || h <= 0 || (rgba & 255) === 0) return;
      ctx.fillStyle = css(rgba);
      const r = Math.min(radius, w / 2, h / 2);
      if (r > 1 && ctx.roundRect) {
        ctx.beginPath();
        ctx.roundRect(x, y, w, h, r);
        ctx.fill();
      } else {
        ctx.fillRect(x, y, w, h);
      }
    },
    picture(name, x, y, w, h, rgba, aspect) {
      const p = picture(name);
      if (p.state === 'loading') return;
      if (p.state === 'failed') { surface.fill(x, y, w, h, rgba, 0); return; }
      const img = p.image, iw = img.naturalWidth, ih = img.naturalHeight;
      if (aspect && iw > 0 && ih > 0) {
        const k = Math.min(w / iw, h / ih);
        const fw = iw * k, fh = ih * k;
        x += (w - fw) / 2; y += (h - fh) / 2; w = fw; h = fh;
      }
      const rgb = rgba >>> 8;
      ctx.globalAlpha = (rgba & 255) / 255;
      ctx.drawImage(rgb === 0xffffff ? img : tinted(p, rgb), x, y, w, h);
      ctx.globalAlpha = 1;
    },
    text(text, x, y, size, rgba) {
      ctx.font = size + 'px ' + FONT;
      ctx.fillStyle = css(rgba);
      ctx.textBaseline = 'alphabetic';
      ctx.fillText(text, x, y);
    },
    pushClip(x, y, w, h) {
      ctx.save();
      clipDepth++;
      ctx.beginPath();
      ctx.rect(x, y, Math.max(0, w), Math.max(0, h));
      ctx.clip();
    },
    popClip() {
      if (clipDepth > 0) { ctx.restore(); clipDepth--; }
    },
    measure(codepoint) {
      ctx.font = '100px ' + FONT;
      return ctx.measureText(String.fromCodePoint(codepoint)).width;
    },
  };

  // ---- The frame loop -----------------------------------------------------------
  function step(fromAnimationFrame) {
    if (fromAnimationFrame) stats.animationFrames++;
    raf = 0;
    timer = 0;
    if (quit || hidden || !api || scripting) return;
    const now = performance.now();
    const dt = last ? (now - last) / 1000 : 1 / 60;
    last = now;
    const began = performance.now();
    const result = api.tick(dt);
    stats.ticks++;
    stats.tickMs = performance.now() - began;
    if (stats.tickTimes) stats.tickTimes.push(stats.tickMs);
    afterTick();
    if (result === 2) {
      quit = true;
      statusLine.textContent = 'ゲームを終了しました。';
      return;
    }
    schedule(result === 1);
  }
  function schedule(busy) {
    if (hidden || quit) return;
    if (busy) {
      if (!raf) raf = requestAnimationFrame(() => step(true));
    } else if (!raf && !timer) {
      // Idle: timers and routines go on at ten frames a second, nothing is drawn.
      timer = setTimeout(() => step(false), 100);
    }
  }
  function wake() {
    if (scripting) return; // the script's own loop runs the frames
    if (timer) { clearTimeout(timer); timer = 0; }
    if (!raf && !hidden && !quit) raf = requestAnimationFrame(() => step(true));
  }
  document.addEventListener('visibilitychange', () => {
    hidden = document.visibilityState === 'hidden';
    if (hidden) {
      if (raf) cancelAnimationFrame(raf);
      if (timer) clearTimeout(timer);
      raf = timer = 0;
      syncSave();
    } else {
      last = performance.now();
      wake();
    }
  });
  window.addEventListener('pagehide', syncSave);

  // ---- The save in the browser's storage (IndexedDB under /save) --------------
  let saveSig = '', syncing = false, syncAgain = false;
  let syncWaiters = []; // called when the files written so far are in the storage
  function saveSignature() {
    let s = '';
    for (const name of M.FS.readdir('/save')) {
      if (name === '.' || name === '..') continue;
      try {
        const st = M.FS.stat('/save/' + name);
        s += name + ':' + st.size + ':' + (+st.mtime) + ';';
      } catch (e) { /* removed meanwhile */ }
    }
    return s;
  }
  // Every frame's commit reaches the browser's storage: after a frame that
  // changed the save, the files are written out (one after the other).
  // A caller waiting for a sync that is under way waits for the next one,
  // which writes what changed meanwhile.
  function syncSave(done) {
    if (!M) return;
    if (typeof done === 'function') syncWaiters.push(done);
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    const waiting = syncWaiters;
    syncWaiters = [];
    M.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error('web: the save cannot be written to the browser storage', err);
      for (const w of waiting) w(err);
      if (syncAgain) { syncAgain = false; syncSave(); }
    });
  }
  window.tovrinSyncSave = () => new Promise((resolve) => syncSave(resolve));

  function afterTick() {
    if (!playScript) {
      const sig = saveSignature();
      if (sig !== saveSig) { saveSig = sig; syncSave(); }
    }
    updateField();
  }

  // ---- Pointer, wheel and keys -----------------------------------------------------
  function toCanvas(e) {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) / r.width * W - W / 2, H / 2 - (e.clientY - r.top) / r.height * H];
  }
  let activePointer = null;
  canvas.addEventListener('pointerdown', (e) => {
    if (!api || activePointer !== null || (e.pointerType === 'mouse' && e.button !== 0)) return;
    activePointer = e.pointerId;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* a pointer the browser does not track */ }
    const [x, y] = toCanvas(e);
    api.pointer(0, x, y);
    e.preventDefault();
    wake();
  });
  canvas.addEventListener('pointermove', (e) => {
    if (e.pointerId !== activePointer) return;
    const [x, y] = toCanvas(e);
    api.pointer(1, x, y);
    wake();
  });
  canvas.addEventListener('pointerup', (e) => {
    if (e.pointerId !== activePointer) return;
    activePointer = null;
    const [x, y] = toCanvas(e);
    api.pointer(2, x, y);
    if (scripting) return; // the script runs the frame next
    // The tap runs now, inside the gesture, so a field it focuses can open
    // the phone's keyboard.
    if (raf) { cancelAnimationFrame(raf); raf = 0; }
    if (timer) { clearTimeout(timer); timer = 0; }
    step(false);
  });
  canvas.addEventListener('pointercancel', (e) => {
    if (e.pointerId !== activePointer) return;
    activePointer = null;
    api.pointer(3, 0, 0);
    wake();
  });
  canvas.addEventListener('wheel', (e) => {
    if (!api) return;
    const [x, y] = toCanvas(e);
    const lines = e.deltaMode === 1 ? e.deltaY : e.deltaY / 40;
    api.wheel(x, y, lines * 40);
    e.preventDefault();
    wake();
  }, { passive: false });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('keydown', (e) => {
    if (!api || e.target === field || document.querySelector('dialog[open]')) return;
    if (['Enter', ' ', 'Escape', 'Control'].includes(e.key)) {
      api.key(e.key, 1, e.repeat ? 1 : 0);
      e.preventDefault();
      wake();
    }
  });
  document.addEventListener('keyup', (e) => {
    if (!api || e.key !== 'Control') return;
    api.key('Control', 0, 0);
    wake();
  });

  // ---- Text input through the hidden field --------------------------------------
  let fieldBox = null, composing = false, compositionBase = '', endingEdit = false;
  function placeField() {
    if (!fieldBox) { field.style.left = '-1000px'; return; }
    const r = canvas.getBoundingClientRect();
    field.style.left = (r.left + fieldBox.x / W * r.width) + 'px';
    field.style.top = (r.top + fieldBox.y / H * r.height) + 'px';
    field.style.width = Math.max(10, fieldBox.w / W * r.width) + 'px';
    field.style.height = Math.max(10, fieldBox.h / H * r.height) + 'px';
  }
  function updateField() {
    const json = api.focus();
    const box = json ? JSON.parse(json) : null;
    if (box && !fieldBox) {
      fieldBox = box;
      field.value = box.text;
      placeField();
      field.focus({ preventScroll: true });
    } else if (!box && fieldBox) {
      fieldBox = null;
      placeField();
      if (document.activeElement === field) { endingEdit = true; field.blur(); endingEdit = false; }
    } else if (box) {
      fieldBox = box;
      placeField();
      // The game may refuse a character (its length limit).
      if (!composing && field.value !== box.text) field.value = box.text;
    }
  }
  field.addEventListener('compositionstart', () => { composing = true; compositionBase = field.value; });
  field.addEventListener('compositionupdate', (e) => {
    if (!api) return;
    api.fieldText(compositionBase, e.data || '');
    wake();
  });
  field.addEventListener('compositionend', () => {
    composing = false;
    api.fieldText(field.value, '');
    wake();
  });
  field.addEventListener('input', (e) => {
    if (composing || e.isComposing) return;
    api.fieldText(field.value, '');
    wake();
  });
  field.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' || e.key === 'Escape') {
      if (e.isComposing) return;
      api.key(e.key, 1, 0);
      e.preventDefault();
      wake();
    }
  });
  field.addEventListener('blur', () => {
    if (endingEdit || !fieldBox || !api) return;
    api.endEdit();
    wake();
  });

  // ---- Menu: full screen -----------------------------------------------------------
  const menu = document.getElementById('menu');
  document.getElementById('menu-button').addEventListener('click', () => menu.showModal());
  document.getElementById('menu-close').addEventListener('click', () => menu.close());
  document.getElementById('fullscreen').addEventListener('click', () => {
    menu.close();
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
  });
  // ---- The save transfer (the game's configuration screen asks) ---------------
  // An export is offered as a download; an import opens the file picker (the
  // tap that asks runs inside the player's gesture, as the picker requires),
  // and the chosen file goes to the game, which checks it and asks.
  function saveDownload(file, name) {
    try {
      const url = URL.createObjectURL(new Blob([M.FS.readFile(file)], { type: 'application/vnd.sqlite3' }));
      const a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 10000);
      return 0;
    } catch (e) {
      console.error('web: the save cannot be offered as a download', e);
      return 1;
    }
  }
  const importFile = document.getElementById('import-file');
  let picks = 0;
  importFile.addEventListener('change', async () => {
    const file = importFile.files[0];
    importFile.value = '';
    if (!file || !api) return;
    const path = '/tmp/transfer/chosen-' + (++picks) + '.sqlite';
    try { M.FS.mkdir('/tmp/transfer'); } catch (e) { /* there already */ }
    M.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    api.saveChosen(path, file.name);
    wake();
  });

  // ---- Network: the game's requests through fetch -----------------------------------
  const requests = new Map(); // id -> AbortController
  const REQUEST_SECONDS = 20;
  function httpDone(id, status, bytes, error) {
    if (!requests.has(id) || !M) return;
    requests.delete(id);
    const body = bytes && bytes.length ? M._malloc(bytes.length) : 0;
    if (body) M.HEAPU8.set(bytes, body);
    M.ccall('tovrin_http_done', null, ['number', 'number', 'number', 'number', 'string'],
      [id, status, body, bytes ? bytes.length : 0, error || '']);
    if (body) M._free(body);
    wake();
  }
  async function http(id, post, url, body, limit) {
    const control = new AbortController();
    requests.set(id, control);
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; control.abort(); }, REQUEST_SECONDS * 1000);
    try {
      const response = await fetch(url, {
        method: post ? 'POST' : 'GET',
        body: post ? body : undefined,
        headers: post ? { 'Content-Type': 'application/x-www-form-urlencoded; charset=UTF-8' } : undefined,
        signal: control.signal, cache: 'no-store', credentials: 'same-origin', redirect: 'follow',
      });
      const announced = +(response.headers.get('Content-Length') || 0);
      if (announced > limit) { control.abort(); httpDone(id, -2, null, ''); return; }
      const reader = response.body.getReader();
      const chunks = [];
      let size = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        size += value.length;
        if (size > limit) { control.abort(); httpDone(id, -2, null, ''); return; }
        chunks.push(value);
      }
      const bytes = new Uint8Array(size);
      let at = 0;
      for (const c of chunks) { bytes.set(c, at); at += c.length; }
      httpDone(id, response.status, bytes, '');
    } catch (e) {
      httpDone(id, timedOut ? -1 : 0, null, timedOut ? 'timed out' : String(e && e.message || e));
    } finally {
      clearTimeout(timer);
    }
  }
  function httpCancel(id) {
    const control = requests.get(id);
    requests.delete(id);
    if (control) control.abort();
  }

  // ---- Start ----------------------------------------------------------------------
  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = () => reject(new Error('cannot load ' + src));
      document.head.appendChild(s);
    });
  }

  // The build's files are asked for at once, side by side: the module's code
  // is compiled while it streams in (and the browser keeps the compiled code
  // of a module answered from the service worker's cache), the packaged data
  // set is fetched beside it, and the two scripts load together.
  function fetchBuild() {
    const wasm = WebAssembly.compileStreaming
      ? WebAssembly.compileStreaming(fetch('tovrin-web.wasm', { credentials: 'same-origin' }))
      : null;
    if (wasm) wasm.catch(() => {}); // the module's own loader reports a failure
    const data = fetch('tovrin-web.data', { credentials: 'same-origin' })
      .then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null);
    return { wasm, data };
  }

  async function start() {
    fit();
    if (playScript) return startScripting();
    const build = fetchBuild();
    const fontReady = document.fonts && document.fonts.load('40px "TovrinGothic"', 'あ')
      .catch(() => console.warn('web: the game font cannot be loaded; the phone\'s own font is used'));
    const [, , data] = await Promise.all([loadScript('tovrin-audio.js'), loadScript('tovrin-web.js'), build.data]);
    mark('scripts');
    M = await window.createTovrin({
      // Without the early copies the module fetches its files itself.
      getPreloadedPackage: data ? () => data : undefined,
      instantiateWasm: build.wasm ? (imports, done) => {
        build.wasm.then((module) => WebAssembly.instantiate(module, imports).then((instance) => done(instance, module)))
          .catch((e) => {
            console.error('web: the game\'s code cannot be started', e);
            statusLine.textContent = 'ゲームを始められませんでした。';
          });
        return {};
      } : undefined,
      preRun: [(m) => {
        mark('module');
        m.FS.mkdir('/save');
        m.FS.mount(m.IDBFS, {}, '/save');
        m.addRunDependency('save');
        m.FS.syncfs(true, (err) => {
          if (err) console.error('web: the browser storage cannot be read', err);
          mark('save read');
          m.removeRunDependency('save');
        });
      }],
      onRuntimeInitialized: () => mark('wasm and data'),
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
    });
    await fontReady;
    mark('font');
    api = bindApi({ saveChosen: M.cwrap('tovrin_save_chosen', null, ['string', 'string']) });
    M.tovrinCanvas = surface;
    // Sound: Web Audio, from the first tap or key on (as browsers require).
    if (typeof TovrinAudio === 'function') M.tovrinAudio = new TovrinAudio('audio/', window); // eslint-disable-line no-undef
    M.tovrinHttp = http;
    M.tovrinHttpCancel = httpCancel;
    M.tovrinSaveDownload = saveDownload;
    M.tovrinSavePick = () => importFile.click();
    const started = M.ccall('tovrin_start', 'number', ['string'], [location.origin]);
    if (started !== 0) {
      statusLine.textContent = 'ゲームを始められませんでした（データに問題があります）。';
      api = null;
      return;
    }
    mark('game started');
    statusLine.textContent = '';
    saveSig = saveSignature();
    stats.ready = true;
    // The first frame at once, not an animation frame later.
    step(false);
    // Offline after the first visit: the service worker keeps the build.
    if ('serviceWorker' in navigator && window.isSecureContext && !params.has('no-offline'))
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('web: no offline copy:', e.message || e));
  }

  // The module's exported functions the page calls, plus those of one mode.
  function bindApi(extra) {
    return Object.assign({
      tick: M.cwrap('tovrin_tick', 'number', ['number']),
      pointer: M.cwrap('tovrin_pointer', null, ['number', 'number', 'number']),
      wheel: M.cwrap('tovrin_wheel', null, ['number', 'number', 'number']),
      key: M.cwrap('tovrin_key', null, ['string', 'number', 'number']),
      fieldText: M.cwrap('tovrin_field_text', null, ['string', 'string']),
      endEdit: M.cwrap('tovrin_end_edit', null, []),
      focus: M.cwrap('tovrin_focus', 'string', []),
      invalidate: M.cwrap('tovrin_invalidate', null, []),
      probe: M.cwrap('tovrin_probe', 'string', ['string']),
    }, extra);
  }

  // ---- Play scripts -------------------------------------------------------------------
  let scriptRun = null, resolveModule = null;
  const moduleReady = new Promise((resolve) => { resolveModule = resolve; });

  async function startScripting() {
    const fontReady = document.fonts && document.fonts.load('40px "TovrinGothic"', 'あ').catch(() => {});
    await loadScript('tovrin-web.js');
    M = await window.createTovrin({ print: (t) => console.log(t), printErr: (t) => console.warn(t) });
    await fontReady;
    api = bindApi({ scriptStep: M.cwrap('tovrin_script_step', 'string', []) });
    M.tovrinCanvas = surface;
    M.tovrinHttp = http; // not reached: the scripted game's requests stay in the module
    M.tovrinHttpCancel = httpCancel;
    statusLine.textContent = '';
    stats.ready = true;
    resolveModule();
    const url = params.get('script');
    if (url) {
      const response = await fetch(url, { cache: 'no-store' });
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      const verdict = await runScript(await response.text(), url.replace(/^.*\//, ''));
      statusLine.classList.add('verdict');
      statusLine.textContent = verdict.status === 0 ? 'PASS ' + verdict.name : verdict.output;
    }
  }

  // Where a canvas point is on the page, and the element a finger there touches.
  function clientPoint(x, y) {
    const r = canvas.getBoundingClientRect();
    return [r.left + (x + W / 2) / W * r.width, r.top + (H / 2 - y) / H * r.height];
  }
  let nextPointerId = 100;
  // A tap of the script: pointerdown and pointerup at the point, dispatched at
  // whatever element is there; "" or why no tap reached the game.
  function dispatchTap(x, y) {
    const [cx, cy] = clientPoint(x, y);
    const target = document.elementFromPoint(cx, cy);
    if (target !== canvas) {
      const what = target ? target.id ? '#' + target.id : target.tagName.toLowerCase() : 'nothing (off the page)';
      return 'expected the tap at (' + x.toFixed(0) + ', ' + y.toFixed(0) + ') to reach the game\'s canvas, found ' + what + ' there';
    }
    const init = { bubbles: true, cancelable: true, composed: true, pointerId: nextPointerId++, pointerType: 'touch',
      isPrimary: true, clientX: cx, clientY: cy, width: 10, height: 10, button: 0 };
    target.dispatchEvent(new PointerEvent('pointerdown', Object.assign({ buttons: 1, pressure: 0.5 }, init)));
    target.dispatchEvent(new PointerEvent('pointerup', Object.assign({ buttons: 0, pressure: 0 }, init)));
    return '';
  }

  // Plays a play script against the page's game; resolves with its verdict
  // { name, status (0 passed, 1 failed, 2 could not start), output, frames, ms }.
  function runScript(text, name) {
    if (!playScript) return Promise.reject(new Error('open the page with ?script to run play scripts'));
    if (scriptRun) return Promise.reject(new Error('a play script has already run in this page; reload it'));
    scriptRun = moduleReady.then(() => new Promise((resolve) => {
      const run = window.tovrinScript = { name, line: '', frames: 0, status: -1, output: '' };
      const began = performance.now();
      const finish = (status, output) => {
        Object.assign(run, { status, output, ms: Math.round(performance.now() - began) });
        // The game goes on from where the script left it, in the page's own loop.
        scripting = false;
        last = 0;
        wake();
        resolve(run);
      };
      if (M.ccall('tovrin_script_start', 'number', ['string', 'string'], [text, name]) !== 0) {
        finish(2, JSON.parse(api.scriptStep()).output);
        return;
      }
      const slow = params.get('pace') === 'frame';
      const channel = new MessageChannel();
      const next = () => (slow ? requestAnimationFrame(loop) : channel.port2.postMessage(0));
      channel.port1.onmessage = loop;
      function loop() {
        const step = JSON.parse(api.scriptStep());
        if ('status' in step) { finish(step.status, step.output); return; }
        run.line = step.line;
        for (const [x, y] of step.taps) {
          const problem = dispatchTap(x, y);
          if (problem) { finish(1, step.line + ': ' + problem + '\n'); return; }
        }
        api.tick(step.frame);
        stats.ticks++;
        run.frames++;
        updateField();
        next();
      }
      loop();
    }));
    return scriptRun;
  }

  // For tests: an object by its path, with the page point where a tap reaches it.
  function probe(path) {
    if (!api) return { found: false, error: 'the game has not started' };
    const p = JSON.parse(api.probe(path));
    if (p.point) p.client = clientPoint(p.point[0], p.point[1]);
    return p;
  }
  window.tovrin = { surface, probe, runScript, get api() { return api; }, get module() { return M; }, params };
  start().catch((e) => {
    console.error(e);
    statusLine.textContent = 'ゲームを始められませんでした。';
  });
})();
