#include "worlds/ChangeLevel.h"

#include <string>

#include "core/Contract.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"

void ChangeLevel::ChangeLocation() {
  const eng::Store& store = *services().store;
  std::string name = store.Get(keys::ResetWorldName);
  if (!store.HasKey(keys::PortalJumps(scenes::TutorialWorld)))
    name = std::string(scenes::TutorialWorld);
  else if (name.empty())
    name = std::string(scenes::World1);
  // A stored name from another version of the game (or a tutorial not built in) must not leave
  // the player on a button that does nothing, and a stored name is never a way into a scene
  // that is not a world (the interlude, a developers' scene): the climb starts in the first world.
  if (!scenes::IsWorld(name) || !engine().HasScene(name)) {
    eng::LogWarning("worlds", "no world named \"" + name + "\" to play; playing " + std::string(scenes::World1));
    name = std::string(scenes::World1);
  }
  Leave(name);
}

void ChangeLevel::ToMenu() { Leave(std::string(scenes::MainMenu)); }

void ChangeLevel::Leave(const std::string& scene) {
  // Both buttons sit on panels that stopped the clock (the end of a run, pause), and the time
  // scale outlives a scene: the next one must start running, not frozen.
  time().SetTimeScale(1);
  engine().LoadScene(scene);
}
