// The progression's share of the scenes: in a run the achievements and their unlock banner, the
// quest lines under the score, the crystal balance and the worn skin; in the menu the achievement
// cards and the shop.
#include "content/Progression.h"

#include <memory>
#include <string>
#include <vector>

#include "content/Art.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "core/DestroyZone.h"
#include "core/EventManager.h"
#include "frontend/LocalizationText.h"
#include "platform/Animator.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Layout.h"
#include "platform/Services.h"
#include "platform/SpriteRenderer.h"
#include "platform/Store.h"
#include "platform/Text.h"
#include "platform/Ui.h"
#include "progression/Achievements.h"
#include "progression/AddCrystal.h"
#include "progression/ChangeSkin.h"
#include "progression/MiniQuests.h"

namespace content {
namespace {

using eng::Vector2;
using P = eng::AnimProperty;

constexpr int kQuestLines = 3;

/// The run's crystal count beside its icon: the stored balance, again at every change of it.
class CrystalBalance final : public eng::Behaviour {
  ENG_COMPONENT(CrystalBalance)
 public:
  void OnEnable() override { EventManager::OnAddCrystalUpdateUI.Subscribe<&CrystalBalance::Show>(this); }
  void OnDestroy() override { EventManager::OnAddCrystalUpdateUI.Unsubscribe<&CrystalBalance::Show>(this); }
  void Start() override { Show(); }
  void Show() {
    if (!gameObject()) return;
    if (auto* label = gameObject()->GetComponent<eng::Text>())
      label->SetText(std::to_string(services().store->GetInt(keys::Crystal)));
  }
};

/// The banner pops up, stays a while and shrinks away; the end of its clip removes it.
std::shared_ptr<const eng::AnimatorController> BannerController() {
  static auto c = [] {
    auto a = std::make_shared<eng::AnimatorController>();
    std::vector<eng::Keyframe> scale{{0, 0.2f}, {0.22f, 1.08f}, {0.32f, 1}, {2.8f, 1}, {3.1f, 0}};
    a->states.push_back({"Unlock", 3.1f, false,
                         {{"", P::ScaleX, scale}, {"", P::ScaleY, scale}},
                         {{3.1f, std::string(DestroyObject::fOp.name), {}}}});
    a->defaultState = "Unlock";
    return a;
  }();
  return c;
}

/// The unlock banner's template: a card across the top of the screen with the achievement's
/// picture ("AchievementImage") and the words that it was unlocked.
GameObject* UnlockBannerTemplate(eng::Scene& s) {
  GameObject* banner = s.CreateTemplate("AchievementUnlock");
  auto* card = banner->AddComponent<eng::Image>();
  card->sprite = Sprite("Ui/Header");
  card->size = {440, 110};
  card->raycastTarget = false;
  eng::AnchorTo(banner, eng::Anchor::Top, {0, -215});
  auto* image = s.CreateObject(std::string(objects::AchievementImage), banner->transform())->AddComponent<eng::Image>();
  image->size = {84, 84};
  image->preserveAspect = true;
  image->plainWhenEmpty = false;
  image->raycastTarget = false;
  eng::AnchorTo(image, eng::Anchor::Left, {58, 8});
  eng::Text* words = LocalizedLabel(s, banner, "Text", "ID_ACHIEVEMENT_UNLOCKED", {260, 70}, 28);
  words->SetColor(palette::White);
  words->outline = 2;
  eng::AnchorTo(words, eng::Anchor::Right, {-52, 8});
  banner->AddComponent<eng::Animator>()->controller = BannerController();
  banner->AddComponent<DestroyObject>();
  return banner;
}

void AddAchievements(eng::Scene& s) {
  auto* achievements = s.CreateObject("Achievements")->AddComponent<Achievements>();
  eng::Set(*achievements, Achievements::unlockPrefabField, UnlockBannerTemplate(s));
}

}  // namespace

void WearSkin(GameObject* player) {
  if (!player) return;
  eng::Transform* body = player->transform()->Find("Body");
  auto* sprite = body ? body->gameObject()->GetComponent<eng::SpriteRenderer>() : nullptr;
  if (!sprite) return;
  eng::Set(*body->gameObject()->AddComponent<ChangeSkin>(), ChangeSkin::playerSkinField, sprite);
}

void AddRunProgression(eng::Scene& s) {
  GameObject* canvas = s.Find(objects::Canvas);
  WearSkin(s.FindWithTag(tags::Player));
  s.CreateObject("AddCrystal")->AddComponent<AddCrystal>();
  if (!canvas) return;

  // The crystals held, at the top right under the timer and the pause button.
  GameObject* crystals = s.CreateObject("Crystals", canvas->transform());
  eng::HorizontalStack(crystals, {.spacing = 6});
  eng::AnchorTo(crystals, eng::Anchor::TopRight, eng::Anchor::Right, {-100, -126});
  Picture(s, crystals, "Icon", "Ui/CrystalIcon", {34, 34})->preserveAspect = true;
  eng::Text* count = Label(s, crystals, "Count", {90, 40}, 28, eng::TextAnchor::MiddleLeft);
  count->outline = 2;
  count->outlineColor = {0.1f, 0.16f, 0.29f, 0.6f};
  count->gameObject()->AddComponent<CrystalBalance>();

  // The quest lines: small, under the best score on the left, clear of the middle of the view.
  GameObject* lines = s.CreateObject("Quests", canvas->transform());
  eng::VerticalStack(lines, {.spacing = 2});
  eng::AnchorTo(lines, eng::Anchor::TopLeft, eng::Anchor::TopLeft, {15, -118});
  std::vector<eng::Ref<eng::Text>> labels;
  for (int i = 0; i < kQuestLines; i++) {
    eng::Text* line = Label(s, lines, ("Quest" + std::to_string(i + 1)).c_str(), {330, 26}, 19,
                            eng::TextAnchor::MiddleLeft);
    line->wrap = false;
    line->outline = 2;
    line->outlineColor = {0.1f, 0.16f, 0.29f, 0.7f};
    labels.emplace_back(line);
  }
  eng::Set(*s.CreateObject("MiniQuests")->AddComponent<MiniQuests>(), MiniQuests::questsTextField, labels);

  AddAchievements(s);
}

void AddInterludeProgression(eng::Scene& s) { AddAchievements(s); }

}  // namespace content
