#include "worlds/ChangeLevel.h"

#include <string>

#include "core/Contract.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Store.h"

void ChangeLevel::ChangeLocation() {
  const eng::Store& store = *services().store;
  std::string name = store.GetString(keys::ResetWorldName);
  if (!store.HasKey(keys::PortalJumps(scenes::TutorialWorld)))
    name = std::string(scenes::TutorialWorld);
  else if (name.empty())
    name = std::string(scenes::World1);
  // A stored name from another version of the game (or a tutorial not built in) must not leave
  // the player on a button that does nothing: the climb starts in the first world instead.
  if (!engine().HasScene(name)) {
    eng::LogWarning("worlds", "no scene named \"" + name + "\" to play; playing " + std::string(scenes::World1));
    name = std::string(scenes::World1);
  }
  engine().LoadScene(name);
}

void ChangeLevel::ToMenu() { engine().LoadScene(scenes::MainMenu); }
