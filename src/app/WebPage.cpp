#include "app/WebPage.h"

#include <emscripten.h>

#include <cstdio>
#include <utility>

// EM_ASM's JavaScript names its arguments $0, $1...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace web {
namespace {

struct Loop {
  std::function<bool()> frame;
  std::function<int()> finish;
  bool drawn = false;
};

std::function<void()>& HiddenHandler() {
  static std::function<void()> handler;
  return handler;
}

void Step(void* arg) {
  auto* loop = static_cast<Loop*>(arg);
  if (loop->frame()) {
    if (!loop->drawn) {
      loop->drawn = true;
      // The page takes its loading card away, and SDL sizes the canvas to the page, as it does on
      // each resize (a resizable window fills its canvas's CSS box).
      EM_ASM({
        if (Module.orvantaFirstFrame) Module.orvantaFirstFrame(performance.now());
        window.dispatchEvent(new Event('resize'));
      });
    }
    return;
  }
  emscripten_cancel_main_loop();
  const int status = loop->finish();
  SaveDataFolder();
  std::fflush(stdout);
  // The page shows the end; the runtime stays so that the last copy to IndexedDB completes.
  EM_ASM({ if (Module.orvantaEnded) Module.orvantaEnded($0); }, status);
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

void OnPageHidden(std::function<void()> save) { HiddenHandler() = std::move(save); }

}  // namespace web

// Called by web/pre.js on visibilitychange to hidden and on pagehide.
extern "C" EMSCRIPTEN_KEEPALIVE void orvanta_web_page_hidden() {
  if (web::HiddenHandler()) web::HiddenHandler()();
  web::SaveDataFolder();
}
