/*
 * Turns amounts raised during play into stored totals and one-time unlocks. While subscribed to
 * the achievement event, CheckAchievement finds the entry by name, adds the amount to its counter
 * in the store, and on reaching the goal calls SpawnUnlockObject and sets the unlock flag. The
 * component itself holds just names, goals and keys, so progress lives in the store and not in the
 * object. The menu cards, the game service reports and the run report read those flags later.
 */
#include "progression/Achievements.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Number.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"
#include "platform/store/Store.h"

// The size 23 is repeated in `_achievements` and in GameServiceAchievements' `_achivDict`, and
// both are filled by index, so all three must change together. Renaming a row moves its counter,
// unlock flag, picture and service identifier, which leaves progress stored under the old name
// behind.
const std::array<Achievements::Row, 23> Achievements::kTable = {{
    {achievements::BrokenPlatformJumps, 1500},
    {achievements::GreenPlatformJumps, 5000},
    {achievements::MovedPlatformJumps, 2000},
    {achievements::SlimePlatformJumps, 2500},
    {achievements::TaperingPlatformJumps, 1000},
    {achievements::GlassPlatformJumps, 1000},
    {achievements::SlowPlatformJumps, 500},
    {achievements::TransparentPlatformJumps, 1000},
    {achievements::EnemyJumps, 200},
    {achievements::JetPacksTaken, 300},
    {achievements::JumpBoostTaken, 250},  // raised twice per pair of boots
    {achievements::ShieldsTaken, 100},
    {achievements::TutorialWorldPortalJumps, 1},
    {achievements::World1PortalJumps, 1},
    {achievements::World2PortalJumps, 1},
    {achievements::World3PortalJumps, 1},
    {achievements::World4PortalJumps, 1},
    {achievements::World5PortalJumps, 1},
    {achievements::World6PortalJumps, 1},
    {achievements::World7PortalJumps, 1},
    {achievements::World8PortalJumps, 1},
    {achievements::TotalPointsEarned, 5000000},
    {achievements::TotalQuestsCompleted, 100},
}};

Achievements::Achievements() {
  for (size_t i = 0; i < kTable.size(); i++)
    _achievements[i] = Entry{kTable[i].name, kTable[i].goal, keys::Achievement(kTable[i].name)};
}

void Achievements::OnEnable() { EventManager::Of(*this).OnAchievement.Subscribe<&Achievements::CheckAchievement>(this); }

void Achievements::OnDestroy() { EventManager::Of(*this).OnAchievement.Unsubscribe<&Achievements::CheckAchievement>(this); }

// `score` is an amount to add, not a new total.
void Achievements::CheckAchievement(std::string_view achievement, double score) {
  const Entry* entry = nullptr;
  for (const Entry& e : _achievements)
    if (e.name == achievement) {
      entry = &e;
      break;
    }
  if (!entry) return;
  eng::Store& store = *services().store;
  // A key that holds another type (a portal counter after its world's flag) reads as empty: 0.
  const double value = eng::ParseNumber(store.GetString(entry->name)) + score;
  // With a goal of 200 and a stored 199, an amount of 1 gives 200 and unlocks; the next gives 201,
  // but the flag is already 1, so no second banner appears.
  if (value >= entry->goal && store.Get(entry->unlockKey) != 1) {
    SpawnUnlockObject(entry->name);
    store.Set(entry->unlockKey, 1);
  }
  // Written on every matching event, unlocked or not, so the counter goes on growing past its goal
  // and the menu can show the full total.
  store.SetString(entry->name, eng::FormatNumber(value));
}

void Achievements::SpawnUnlockObject(std::string_view name) {
  const eng::GameObject* prefab = _unlockPrefab.Get();
  ENG_CHECK(prefab, "achievements", gameObject()->name, "Achievements has no _unlockPrefab to show");
  eng::GameObject* canvas = scene()->Find(objects::Canvas);
  if (!canvas) {
    // Nowhere to show it: the unlock itself still counts.
    return;
  }
  eng::GameObject* banner = scene()->Instantiate(*prefab, prefab->transform()->localPosition());
  banner->transform()->SetParent(canvas->transform(), false);
  // Without the child or its Image the banner still appears, with whatever picture the prefab
  // carries.
  if (eng::Transform* child = banner->transform()->Find(objects::AchievementImage))
    if (auto* image = child->gameObject()->GetComponent<eng::Image>())
      image->sprite = context().resources().Load<eng::Sprite>(paths::AchievementSprite(name));
}
