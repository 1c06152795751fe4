/*
 * Assembles in code the objects a run is made of: templates for dust, bullet, platforms, enemies
 * and pick-ups, and the live character, camera and side points. Small helpers attach children,
 * sprites, colliders and animators, and the larger builders combine them. Animation tracks find
 * children by name ("Body", "Left", "Right") and clip events name component operations, so the
 * names and components built here have to match the controllers. BuildRunTemplates comes before
 * BuildCharacter, which takes its bullet from the result. Solid boxes are for landing, and
 * triggers do the other contact work.
 */
#include "content/Templates.h"

#include <memory>
#include <string>

#include "content/Art.h"
#include "content/Progression.h"
#include "core/BrokenPlatform.h"
#include "core/Bullet.h"
#include "core/ChangePlatformColor.h"
#include "core/Contract.h"
#include "core/DeadZone.h"
#include "core/DestroyEnemy.h"
#include "core/DestroyObject.h"
#include "core/DestroyZone.h"
#include "core/JumpPoint.h"
#include "core/MovedPlatform.h"
#include "core/Platform.h"
#include "core/PlatformPoints.h"
#include "core/Player.h"
#include "core/SidePoint.h"
#include "platform/anim/Animator.h"
#include "platform/core/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"

namespace content {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;

// Sorting orders, back to front.
constexpr int kOrderPlatform = 0;
constexpr int kOrderPickup = 2;
constexpr int kOrderEnemy = 3;
constexpr int kOrderDust = 4;
// Bullets draw in front of platforms, pick-ups, enemies and dust, but behind the character and
// what it wears (6 against 9 to 11).
constexpr int kOrderBullet = 6;
// Three neighbouring orders let a worn item sit just behind the body sprite (the jet packs) or
// just in front of it (shield, badge, boots).
constexpr int kOrderCharacterBack = 9;
constexpr int kOrderCharacter = 10;
constexpr int kOrderCharacterFront = 11;

// `local` is relative to the parent, so the default puts the child exactly on it. The parent must
// not be null.
GameObject* Child(eng::Scene& s, GameObject* parent, std::string name, Vector3 local = {}) {
  GameObject* go = s.CreateObject(std::move(name), parent->transform());
  go->transform()->SetLocalPosition(local);
  return go;
}

eng::SpriteRenderer* AddSprite(GameObject* go, std::string_view path, int order) {
  auto* r = go->AddComponent<eng::SpriteRenderer>();
  r->sprite = Sprite(*r, path);
  r->sortingOrder = order;
  return r;
}

// `size` is the full extent and `offset` the centre, so the top edge lies at offset.y + size.y /
// 2. The landing boxes are placed by that sum.
eng::BoxCollider2D* AddBox(GameObject* go, Vector2 size, Vector2 offset, bool trigger, bool oneWay = false) {
  auto* c = go->AddComponent<eng::BoxCollider2D>();
  c->size = size;
  c->offset = offset;
  c->isTrigger = trigger;
  c->oneWay = oneWay;
  return c;
}

eng::CircleCollider2D* AddCircle(GameObject* go, float radius, Vector2 offset, bool trigger) {
  auto* c = go->AddComponent<eng::CircleCollider2D>();
  c->radius = radius;
  c->offset = offset;
  c->isTrigger = trigger;
  return c;
}

eng::Animator* AddAnimator(GameObject* go, std::shared_ptr<const eng::AnimatorController> controller) {
  auto* a = go->AddComponent<eng::Animator>();
  a->controller = std::move(controller);
  return a;
}

eng::AnimationTrack Track(std::string path, eng::AnimProperty p, std::vector<eng::Keyframe> keys) {
  return eng::AnimationTrack{std::move(path), p, std::move(keys)};
}

// ---- Animator controllers, shared by every copy ----------------------------------------------

std::shared_ptr<const eng::AnimatorController> CharacterController() {
  // Built once, on the first call, and then shared as const: a change here shows on every
  // character.
  static const auto c = [] {
    auto a = std::make_shared<eng::AnimatorController>();
    using P = eng::AnimProperty;
    a->states.push_back({"Idle", 1, true, {}, {}});
    // Squash on landing, stretch on the way up.
    a->states.push_back({std::string(anims::PlayerJump), 0.35f, false,
                         {Track("Body", P::ScaleX, {{0, 1.22f}, {0.08f, 0.88f}, {0.35f, 1}}),
                          Track("Body", P::ScaleY, {{0, 0.78f}, {0.08f, 1.14f}, {0.35f, 1}})},
                         {}});
    // Alpha dips to 0.45 and blue to 0.6 halfway through. The first and last keys are equal, so
    // the loop repeats without a jump.
    a->states.push_back({"Teleport", 0.5f, true,
                         {Track("Body", P::ColorA, {{0, 1}, {0.25f, 0.45f}, {0.5f, 1}}),
                          Track("Body", P::ColorB, {{0, 1}, {0.25f, 0.6f}, {0.5f, 1}})},
                         {}});
    a->defaultState = "Idle";
    a->bools = {std::string(anims::IsTeleport)};
    // No condition is set, so the jump clip falls back to Idle by itself once it has played
    // through.
    a->transitions.push_back({std::string(anims::PlayerJump), "Idle", {}, 1.0f});
    // The literal "PlayerJump" has to equal anims::PlayerJump, the name its state was added under.
    // Otherwise this transition would start from a state that does not exist.
    for (const char* from : {"Idle", "PlayerJump"})
      a->transitions.push_back({from, "Teleport", {{std::string(anims::IsTeleport), false, true}}, 0});
    return a;
  }();
  return c;
}

// Makes a two-state controller: Idle, and a reaction entered when `flag` becomes true. Both flags
// are declared whichever one is used, so each platform controller knows the same names. Nothing
// leads back to Idle, so the reaction is final. Every call makes a new controller; the callers
// keep theirs in a static to share it.
std::shared_ptr<const eng::AnimatorController> FlagController(std::string_view flag, eng::AnimationClip reaction) {
  auto a = std::make_shared<eng::AnimatorController>();
  a->states.push_back({"Idle", 1, true, {}, {}});
  // Copied before the clip is moved away, because the transition below still needs the name.
  std::string name = reaction.name;
  a->states.push_back(std::move(reaction));
  a->defaultState = "Idle";
  a->bools = {std::string(anims::IsBroken), std::string(anims::IsSlimeJump)};
  a->transitions.push_back({"Idle", name, {{std::string(flag), false, true}}, 0});
  return a;
}

// The reaction has no tracks and no events, so a platform whose flag is set looks just as it did
// in Idle.
std::shared_ptr<const eng::AnimatorController> PlainPlatformController() {
  static const auto c = FlagController(anims::IsSlimeJump, {"Unused", 1, false, {}, {}});
  return c;
}

std::shared_ptr<const eng::AnimatorController> BrokenController() {
  using P = eng::AnimProperty;
  // At time 0 the whole slab is hidden and both halves are shown. They drift from 0.275 to 0.45
  // off the centre over 0.6 s and fade from 0.2 s on. The event at time 0 names an operation of
  // BrokenPlatform, so the animated object needs that component; BuildRunTemplates adds it.
  static const auto c = FlagController(
      anims::IsBroken,
      {"Break", 0.6f, false,
       {Track("Body", P::Active, {{0, 0}}), Track("Left", P::Active, {{0, 1}}), Track("Right", P::Active, {{0, 1}}),
        Track("Left", P::PositionX, {{0, -0.275f}, {0.6f, -0.45f}}),
        Track("Right", P::PositionX, {{0, 0.275f}, {0.6f, 0.45f}}),
        Track("Left", P::ColorA, {{0.2f, 1}, {0.6f, 0}}), Track("Right", P::ColorA, {{0.2f, 1}, {0.6f, 0}})},
       {{0, BrokenPlatform::startFallingOp.name, {}}}});
  return c;
}

std::shared_ptr<const eng::AnimatorController> SlimeController() {
  using P = eng::AnimProperty;
  // Once jumped on, the slime keeps wobbling.
  static const auto c = FlagController(anims::IsSlimeJump,
                                       {"Wobble", 0.7f, true,
                                        {Track("Body", P::ScaleY, {{0, 0.8f}, {0.2f, 1.08f}, {0.45f, 0.95f}, {0.7f, 0.8f}}),
                                         Track("Body", P::ScaleX, {{0, 1.08f}, {0.2f, 0.96f}, {0.45f, 1.02f}, {0.7f, 1.08f}})},
                                        {}});
  return c;
}

// Lifts "Body" to `height` at half the period and back: 0.12 and 1.4 reach 0.12 at 0.7 s and
// return to 0 at 1.4 s. Only the sprite's child moves; colliders on the root stay where they are.
// Each call makes a new controller.
std::shared_ptr<const eng::AnimatorController> BobController(float height, float period) {
  using P = eng::AnimProperty;
  auto a = std::make_shared<eng::AnimatorController>();
  a->states.push_back({"Bob", period, true,
                       {Track("Body", P::PositionY, {{0, 0}, {period / 2, height}, {period, 0}})},
                       {}});
  a->defaultState = "Bob";
  return a;
}

std::shared_ptr<const eng::AnimatorController> DustController() {
  using P = eng::AnimProperty;
  static const auto c = [] {
    auto a = std::make_shared<eng::AnimatorController>();
    // The empty path animates the object itself, as the dust has no child. The closing event falls
    // at 0.4 s, just when alpha reaches 0, and names an operation of DestroyObject, which the dust
    // template therefore carries.
    a->states.push_back({"Puff", 0.4f, false,
                         {Track("", P::ScaleX, {{0, 0.55f}, {0.4f, 1.3f}}), Track("", P::ScaleY, {{0, 0.5f}, {0.4f, 1.1f}}),
                          Track("", P::ColorA, {{0, 0.9f}, {0.4f, 0}})},
                         {{0.4f, DestroyObject::fOp.name, {}}}});
    a->defaultState = "Puff";
    return a;
  }();
  return c;
}

// ---- Platforms --------------------------------------------------------------------------------

struct PlatformLook {
  const char* name;
  std::string_view tag;
  std::string_view sprite;
  float width = 1.1f;
  float height = 0.28f;
  float slabTop = 0.14f;  // the landing surface, above the centre
};

// The thickness 0.16 belongs with the 0.08 the callers subtract from slabTop: for slabTop 0.14 the
// centre is at 0.06 and the top at 0.06 + 0.08 = 0.14. Change one and the other must follow. A
// width of 1.1 gives 1.012, leaving 0.044 at either end that does not carry.
Vector2 LandingSize(const PlatformLook& look) { return {look.width * 0.92f, 0.16f}; }

/// What lands the character: the kind's tag, a static body with its one-way landing surface, the
/// sprite, `Platform` and its animation controller, on `go`.
void BuildLandingSurface(eng::Scene& s, GameObject* go, const PlatformLook& look, GameObject* dust,
                         std::shared_ptr<const eng::AnimatorController> controller) {
  go->tag = look.tag;
  // One static body for the platform and everything on it (its trigger area, its pick-ups).
  go->AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Static;
  // The sprite sits on a child of this exact name because the tracks look for "Body". Scaling or
  // hiding it leaves the landing box on `go` untouched.
  GameObject* body = Child(s, go, "Body");
  AddSprite(body, look.sprite, kOrderPlatform);
  // The landing surface: a thin one-way box whose top is the slab's top.
  AddBox(go, LandingSize(look), {0, look.slabTop - 0.08f}, false, true);
  eng::Set(*go->AddComponent<Platform>(), Platform::dustCloudField, dust);
  AddAnimator(go, std::move(controller));
}

/// The clean-up trigger of a generated platform and, when the generator counts it, its marker.
void AddCleanUp(eng::Scene& s, GameObject* root, bool counted) {
  eng::Set(*root->AddComponent<DestroyZone>(), DestroyZone::targetField, root);
  // The broken and the help platform pass false and so carry no marker.
  if (counted) {
    GameObject* point = Child(s, root, "Point");
    point->tag = tags::PlatformPoint;
    point->AddComponent<PlatformPoints>();
  }
}

// Puts body, landing box, Platform, Animator and DestroyZone all on the root. Callers add a kind's
// own behaviour to the returned root, as for the broken and the moved platform.
GameObject* BuildPlatform(eng::Scene& s, const PlatformLook& look, GameObject* dust, bool counted,
                          std::shared_ptr<const eng::AnimatorController> controller) {
  GameObject* root = s.CreateTemplate(look.name);
  BuildLandingSurface(s, root, look, dust, std::move(controller));
  // The clean-up zone below the view is a trigger: meeting the landing surface reports to the
  // platform itself, so the surface doubles as the platform's trigger area.
  AddCleanUp(s, root, counted);
  return root;
}

/// A glass platform's own object goes inactive after its one bounce, and an inactive object meets
/// nothing, the clean-up zone included. So the glass sits in a holder that keeps the clean-up
/// trigger and the marker: the holder stays until the zone below the view takes it, which reports
/// it (the generator replaces it) and frees the spent glass with it. Pick-ups are put on the glass
/// itself, so a spent glass takes what it carried with it, as a platform that simply went would.
GameObject* BuildGlassPlatform(eng::Scene& s, const PlatformLook& look, GameObject* dust,
                               std::shared_ptr<const eng::AnimatorController> controller) {
  GameObject* holder = s.CreateTemplate(look.name);
  // The holder and the surface inside it both get the kind's tag, the surface from
  // BuildLandingSurface.
  holder->tag = look.tag;
  BuildLandingSurface(s, Child(s, holder, std::string(objects::PlatformSurface)), look, dust, std::move(controller));
  // Same size and place as the landing box, so the holder meets the clean-up zone at the height
  // the glass would. Being a trigger, it carries nobody, even while the glass is still there.
  AddBox(holder, LandingSize(look), {0, look.slabTop - 0.08f}, true);
  AddCleanUp(s, holder, true);
  return holder;
}

// An enemy is landed on like a platform, so it reuses Platform with a score and jump force of its
// own. `size` sets every collider in proportion, apart from the landing box's fixed thickness of
// 0.16.
GameObject* BuildEnemy(eng::Scene& s, const char* name, std::string_view sprite, Vector2 size, GameObject* dust,
                       std::shared_ptr<const eng::AnimatorController> idle) {
  GameObject* root = s.CreateTemplate(name);
  root->tag = tags::Enemy;
  root->AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Static;
  GameObject* body = Child(s, root, "Body");
  AddSprite(body, sprite, kOrderEnemy);
  float top = size.y / 2;
  // Stomped from above on a one-way top; the rest of the body is a hit area that kills.
  AddBox(root, {size.x * 0.7f, 0.16f}, {0, top - 0.08f}, false, true);
  auto* platform = root->AddComponent<Platform>();
  eng::Set(*platform, Platform::dustCloudField, dust);
  eng::Set(*platform, Platform::basicScoreField, 500.0);
  eng::Set(*platform, Platform::jumpForceField, 12.0f);
  AddCircle(root, size.x * 0.3f, {}, true);
  root->AddComponent<DestroyEnemy>();
  AddAnimator(root, std::move(idle));
  GameObject* hit = Child(s, root, "HitArea");
  // Kept lower and narrower than the landing top, so that a foot coming from above meets the top
  // first. For a height of 0.9 this box reaches from -0.333 to 0.117, while the landing box spans
  // 0.29 to 0.45. In width it is 0.62 of the enemy against 0.7.
  AddBox(hit, {size.x * 0.62f, size.y * 0.5f}, {0, -size.y * 0.12f}, true);
  // The target is the root, not this child, so the zone concerns the whole enemy.
  eng::Set(*hit->AddComponent<DestroyZone>(), DestroyZone::targetField, root);
  GameObject* point = Child(s, root, "Point", {0, -size.y * 0.3f, 0});
  point->tag = tags::EnemyPoint;
  AddCircle(point, size.x * 0.18f, {}, true);
  return root;
}

// The collider is a trigger on the root, with no body added here: a pick-up counts on the static
// body of the platform it is put on.
GameObject* BuildPickup(eng::Scene& s, const char* name, std::string_view tag, std::string_view sprite, float radius,
                        float bob) {
  GameObject* root = s.CreateTemplate(name);
  root->tag = tag;
  GameObject* body = Child(s, root, "Body");
  AddSprite(body, sprite, kOrderPickup);
  AddCircle(root, radius, {}, true);
  static const auto slow = BobController(0.06f, 1.6f);
  static const auto fast = BobController(0.08f, 1.1f);
  // `bob` only chooses between the two shared controllers and is not used as a period. 1.6 takes
  // the slow one and 1.1 the fast one; 1.2 would also bob at 1.1 s.
  AddAnimator(root, bob > 1.3f ? slow : fast);
  return root;
}

}  // namespace

