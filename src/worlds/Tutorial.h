#pragma once
/// The tutorial world's hints, one after another: hint 1 at the start, hint n when the player
/// passes the (n - 1)-th marker. Each hint pauses the game (its radio sets it going again) and is
/// recorded, so a tutorial started again after a fall shows only the hints not yet seen.
#include <vector>

#include "core/EventManager.h"
#include "platform/core/Behaviour.h"

class Tutorial final : public eng::Behaviour {
  ENG_COMPONENT(Tutorial)
 public:
  void Fields(eng::FieldVisitor& v) override { v(*this, canvasField, tutorialsField); }
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  /// The number of the next hint to consider.
  int tutorialsCount() const { return _tutorialsCount; }

 private:
  /// Shows hint `_tutorialsCount` unless it was shown before; moves on either way.
  void CkeckTotorial();

  eng::Ref<eng::GameObject> _canvas;
  std::vector<eng::Ref<eng::GameObject>> _tutorials;
  int _tutorialsCount = 1;
  ScopedConnection _onChange;

 public:
  static constexpr eng::Field canvasField{"_canvas", &Tutorial::_canvas};
  static constexpr eng::Field tutorialsField{"_tutorials", &Tutorial::_tutorials};
};
