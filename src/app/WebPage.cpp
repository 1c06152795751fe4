#include "app/WebPage.h"

#include <emscripten.h>

#include <cstdio>
#include <utility>

#include "platform/core/Context.h"
#include "platform/core/InputEvent.h"

// EM_ASM's JavaScript names its arguments $0, $1...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace web {
namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<int()> finish;
  bool drawn = false;
  bool sized = false;
};

struct Hooks {
  std::function<std::string()> hidden;
  std::function<std::string(int)> storageText;
  std::function<float()> timeScale;
  std::function<std::string(const std::string&)> setting;
  eng::Context* context = nullptr;  // of the engine the page's gestures go to
  std::string text;  // the last text handed to the page
};

Hooks& H() {
  static Hooks hooks;
  return hooks;
}

void Step(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  // SDL sizes the canvas to the page on a resize (a resizable window fills its canvas's CSS box):
  // asked before the first frame, so that its pictures are drawn once, at the size they stay.
  if (!loop->drawn && !loop->sized) {
    loop->sized = true;
    EM_ASM({ window.dispatchEvent(new Event('resize')); });
  }
  const double started = emscripten_get_now();
  const bool more = loop->frame();
  // The game's own time in each frame, for the page's figures when it asks for them.
  EM_ASM({ if (Module.orvantaFrameTimes) Module.orvantaFrameTimes.push($0); }, emscripten_get_now() - started);
  if (more) {
    if (!loop->drawn) {
      loop->drawn = true;
      // The page takes its loading card away. What waited for the game's texts runs now, and a
      // phone already on its side pauses the run.
      EM_ASM({
        if (Module.orvantaFirstFrame) Module.orvantaFirstFrame(performance.now());
        (Module.orvantaAfterFirstFrame || []).splice(0).forEach(function (f) { f(); });
        if (Module.orvantaTurned) Module.orvantaTurned();
      });
    }
    return;
  }
  emscripten_cancel_main_loop();
  const int status = loop->finish();
  SaveDataFolder();
  std::fflush(stdout);
  // The page shows the end; the runtime stays so that the last copy to IndexedDB completes. A
  // back press that left the game leaves the page too.
  EM_ASM({
    if (Module.orvantaEnded) Module.orvantaEnded($0);
    if (Module.orvantaLeaveIfBack) Module.orvantaLeaveIfBack();
  }, status);
}

void PushKey(eng::InputEvent::Kind kind, eng::Key key) {
  eng::InputEvent e;
  e.kind = kind;
  e.key = key;
  if (H().context) H().context->frameEvents().Push(e);
}

}  // namespace

void RunFrames(std::function<bool()> frame, std::function<int()> finish) {
  static Loop loop;
  loop = Loop{std::move(frame), std::move(finish)};
  // Frame rate 0: the browser's own (its display's refresh, paused while the page is hidden).
  // The simulated endless loop leaves main without unwinding its stack: what main made lives on.
  emscripten_set_main_loop_arg(Step, &loop, 0, 1);
}

void SaveDataFolder() {
  EM_ASM({ if (Module.orvantaSaveData) Module.orvantaSaveData(); });
}

void OnPageHidden(std::function<std::string()> save) { H().hidden = std::move(save); }
void OnStorageText(std::function<std::string(int)> text) { H().storageText = std::move(text); }
void UseContext(eng::Context& context) { H().context = &context; }
void OnTimeScale(std::function<float()> timeScale) { H().timeScale = std::move(timeScale); }
void OnSetting(std::function<std::string(const std::string&)> setting) { H().setting = std::move(setting); }


void KeepNow() {
  if (H().hidden) {
    const std::string file = H().hidden();
    if (!file.empty()) EM_ASM({ if (Module.orvantaKeepNow) Module.orvantaKeepNow(UTF8ToString($0)); }, file.c_str());
  }
  SaveDataFolder();
}

}  // namespace web

// Called by web/pre.js on visibilitychange to hidden and on pagehide.
extern "C" EMSCRIPTEN_KEEPALIVE void orvanta_web_page_hidden() { web::KeepNow(); }

// The back gesture (web/phone.js): the back key, as a phone's own back key reaches the game.
extern "C" EMSCRIPTEN_KEEPALIVE void orvanta_web_back() {
  web::PushKey(eng::InputEvent::Kind::KeyDown, eng::Key::Back);
  web::PushKey(eng::InputEvent::Kind::KeyUp, eng::Key::Back);
}

// The phone turned on its side (0) or upright again (1): the game loses or gets back its focus.
extern "C" EMSCRIPTEN_KEEPALIVE void orvanta_web_focus(int focused) {
  eng::InputEvent e;
  e.kind = focused ? eng::InputEvent::Kind::FocusGained : eng::InputEvent::Kind::FocusLost;
  if (H().context) H().context->frameEvents().Push(e);
}

// For the page's checks: the game's clock scale, and a stored setting as the game holds it now.
extern "C" EMSCRIPTEN_KEEPALIVE float orvanta_web_time_scale() {
  return web::H().timeScale ? web::H().timeScale() : 1.0f;
}

// The tilt the game steers by this frame (negative: to the left).
extern "C" EMSCRIPTEN_KEEPALIVE float orvanta_web_tilt() { return H().context ? H().context->input().tilt() : 0.0f; }

extern "C" EMSCRIPTEN_KEEPALIVE const char* orvanta_web_setting(const char* key) {
  web::H().text = web::H().setting && key ? web::H().setting(key) : std::string();
  return web::H().text.c_str();
}

// The text the page shows when nothing can be kept (see web::OnStorageText); valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* orvanta_web_storage_text(int which) {
  web::H().text = web::H().storageText ? web::H().storageText(which) : std::string();
  return web::H().text.c_str();
}
