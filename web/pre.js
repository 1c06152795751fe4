// Runs before the game's runtime in the page (linked with --pre-js): the command line from the
// address, the assets' folder, the data folder on IndexedDB, and keeping it when the page hides.
var Module = typeof Module !== 'undefined' ? Module : {};

// ?arg=--autoplay&arg=--seed&arg=3 is the command line "--autoplay --seed 3".
Module.arguments = Array.from(new URLSearchParams(location.search).getAll('arg'));

// --- The data folder ------------------------------------------------------------------------------
// SDL keeps the data folder under /libsdl: that folder is the browser's IndexedDB, read in full
// before main starts, and copied back after the game commits its settings.
//
// Every copy carries a generation, one more than the last one this page read or wrote. A copy
// never goes over one of a later generation (another tab wrote it meanwhile): the data of the
// other tab is kept, and this page stops saving.
//
// IndexedDB writes are asynchronous, and a phone may end a hidden page before one completes. So
// when the page hides, the settings (one small SQLite file, the store's backup) are also written
// to localStorage, which is synchronous, with their generation; the next start takes that copy
// when it is newer than what IndexedDB holds.
(function () {
  var ROOT = '/libsdl';
  var GEN_FILE = ROOT + '/orvanta-generation';
  var MIRROR = 'orvanta-settings-mirror';
  var generation = 0;      // of the data this page holds
  var storageOk = true;    // the browser's storage takes our copies
  var refused = false;     // another tab saved later data: this page no longer saves
  var running = false, again = false;
  var idb = typeof indexedDB !== 'undefined' && indexedDB !== null;
  Module.orvantaSaves = 0;

  function readGeneration() {
    try { return parseInt(FS.readFile(GEN_FILE, { encoding: 'utf8' }), 10) || 0; } catch (e) { return 0; }
  }
  function writeGeneration(g) {
    try { FS.writeFile(GEN_FILE, String(g)); } catch (e) { /* the folder is gone: nothing to keep */ }
  }
  function problem(kind, detail) {
    console.warn('orvanta: ' + (kind === 'other-tab' ? 'another tab saved later data; this one no longer saves'
                                                     : 'the browser keeps no data (' + detail + ')'));
    if (Module.orvantaStorageProblem) Module.orvantaStorageProblem(kind);
  }
  function failed(err) {
    if (storageOk) problem('storage', err && (err.message || err.name) || String(err));
    storageOk = false;
  }

  // The copy's generation in IndexedDB itself (what another tab may have written since).
  function storedGeneration(callback) {
    var open;
    try { open = indexedDB.open(ROOT); } catch (e) { callback(null); return; }
    open.onerror = function () { callback(null); };
    open.onupgradeneeded = function () { /* a store that was never made holds nothing */ };
    open.onsuccess = function () {
      var db = open.result;
      try {
        var get = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').get(GEN_FILE);
        get.onsuccess = function () {
          var v = get.result;
          db.close();
          callback(v && v.contents ? parseInt(new TextDecoder().decode(v.contents), 10) || 0 : 0);
        };
        get.onerror = function () { db.close(); callback(null); };
      } catch (e) { db.close(); callback(0); }
    };
  }

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.ORVANTA_ASSETS = '/assets';
    FS.mkdir(ROOT);
    if (!idb) {  // IDBFS stops the page without it: the folder stays in memory
      failed(new Error('no IndexedDB'));
      takeMirrorIfNewer();
      return;
    }
    FS.mount(IDBFS, {}, ROOT);
    addRunDependency('orvanta-data-folder');
    FS.syncfs(true, function (err) {
      if (err) failed(err);
      generation = readGeneration();
      takeMirrorIfNewer();
      removeRunDependency('orvanta-data-folder');
    });
  });

  function takeMirrorIfNewer() {
    var m = null;
    try { m = JSON.parse(localStorage.getItem(MIRROR) || 'null'); } catch (e) { m = null; }
    if (!m || !(m.generation > generation) || typeof m.path !== 'string' || m.path.indexOf(ROOT + '/') !== 0) return;
    try {
      var bytes = Uint8Array.from(atob(m.data), function (c) { return c.charCodeAt(0); });
      var dir = m.path.replace(/\/[^/]*$/, '');
      FS.mkdirTree(dir);
      FS.writeFile(m.path, bytes);
      // The file is whole on its own: an older journal must not be replayed over it.
      ['-wal', '-shm'].forEach(function (s) { try { FS.unlink(m.path + s); } catch (e) { /* none */ } });
      generation = m.generation;
      writeGeneration(generation);
      console.log('orvanta: took the settings kept when the page was last hidden');
    } catch (e) {
      console.warn('orvanta: the settings kept when the page was hidden are unreadable: ' + e);
    }
  }

  // Copies the data folder to IndexedDB; at most one copy at a time, and one more after it when
  // asked meanwhile, so the last state is the one kept.
  Module.orvantaSaveData = function () {
    if (refused || !idb) return;
    if (running) { again = true; return; }
    running = true;
    storedGeneration(function (stored) {
      if (stored !== null && stored > generation) {
        refused = true; running = false; again = false;
        problem('other-tab');
        return;
      }
      generation++;
      writeGeneration(generation);
      FS.syncfs(false, function (err) {
        running = false;
        if (err) failed(err);
        else { Module.orvantaSaves++; storageOk = true; }
        if (again) { again = false; Module.orvantaSaveData(); }
      });
    });
  };
  Module.orvantaSaveIdle = function () { return !running && !again; };
  Module.orvantaGeneration = function () { return generation; };

  // The page is hiding: the settings file `path` (a whole SQLite file, just written) goes to
  // localStorage in this very step, then the folder to IndexedDB as usual.
  Module.orvantaKeepNow = function (path) {
    if (refused) return;
    try {
      if (!FS.analyzePath(path).exists) return;  // nothing stored yet
      var kept = JSON.parse(localStorage.getItem(MIRROR) || 'null');
      if (kept && kept.generation > generation) {  // another tab hid after this one last saved
        refused = true;
        problem('other-tab');
        return;
      }
      var bytes = FS.readFile(path);
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      var main = path.replace(/[^/]*$/, 'prefs.sqlite3');
      localStorage.setItem(MIRROR, JSON.stringify({ generation: generation + 1, path: main, data: btoa(text) }));
      generation++;
      writeGeneration(generation);
    } catch (e) {
      failed(e);
    }
  };
})();

// --- The player is told once when nothing can be kept ---------------------------------------------
(function () {
  var told = false;
  Module.orvantaStorageProblem = function (kind) {
    if (told) return;
    told = true;
    var show = function () {
      var id = kind === 'other-tab' ? 1 : 0;
      var text = Module._orvanta_web_storage_text ? UTF8ToString(Module._orvanta_web_storage_text(Module.orvantaPage || 0, id)) : '';
      var note = document.getElementById('storage-note');
      if (!note || !text) return;
      note.textContent = text;
      note.classList.add('shown');
      setTimeout(function () { note.classList.remove('shown'); }, 9000);
    };
    // The game's texts are there once its first frame is drawn.
    if (window.orvantaFirstFrameMs) show();
    else (Module.orvantaAfterFirstFrame = Module.orvantaAfterFirstFrame || []).push(show);
  };
})();

// A hidden page gets no more frames: the game commits its settings there and then.
(function () {
  function hidden() {
    if (typeof runtimeInitialized !== 'undefined' && runtimeInitialized && Module._orvanta_web_page_hidden)
      Module._orvanta_web_page_hidden(Module.orvantaPage || 0);
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
  });
  window.addEventListener('pagehide', hidden);
})();
