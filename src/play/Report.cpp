#include "play/Report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Number.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"
#include "progression/Achievements.h"

namespace play {
namespace {
std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}
}  // namespace

RunReport::RunReport(EventManager& events) {
  _onDead = events.OnPlayerDead.Subscribe<&RunReport::OnDead>(this);
  _onContinue = events.OnRewardedAdsRespawn.Subscribe<&RunReport::OnContinue>(this);
}

void RunReport::SceneLoaded(eng::Scene& scene) {
  // Only world scenes have a generator; the figures of the last one stay when another scene follows.
  if (auto* gen = scene.FindObjectOfType<LevelGenerator>()) {
    _generator = gen;
    _scoreLabel = scene.FindObjectOfType<Score>();
    _liveSeen = false;  // the live platforms are the last world's own
  }
}

void RunReport::EndFrame() {
  if (LevelGenerator* gen = _generator.Get()) {
    _platforms = gen->platformsCount();
    // The platforms the generator counts as live, from the first frame on (start-up has placed them).
    int live = gen->livePlatforms();
    _live = live;
    _liveMin = _liveSeen ? std::min(_liveMin, live) : live;
    _liveMax = _liveSeen ? std::max(_liveMax, live) : live;
    _liveSeen = true;
    _objects = static_cast<int>(gen->scene()->objects().size());
  }
  if (Score* score = _scoreLabel.Get()) _score = score->score();
}

std::string RunReport::Json(const eng::Engine& engine) const {
  eng::Scene* s = engine.activeScene();
  std::string loaded;
  for (auto& n : engine.scenesLoaded()) loaded += (loaded.empty() ? "" : ",") + JsonString(n);
  char buf[448];
  std::snprintf(buf, sizeof buf,
                "\"frames\":%ld,\"gameSeconds\":%.3f,\"score\":%s,\"platforms\":%d,\"deaths\":%d,\"continues\":%d,"
                "\"livePlatforms\":%d,\"livePlatformsMin\":%d,\"livePlatformsMax\":%d,\"objects\":%d,",
                engine.frames(), engine.context().time().time(), eng::FormatNumber(_score).c_str(), _platforms, _deaths, _continues,
                _live, _liveMin, _liveMax, _objects);
  // The progression at exit: the crystals held and the achievements unlocked, as stored.
  int crystals = 0, unlocked = 0;
  if (const eng::Store* store = engine.services().store) {
    crystals = store->Get(keys::Crystal);
    for (const auto& row : Achievements::kTable) unlocked += store->Get(keys::Achievement(row.name)) == 1;
  }
  std::snprintf(buf + std::strlen(buf), sizeof buf - std::strlen(buf), "\"crystals\":%d,\"unlocked\":%d,", crystals,
                unlocked);
  return "{\"scene\":" + JsonString(s ? s->name() : "") + "," + buf + "\"scenesLoaded\":[" + loaded + "]}";
}

}  // namespace play