// The dust comes first because every platform and enemy below is handed its pointer. The templates
// belong to the scene, and the result only points at them.
RunTemplates BuildRunTemplates(eng::Scene& s) {
  RunTemplates t;
  t.dust = s.CreateTemplate("DustCloud");
  AddSprite(t.dust, paths::effects::Dust, kOrderDust);
  t.dust->AddComponent<DestroyObject>();
  AddAnimator(t.dust, DustController());

  t.bullet = s.CreateTemplate("Bullet");
  t.bullet->tag = tags::Bullet;
  AddSprite(t.bullet, paths::effects::Bullet, kOrderBullet);
  // Kinematic, so gravity does not pull the bullet down.
  t.bullet->AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Kinematic;
  AddCircle(t.bullet, 0.1f, {}, true);
  t.bullet->AddComponent<Bullet>();

  auto plain = PlainPlatformController();
  t.standard = BuildPlatform(s, {"GreenPlatform", tags::GreenPlatform, paths::platforms::Green}, t.dust, true, plain);
  t.broken = BuildPlatform(s, {"BrokenPlatform", tags::BrokenPlatform, paths::platforms::Broken}, t.dust, false,
                           BrokenController());
  t.broken->AddComponent<BrokenPlatform>();
  for (const char* half : {"Left", "Right"}) {
    // The names must match the tracks of BrokenController. 0.275 is a quarter of the 1.1 width,
    // the centre of each half, and equals the first position key, so the halves appear without a
    // jump.
    GameObject* h = Child(s, t.broken, half, {half[0] == 'L' ? -0.275f : 0.275f, 0, 0});
    AddSprite(h, half[0] == 'L' ? paths::platforms::BrokenLeft : paths::platforms::BrokenRight, kOrderPlatform);
    // Hidden until the break clip switches them on, or they would draw over the whole slab.
    h->SetActive(false);
  }
  auto slime = SlimeController();
  // Both slimes share one tag and one controller, so they differ only in name and sprite. The slab
  // is thicker than the default: slabTop 0.17 puts the landing box's centre at 0.09.
  t.slime.push_back(BuildPlatform(
      s, {"SlimePlatform", tags::SlimePlatform, paths::platforms::Slime, 1.1f, 0.34f, 0.17f}, t.dust, true, slime));
  t.slime.push_back(BuildPlatform(
      s, {"SlimePlatform2", tags::SlimePlatform, paths::platforms::Slime2, 1.1f, 0.34f, 0.17f}, t.dust, true, slime));
  t.moved = BuildPlatform(s, {"MovedPlatform", tags::MovedPlatform, paths::platforms::Moved}, t.dust, true, plain);
  t.moved->AddComponent<MovedPlatform>();
  t.tapering = BuildPlatform(s, {"TaperingPlatform", tags::TaperingPlatform, paths::platforms::Tapering}, t.dust, true, plain);
  t.glass = BuildGlassPlatform(s, {"GlassPlatform", tags::GlassPlatform, paths::platforms::Glass, 1.1f, 0.24f, 0.12f},
                               t.dust, plain);
  t.slow = BuildPlatform(s, {"SlowPlatform", tags::SlowPlatform, paths::platforms::Slow}, t.dust, true, plain);
  t.transparent = BuildPlatform(s, {"TransparentPlatform", tags::TransparentPlatform, paths::platforms::Transparent},
                                t.dust, true, plain);
  // Added to "Body", since that child holds the SpriteRenderer and the root has none. Find's
  // result is used unchecked, which relies on BuildLandingSurface having made the child.
  t.transparent->transform()->Find("Body")->gameObject()->AddComponent<ChangePlatformColor>();
  // Tagged as a green platform, so code that goes by the tag takes it for one, but it has no
  // marker and is not counted.
  t.help = BuildPlatform(s, {"HelpPlatform", tags::GreenPlatform, paths::platforms::Help}, t.dust, false, plain);

  t.enemies.push_back(BuildEnemy(s, "EnemyBlob", paths::enemies::Blob, {1.0f, 0.9f}, t.dust, BobController(0.12f, 1.4f)));
  t.enemies.push_back(BuildEnemy(s, "EnemyBat", paths::enemies::Bat, {1.2f, 0.7f}, t.dust, BobController(0.25f, 0.9f)));
  t.enemies.push_back(BuildEnemy(s, "EnemySpiky", paths::enemies::Spiky, {1.0f, 1.0f}, t.dust, BobController(0.08f, 2.0f)));

  t.jetPack = BuildPickup(s, "JetPack", tags::JetPack, paths::pickups::JetPack, 0.28f, 1.6f);
  t.jetPackMini = BuildPickup(s, "JetPackMini", tags::JetPackMini, paths::pickups::JetPackMini, 0.24f, 1.6f);
  t.jumpBoots = BuildPickup(s, "JumpBoots", tags::JumpBoots, paths::pickups::JumpBoots, 0.25f, 1.6f);
  t.shield = BuildPickup(s, "Shield", tags::Shield, paths::pickups::Shield, 0.25f, 1.1f);
  t.lifeShield = BuildPickup(s, "LifeShield", tags::LifeShield, paths::pickups::LifeShield, 0.26f, 1.1f);
  t.crystal = BuildPickup(s, "Crystal", tags::Crystal, paths::pickups::Crystal, 0.2f, 1.1f);
  return t;
}

