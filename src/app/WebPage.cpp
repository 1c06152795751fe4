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

void PushKey(Page& page, eng::InputEvent::Kind kind, eng::Key key) {
  eng::InputEvent e;
  e.kind = kind;
  e.key = key;
  page.Push(e);
}

}  // namespace

Page::Page() {
  // The page's scripts name this game by its address in every call.
  EM_ASM({ Module.orvantaPage = $0; }, this);
}

void Page::Step(void* arg) {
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

void Page::RunFrames(std::function<bool()> frame, std::function<int()> finish) {
  _loop = Loop{std::move(frame), std::move(finish)};
  // Frame rate 0: the browser's own (its display's refresh, paused while the page is hidden).
  // The simulated endless loop leaves main without unwinding its stack: what main made lives on.
  emscripten_set_main_loop_arg(Step, &_loop, 0, 1);
}

int PageClock::Drive(const std::function<bool()>& frame, const std::function<int()>& finish) {
  _page.RunFrames(frame, finish);
  return 0;  // not reached: the page goes on running the frames
}

void SaveDataFolder() {
  EM_ASM({ if (Module.orvantaSaveData) Module.orvantaSaveData(); });
}

void Page::KeepNow() {
  if (_hidden) {
    const std::string file = _hidden();
    if (!file.empty()) EM_ASM({ if (Module.orvantaKeepNow) Module.orvantaKeepNow(UTF8ToString($0)); }, file.c_str());
  }
  SaveDataFolder();
}

void Page::Push(const eng::InputEvent& e) {
  if (_context) _context->frameEvents().Push(e);
}

float Page::Tilt() const { return _context ? _context->input().tilt() : 0.0f; }

const char* Page::StorageText(int which) {
  _text = _storageText ? _storageText(which) : std::string();
  return _text.c_str();
}

const char* Page::Setting(const char* key) {
  _text = _setting && key ? _setting(key) : std::string();
  return _text.c_str();
}

}  // namespace web

// The page's calls, each with Module.orvantaPage: null (0) while main has not made the page yet,
// when a hidden page still copies the data folder and nothing else happens.

// Called by web/pre.js on visibilitychange to hidden and on pagehide.
extern "C" EMSCRIPTEN_KEEPALIVE void orvanta_web_page_hidden(web::Page* page) {
  if (page) page->KeepNow();
  else web::SaveDataFolder();
}

// The back gesture (web/phone.js): the back key, as a phone's own back key reaches the game.
extern "C" EMSCRIPTEN_KEEPALIVE void orvanta_web_back(web::Page* page) {
  if (!page) return;
  web::PushKey(*page, eng::InputEvent::Kind::KeyDown, eng::Key::Back);
  web::PushKey(*page, eng::InputEvent::Kind::KeyUp, eng::Key::Back);
}

// The phone turned on its side (0) or upright again (1): the game loses or gets back its focus.
extern "C" EMSCRIPTEN_KEEPALIVE void orvanta_web_focus(web::Page* page, int focused) {
  if (!page) return;
  eng::InputEvent e;
  e.kind = focused ? eng::InputEvent::Kind::FocusGained : eng::InputEvent::Kind::FocusLost;
  page->Push(e);
}

// For the page's checks: the game's clock scale, and a stored setting as the game holds it now.
extern "C" EMSCRIPTEN_KEEPALIVE float orvanta_web_time_scale(web::Page* page) {
  return page ? page->TimeScale() : 1.0f;
}

// The tilt the game steers by this frame (negative: to the left).
extern "C" EMSCRIPTEN_KEEPALIVE float orvanta_web_tilt(web::Page* page) { return page ? page->Tilt() : 0.0f; }

extern "C" EMSCRIPTEN_KEEPALIVE const char* orvanta_web_setting(web::Page* page, const char* key) {
  return page ? page->Setting(key) : "";
}

// The text the page shows when nothing can be kept (see Page::OnStorageText); valid until the next
// call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* orvanta_web_storage_text(web::Page* page, int which) {
  return page ? page->StorageText(which) : "";
}
