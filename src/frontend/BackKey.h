#pragma once
/// One per scene: what a back press (Escape, a phone's back key) does. It presses the top-most
/// back button a person could press now (see BackButton): in a run the pause button or the pause
/// panel's resume button, in the menu the open panel's close button. With none to press, the back
/// press leaves the game, as a phone's back key does from an app's first screen.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"

class BackKey final : public eng::Behaviour {
  ENG_COMPONENT(BackKey)
 public:
  void Update() override;
  /// What a back press would press now (null: it leaves the game).
  eng::Button* Target();

 private:
  void Collect(eng::GameObject& object);
  bool Pressable(eng::Button& button);

  std::vector<eng::Button*> _found;  // scratch, reused by every back press
  std::vector<eng::Canvas*> _canvases;
};
