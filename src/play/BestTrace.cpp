/*
 * Compares the stored best of the running scene with the one last seen, at the end of each frame,
 * and appends a line when the scene's key or the value differs.
 */
#include "play/BestTrace.h"

#include <chrono>

#include "core/Contract.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

namespace play {

void BestTrace::EndFrame() {
  eng::Scene* scene = engine()->activeScene();
  eng::Store* store = engine()->services().store;
  if (!scene || !store) return;
  const eng::RuntimeKey<std::string> key = keys::BestScore(scene->name());
  std::string best = store->Get(key);
  if (key.name == _key && best == _last) return;
  _key = key.name;
  _last = std::move(best);
  if (_last.empty()) return;
  const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::fprintf(_out, "%.6f %s %s\n", now, _key.c_str(), _last.c_str());
  // Flushed line by line, since a killed process loses what stdio still buffers.
  std::fflush(_out);
}

}  // namespace play