// Creates a live object, not a template. The children are made before Player is added, because
// Player's fields point at them.
eng::GameObject* BuildCharacter(eng::Scene& s, const RunTemplates& t, Vector3 position, CharacterOptions options) {
  GameObject* root = s.CreateObject("Player");
  root->tag = tags::Player;
  root->transform()->SetPosition(position);
  auto* rb = root->AddComponent<eng::Rigidbody2D>();
  rb->bodyType = eng::BodyType::Dynamic;
  rb->gravityScale = 1;
  // A trigger, so the body passes through platforms; only the foot's box below is solid.
  AddCircle(root, 0.3f, {0, 0.02f}, true);

  GameObject* body = Child(s, root, "Body");
  AddSprite(body, paths::DefaultPlayer, kOrderCharacter);
  // The foot meets a platform's landing box (whose top is the tips of the tufts) a skin's width
  // early; it sits a little above the soles so that the drawn shoes come down on the grass.
  GameObject* foot = Child(s, root, "Foot", {0, kFootCentre, 0});
  foot->tag = tags::JumpPoint;
  // The character's one solid collider, and so the one that can come to rest on a landing surface.
  // At 0.34 it is narrower than the body circle, which is 0.6 across.
  AddBox(foot, {0.34f, 0.06f}, {}, false);
  eng::Set(*foot->AddComponent<JumpPoint>(), JumpPoint::playerField, root);
  GameObject* spawner = Child(s, root, "BulletSpawner", {0, 0.5f, 0});

  // Worn items start switched off, and Player is given each of them below. Being direct children
  // with a sprite, they are also covered by the wrap setting at the end.
  auto visual = [&](const char* name, std::string_view sprite, Vector3 local, int order) {
    GameObject* v = Child(s, root, name, local);
    AddSprite(v, sprite, order);
    v->SetActive(false);
    return v;
  };
  GameObject* jet = visual("JetPackOn", paths::effects::JetPackOn, {-0.2f, -0.12f, 0}, kOrderCharacterBack);
  GameObject* jetMini = visual("JetPackMiniOn", paths::effects::JetPackMiniOn, {-0.22f, -0.1f, 0}, kOrderCharacterBack);
  GameObject* shield = visual("ShieldBubble", paths::effects::ShieldBubble, {0, 0, 0}, kOrderCharacterFront);
  GameObject* lifeShield = visual("LifeShieldBadge", paths::effects::LifeShieldBadge, {-0.17f, -0.22f, 0}, kOrderCharacterFront);
  GameObject* bootL = visual("BootLeft", paths::effects::BootLeft, {-0.14f, -0.38f, 0}, kOrderCharacterFront);
  GameObject* bootR = visual("BootRight", paths::effects::BootRight, {0.14f, -0.38f, 0}, kOrderCharacterFront);

  auto* player = root->AddComponent<Player>();
  eng::Set(*player, Player::bulletField, t.bullet);
  eng::Set(*player, Player::bulletSpawnerField, spawner);
  eng::Set(*player, Player::jetPackField, jet);
  eng::Set(*player, Player::jetPackMiniField, jetMini);
  eng::Set(*player, Player::shieldField, shield);
  eng::Set(*player, Player::lifeShieldField, lifeShield);
  eng::Set(*player, Player::leftJumpBootsField, bootL);
  eng::Set(*player, Player::rightJumpBootsField, bootR);
  eng::Set(*player, Player::lookRightField, true);  // the sprite faces right
  eng::Set(*player, Player::mainMenuField, options.mainMenu);
  eng::Set(*player, Player::isTutorialField, options.tutorial);
  eng::Set(*root->AddComponent<DeadZone>(), DeadZone::isTutorialField, options.tutorial);
  AddAnimator(root, CharacterController());
  // The worn skin, on the menu's figure as on the climber.
  WearSkin(root);
  // Crossing a side edge, the character shows on both sides until it wraps.
  if (!options.mainMenu)
    for (eng::Transform* child : root->transform()->children())
      if (auto* r = child->gameObject()->GetComponent<eng::SpriteRenderer>()) r->wrapAcrossView = true;
  return root;
}

