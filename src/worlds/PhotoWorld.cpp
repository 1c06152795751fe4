#include "worlds/PhotoWorld.h"

#include <string>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"

void PhotoWorld::Start() {
  eng::Store& store = *services().store;
  const std::string world = store.Get(keys::WorldName);
  if (world == scenes::TutorialWorld)
    if (eng::GameObject* icon = _pageIcon.Get()) icon->SetActive(false);
  // The achievement counts under the same key as text; the integer written after it wins.
  const eng::RuntimeKey<int> reached = keys::PortalJumps(world);
  EventManager::Of(*this).SendAchievement(reached.name, 1.0);
  store.Set(reached, 1);
  if (eng::Image* photo = _photo.Get()) photo->sprite = context().resources().Load<eng::Sprite>(paths::Photo(world));
  ShowEndRadio();
}

void PhotoWorld::ShowEndRadio() {
  eng::Store& store = *services().store;
  if (store.Get(keys::EndRadio) == 1) return;
  for (int n = 1; n <= scenes::WorldCount; n++)
    if (store.Get(keys::PortalJumps(scenes::World(n))) != 1) return;
  const eng::GameObject* message = _endRaion.Get();
  eng::GameObject* canvas = scene()->Find(objects::Canvas);
  ENG_CHECK(message, "worlds", gameObject()->name, "PhotoWorld has no _endRaion to show");
  ENG_CHECK(canvas, "worlds", gameObject()->name,
            "PhotoWorld finds no \"" + std::string(objects::Canvas) + "\" to show the closing message on");
  eng::GameObject* copy = scene()->Instantiate(*message, {0, 0, 0});
  copy->transform()->SetParent(canvas->transform(), false);
  store.Set(keys::EndRadio, 1);
}

void PhotoWorld::ChangeLevel() {
  std::string next = services().store->Get(keys::NextWorldName);
  // A stored name this game does not have (an older version's, a damaged store) must not leave
  // the player on an interlude that goes nowhere, and only a world may come from the store: the
  // menu is always there.
  if (!scenes::IsWorld(next) || !engine().HasScene(next)) {
    eng::LogWarning("worlds", "no world named \"" + next + "\" to go on to; going to " + std::string(scenes::MainMenu));
    next = std::string(scenes::MainMenu);
  }
  // The interlude's own panels may have stopped the clock; the next world must start running.
  time().SetTimeScale(1);
  engine().LoadScene(next);
}
