#include "progression/Achievements.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Log.h"
#include "platform/core/Number.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Services.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"
#include "platform/store/Store.h"

const std::array<Achievements::Row, 23> Achievements::kTable = {{
    {"BrokenPlatformJumps", 1500},
    {"GreenPlatformJumps", 5000},
    {"MovedPlatformJumps", 2000},
    {"SlimePlatformJumps", 2500},
    {"TaperingPlatformJumps", 1000},
    {"GlassPlatformJumps", 1000},
    {"SlowPlatformJumps", 500},
    {"TransparentPlatformJumps", 1000},
    {"EnemyJumps", 200},
    {"JetPacksTaken", 300},
    {"JumpBoostTaken", 250},  // raised twice per pair of boots
    {"ShieldsTaken", 100},
    {"TutorialWorldPortalJumps", 1},
    {"World1PortalJumps", 1},
    {"World2PortalJumps", 1},
    {"World3PortalJumps", 1},
    {"World4PortalJumps", 1},
    {"World5PortalJumps", 1},
    {"World6PortalJumps", 1},
    {"World7PortalJumps", 1},
    {"World8PortalJumps", 1},
    {"TotalPointsEarned", 5000000},
    {"TotalQuestsCompleted", 100},
}};

Achievements::Achievements() {
  for (size_t i = 0; i < kTable.size(); i++)
    _achievements[i] = Entry{kTable[i].name, kTable[i].goal, keys::Achievement(kTable[i].name)};
}

void Achievements::OnEnable() { EventManager::Of(*this).OnAchievement.Subscribe<&Achievements::CheckAchievement>(this); }

void Achievements::OnDestroy() { EventManager::Of(*this).OnAchievement.Unsubscribe<&Achievements::CheckAchievement>(this); }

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
  if (value >= entry->goal && store.Get(entry->unlockKey) != 1) {
    SpawnUnlockObject(entry->name);
    store.Set(entry->unlockKey, 1);
  }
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
  if (eng::Transform* child = banner->transform()->Find(objects::AchievementImage))
    if (auto* image = child->gameObject()->GetComponent<eng::Image>())
      image->sprite = eng::Resources::Load<eng::Sprite>(paths::AchievementSprite(name));
}