// The template must not be null. It is left in place, so further copies can be made from it.
eng::GameObject* PlaceCopy(eng::Scene& s, GameObject* platformTemplate, Vector3 position) {
  return s.Instantiate(*platformTemplate, position);
}

eng::GameObject* BuildCamera(eng::Scene& s, float y, bool withZones) {
  GameObject* cam = s.CreateObject("Main Camera");
  // The camera stands at z -10, and the zones' local z of 10 brings them back to 0. As its
  // children they follow it wherever it goes.
  cam->transform()->SetPosition({0, y, -10});
  auto* camera = cam->AddComponent<eng::Camera>();
  camera->orthographicSize = kViewHalfHeight;
  camera->backgroundColor = palette::Ink;
  if (withZones) {
    // Below the view: first the zone that kills a falling player, then the clean-up zone for
    // whatever was passed. Both are tall: a fast body must not cross them within one step.
    GameObject* kill = Child(s, cam, "KillZone", {0, -kViewHalfHeight - 1.2f, 10});
    kill->tag = tags::DestroyZonePlayer;
    // Spans 0.4 to 2.0 below the view's lower edge: the centre is 1.2 down and the box 1.6 tall.
    AddBox(kill, {14, 1.6f}, {}, true);
    kill->AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Kinematic;
    GameObject* cleanup = Child(s, cam, "CleanupZone", {0, -kViewHalfHeight - 4.0f, 10});
    cleanup->tag = tags::DestroyZone;
    // Spans 2.5 to 5.5 below the edge, so a falling character reaches the kill zone first, with a
    // gap of 0.5 between the two.
    AddBox(cleanup, {14, 3.0f}, {}, true);
    cleanup->AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Kinematic;
    GameObject* bullets = Child(s, cam, "BulletZone", {0, kViewHalfHeight + 1.5f, 10});
    bullets->tag = tags::DestroyBulletZone;
    // Spans 0.5 to 2.5 above the upper edge, so a bullet has left the view before it gets here.
    AddBox(bullets, {14, 2.0f}, {}, true);
    bullets->AddComponent<eng::Rigidbody2D>()->bodyType = eng::BodyType::Kinematic;
  }
  return cam;
}

// Each point refers to the other, so both are created before either is set up. They share the
// target and differ only in the side flag. No position is set here.
void BuildSidePoints(eng::Scene& s, GameObject* target) {
  GameObject* left = s.CreateObject("LeftPoint");
  GameObject* right = s.CreateObject("RightPoint");
  auto* l = left->AddComponent<SidePoint>();
  auto* r = right->AddComponent<SidePoint>();
  eng::Set(*l, SidePoint::oppositePointField, right);
  eng::Set(*l, SidePoint::targerField, target);
  eng::Set(*l, SidePoint::leftSideField, true);
  eng::Set(*r, SidePoint::oppositePointField, left);
  eng::Set(*r, SidePoint::targerField, target);
  eng::Set(*r, SidePoint::leftSideField, false);
}

}  // namespace content
