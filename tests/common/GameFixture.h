#pragma once
// A headless world for the game's scenario tests: the real templates and character, physics with
// the game's gravity, animation, and a recorder of everything raised on the event bus. It runs on
// TestEngine's services (`t.store` in memory, `t.opener` records) with the engine statics reset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "content/Templates.h"
#include "core/EventManager.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"

/// Records raised events as lines such as "Sound:GreenPlatform", "Score:150:1", "Quest:TakeBoots:1".
class EventRecorder final : public eng::Object {
 public:
  /// Listens to `engine`'s bus.
  explicit EventRecorder(eng::Engine& engine);
  ~EventRecorder() override;
  std::vector<std::string> lines;
  int Count(const std::string& line) const;
  /// Lines that start with `prefix`, in order.
  std::vector<std::string> With(const std::string& prefix) const;
  void Clear() { lines.clear(); }

  void Score(double score, bool multiplier);
  void Achievement(std::string_view name, double score);
  void Quest(std::string_view name, int count);
  void Sound(std::string_view name);
  void Crystal(int n);
  void Dead();
};

class GameWorld {
 public:
  explicit GameWorld(uint64_t seed = 1);
  ~GameWorld();
  /// Builds a scene with the run templates, a camera at y 0 and whatever `extra` adds.
  void Build(const std::function<void(eng::Scene&, content::RunTemplates&)>& extra);
  eng::Scene& scene() { return t.scene(); }
  /// The engine's event bus.
  EventManager& bus() { return EventManager::Of(*t.engine); }
  void Frames(int n) { t.Frames(n); }
  /// Runs frames until `done` holds or `limit` frames have passed; returns the frames run.
  int RunUntil(const std::function<bool()>& done, int limit = 600);

  TestEngine t;
  EventRecorder events{*t.engine};
  content::RunTemplates templates;
};
