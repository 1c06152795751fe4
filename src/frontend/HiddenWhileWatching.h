#pragma once
/// What cannot be pressed while a record plays (the pause button, the end-of-run panel's buttons):
/// drawn not at all then, yet still there for the record's own presses, so the run plays on as it
/// was played.
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Canvas.h"

class HiddenWhileWatching final : public eng::Behaviour {
  ENG_COMPONENT(HiddenWhileWatching)
 public:
  void Start() override { LateUpdate(); }
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Hide(bool hide);
  bool _hidden = false;
  std::vector<std::pair<eng::Ref<eng::UiElement>, float>> _alphas;
};
