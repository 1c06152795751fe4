// Runs before the game's runtime in the page (linked with --pre-js): the command line from the
// address, the assets' folder, the data folder on IndexedDB, and saving it when the page hides.
var Module = typeof Module !== 'undefined' ? Module : {};

// ?arg=--autoplay&arg=--seed&arg=3 is the command line "--autoplay --seed 3".
Module.arguments = Array.from(new URLSearchParams(location.search).getAll('arg'));

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.ORVANTA_ASSETS = '/assets';
  // SDL keeps the data folder under /libsdl: that folder is the browser's IndexedDB, read in full
  // before main starts.
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('orvanta-data-folder');
  FS.syncfs(true, function (err) {
    if (err) console.warn('orvanta: could not read the saved data: ' + err);
    removeRunDependency('orvanta-data-folder');
  });
});

// Copies the data folder to IndexedDB; at most one copy at a time, and one more after it when
// asked meanwhile, so the last state is the one kept.
(function () {
  var running = false, again = false;
  Module.orvantaSaves = 0;
  Module.orvantaSaveData = function () {
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.warn('orvanta: could not save the data: ' + err);
      else Module.orvantaSaves++;
      if (again) { again = false; Module.orvantaSaveData(); }
    });
  };
  Module.orvantaSaveIdle = function () { return !running && !again; };
})();

// A hidden page gets no more frames: the game commits its settings there and then.
(function () {
  function hidden() {
    if (typeof runtimeInitialized !== 'undefined' && runtimeInitialized && Module._orvanta_web_page_hidden)
      Module._orvanta_web_page_hidden();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') hidden();
  });
  window.addEventListener('pagehide', hidden);
})();
