/*
 * Turns game events into lines of text and runs a seeded world frame by frame, so that a test can
 * play a while and then compare what happened. The recorder subscribes to the engine's event bus
 * when it is made, and each handler appends one line in order of arrival. The world adds physics
 * and animation first; Build then loads the scene, and RunUntil steps it.
 */
#include "common/GameFixture.h"

#include <sstream>

#include "platform/core/Time.h"

EventRecorder::EventRecorder(eng::Engine& engine) {
  EventManager& bus = EventManager::Of(engine);
  bus.OnScoreChange.Subscribe<&EventRecorder::Score>(this);
  bus.OnAchievement.Subscribe<&EventRecorder::Achievement>(this);
  bus.OnCheckQuest.Subscribe<&EventRecorder::Quest>(this);
  bus.OnPlaySound.Subscribe<&EventRecorder::Sound>(this);
  bus.OnAddCrystal.Subscribe<&EventRecorder::Crystal>(this);
  bus.OnPlayerDead.Subscribe<&EventRecorder::Dead>(this);
}

EventRecorder::~EventRecorder() = default;

int EventRecorder::Count(const std::string& line) const {
  int n = 0;
  for (auto& l : lines) n += l == line;
  return n;
}

std::vector<std::string> EventRecorder::With(const std::string& prefix) const {
  std::vector<std::string> out;
  // rfind from position 0 can match only at the start, so this is a prefix test that does not
  // search the whole line.
  for (auto& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

void EventRecorder::Score(double score, bool multiplier) {
  std::ostringstream s;
  // The flag prints as 1 or 0 and the score with six significant digits: 50 with true gives
  // "Score:50:1", but 1234567 gives "1.23457e+06".
  s << "Score:" << score << ":" << multiplier;
  lines.push_back(s.str());
}
void EventRecorder::Achievement(std::string_view name, double score) {
  std::ostringstream s;
  s << "Achievement:" << name << ":" << score;
  lines.push_back(s.str());
}
void EventRecorder::Quest(std::string_view name, int count) {
  lines.push_back("Quest:" + std::string(name) + ":" + std::to_string(count));
}
void EventRecorder::Sound(std::string_view name) { lines.push_back("Sound:" + std::string(name)); }
void EventRecorder::Crystal(int n) { lines.push_back("Crystal:" + std::to_string(n)); }
void EventRecorder::Dead() { lines.push_back("Dead"); }

GameWorld::GameWorld(uint64_t seed) : t(seed) {
  eng::AddPhysics(*t.engine, {0, content::kGravity});
  eng::AddAnimation(*t.engine);
  t.context().time().SetTimeScale(1);
}

GameWorld::~GameWorld() { t.context().time().SetTimeScale(1); }

void GameWorld::Build(const std::function<void(eng::Scene&, content::RunTemplates&)>& extra) {
  t.Load([&](eng::Scene& s) {
    templates = content::BuildRunTemplates(s);
    content::BuildCamera(s, 0, false);
    // Runs last, with the templates already filled in; an empty function would throw here.
    extra(s, templates);
  });
}

// Returns the frames run before `done` held, 0 if it held at once. It is not asked again after the
// last frame, so `limit` means it was not seen in time.
int GameWorld::RunUntil(const std::function<bool()>& done, int limit) {
  for (int i = 0; i < limit; i++) {
    if (done()) return i;
    t.Frames(1);
  }
  return limit;
}
