#pragma once
/// The two actions of the panels' play and menu buttons. Play resumes the world entered last (the
/// tutorial until it has been completed, "World1" when no world was entered yet); from inside a
/// world that is the world itself, so play there starts it again. Menu goes back to the main menu.
#include <string>

#include "platform/core/Behaviour.h"

class ChangeLevel final : public eng::Behaviour {
  ENG_COMPONENT(ChangeLevel)
 public:
  /// Play: loads the world to resume.
  void ChangeLocation();
  /// Back to the main menu.
  void ToMenu();

  static constexpr eng::Operation<&ChangeLevel::ChangeLocation> changeLocationOp{"ChangeLocation"};
  static constexpr eng::Operation<&ChangeLevel::ToMenu> toMenuOp{"ToMenu"};
  void Fields(eng::FieldVisitor& v) override { v(*this, changeLocationOp, toMenuOp); }

 private:
  void Leave(const std::string& scene);
};
