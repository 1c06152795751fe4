// Runs before the game's runtime in the page (linked with --pre-js, after pre.js): what a phone
// asks of a page that the game itself does not see. Sound starts on the first tap, the tilt is
// read the way each platform reports it, the back gesture is the game's back key, and a phone
// turned on its side pauses the run.
var Module = typeof Module !== 'undefined' ? Module : {};

// --- Sound ----------------------------------------------------------------------------------------
// A browser keeps an audio context suspended until the player has touched the page. A touch start
// does not count as that (only its end does), and the canvas takes its touches for itself, so the
// press that SDL listens for never comes: every end of a tap, click or key press resumes the
// context until it runs.
(function () {
  function context() { return Module.SDL2 && Module.SDL2.audioContext; }
  function resume() {
    var ctx = context();
    if (!ctx || ctx.state !== 'suspended') return;
    ctx.resume().catch(function (e) { console.warn('orvanta: the sound did not start: ' + e); });
  }
  ['touchend', 'pointerup', 'mouseup', 'keyup', 'click'].forEach(function (type) {
    window.addEventListener(type, resume, { capture: true, passive: true });
  });
  Module.orvantaAudioState = function () { var ctx = context(); return ctx ? ctx.state : 'none'; };
})();

// --- Tilt -----------------------------------------------------------------------------------------
// The game reads an accelerometer in m/s^2 including gravity, with Android's signs (an upright
// phone reads +9.8 on y; lowering its right side makes x negative). Safari on iPhones and iPads
// reports the same vector with every sign the other way. Where there is no motion event (some
// browsers give only the device's orientation), the gravity vector is worked out from the
// orientation's beta and gamma angles.
(function () {
  var g = 9.80665;
  var motion = { x: 0, y: 0, z: 0, fresh: false };
  Module.orvantaMotion = motion;
  var fromMotion = false;  // a motion event with gravity came: orientation events are not needed
  // The platform's convention: -1 where the signs are the other way round.
  function platformSign() {
    var ua = navigator.userAgent || '';
    var apple = /iPhone|iPad|iPod/.test(ua) || (/Macintosh/.test(ua) && navigator.maxTouchPoints > 1);
    return apple ? -1 : 1;
  }
  var sign = platformSign();
  function set(x, y, z) {
    if (!isFinite(x) || !isFinite(y) || !isFinite(z)) return;
    motion.x = x; motion.y = y; motion.z = z; motion.fresh = true;
  }
  function onMotion(e) {
    var a = e.accelerationIncludingGravity;
    if (!a || a.x === null || a.y === null || a.z === null) return;
    fromMotion = true;
    set(sign * a.x, sign * a.y, sign * a.z);
  }
  function onOrientation(e) {
    if (fromMotion || e.beta === null || e.gamma === null) return;
    var beta = e.beta * Math.PI / 180, gamma = e.gamma * Math.PI / 180;
    // Gravity's reaction turned into the device's frame: beta about x, then gamma about y.
    set(-g * Math.sin(gamma) * Math.cos(beta), g * Math.sin(beta), g * Math.cos(gamma) * Math.cos(beta));
  }
  var listening = false;
  Module.orvantaMotionStart = function () {
    if (listening) return;
    listening = true;
    window.addEventListener('devicemotion', onMotion);
    window.addEventListener('deviceorientation', onOrientation);
  };
  // For checks: which way this page reads the platform.
  Module.orvantaMotionSign = function () { return sign; };

  // iOS asks before it gives motion or orientation, and only from a tap.
  function ask() {
    window.removeEventListener('touchend', ask, true);
    window.removeEventListener('click', ask, true);
    [typeof DeviceMotionEvent !== 'undefined' && DeviceMotionEvent,
     typeof DeviceOrientationEvent !== 'undefined' && DeviceOrientationEvent].forEach(function (kind) {
      if (kind && typeof kind.requestPermission === 'function')
        kind.requestPermission().catch(function (e) { console.warn('orvanta: no motion: ' + e); });
    });
  }
  window.addEventListener('touchend', ask, true);
  window.addEventListener('click', ask, true);
})();

// --- Back, and a phone on its side ---------------------------------------------------------------
(function () {
  function ready() { return typeof runtimeInitialized !== 'undefined' && runtimeInitialized; }

  // The back gesture goes back in the page's history. One extra entry catches it: going back to
  // the page's own entry presses the game's back key (pause a run, close a panel) and the entry is
  // put back. Only when the back key leaves the game (the menu with nothing open) does the page
  // go back for real.
  var leaving = false;
  Module.orvantaBackPending = 0;
  function trap() {
    if (!history.state || !history.state.orvanta) history.pushState({ orvanta: true }, '');
  }
  window.addEventListener('popstate', function () {
    if (leaving) return;
    if (!ready() || !Module._orvanta_web_back) { trap(); return; }
    Module.orvantaBackPending = performance.now();
    Module._orvanta_web_back(Module.orvantaPage || 0);
    trap();
  });
  // Called when the game's frames end: a back press just before it left the game.
  Module.orvantaLeaveIfBack = function () {
    if (!Module.orvantaBackPending || performance.now() - Module.orvantaBackPending > 2000) return false;
    leaving = true;
    history.go(-2);
    return true;
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(trap);

  // The upright card covers a phone on its side (see the page's style): the run pauses as it does
  // when the game loses focus, and is resumed by the player once the phone is upright again.
  var sideways = window.matchMedia('(orientation: landscape) and (pointer: coarse)');
  var reported = false;
  function turned() {
    if (!ready() || !Module._orvanta_web_focus) return;
    if (sideways.matches === reported) return;
    reported = sideways.matches;
    Module._orvanta_web_focus(Module.orvantaPage || 0, reported ? 0 : 1);
  }
  if (sideways.addEventListener) sideways.addEventListener('change', turned);
  else sideways.addListener(turned);
  window.addEventListener('resize', turned);
  Module.postRun = Module.postRun || [];
  Module.postRun.push(turned);
  Module.orvantaTurned = turned;
})();
