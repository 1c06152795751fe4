#include "play/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Templates.h"
#include "core/Contract.h"
#include "core/LevelGenerator.h"
#include "core/Platform.h"
#include "core/Player.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameEvents.h"
#include "platform/core/Overlay.h"
#include "platform/core/Time.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "worlds/Portal.h"
#include "worlds/Radio.h"

namespace play {
namespace {

constexpr float kFootBelowCentre = -(content::kFootCentre - 0.03f);  // the foot collider's bottom
constexpr float kGravityAbs = -content::kGravity;

bool IsPlatformTag(const std::string& tag) {
  return tag == tags::GreenPlatform || tag == tags::BrokenPlatform || tag == tags::SlimePlatform ||
         tag == tags::MovedPlatform || tag == tags::TaperingPlatform || tag == tags::GlassPlatform ||
         tag == tags::SlowPlatform || tag == tags::TransparentPlatform;
}

/// Whether `root` can still be landed on: its `Platform` is active, on the root or, for a platform
/// held in a holder (glass), on a child.
bool CanLandOn(eng::GameObject& root) {
  if (root.GetComponent<Platform>()) return true;
  for (eng::Transform* child : root.transform()->children())
    if (child->gameObject()->GetComponent<Platform>()) return child->gameObject()->activeSelf();
  return true;
}

bool IsPickupTag(const std::string& tag) {
  return tag == tags::JetPack || tag == tags::JetPackMini || tag == tags::JumpBoots || tag == tags::Shield ||
         tag == tags::LifeShield || tag == tags::Crystal;
}

/// The signed horizontal distance from `from` to `to` on a screen that wraps at +-halfWidth.
float WrappedDx(float from, float to, float halfWidth) {
  float width = 2 * halfWidth;
  float dx = to - from;
  while (dx > halfWidth) dx -= width;
  while (dx < -halfWidth) dx += width;
  return dx;
}

}  // namespace

void Autoplay::Install(eng::Engine& engine) {
  auto* input = engine.system<eng::InputSystem>();
  if (!input) return;
  auto bot = std::make_shared<Autoplay>();
  input->SetScript([bot, &engine] { return bot->Next(engine); });
}

void Autoplay::Look(eng::Scene& scene, float viewBottom, float viewTop) {
  _seen.clear();
  // A world's generator knows what it placed; a scene without one (the tutorial) is looked
  // through whole.
  if (!_generatorLooked) {
    _generatorLooked = true;
    _generator = scene.FindObjectOfType<LevelGenerator>();
  }
  if (LevelGenerator* gen = _generator.Get()) {
    for (const eng::Ref<eng::GameObject>& r : gen->placed()) See(*r.Get(), viewBottom, viewTop);
    return;
  }
  for (auto& o : scene.objects())
    if (!o->transform()->parent()) See(*o, viewBottom, viewTop);
}

void Autoplay::See(eng::GameObject& object, float viewBottom, float viewTop) {
  eng::GameObject* o = &object;
  if (!o->activeInHierarchy()) return;
  // Most of what is placed is out of sight: the cheapest test first.
  eng::Vector3 p = o->transform()->position();
  if (p.y < viewBottom || p.y > viewTop + 1.5f) return;
  const std::string& tag = o->tag;
  bool enemy = tag == tags::Enemy;
  // A portal is the way on: aimed at as a landing whose surface puts the character's middle
  // through the portal's.
  bool portal = o->GetComponent<Portal>() != nullptr;
  if (!enemy && !portal && (!IsPlatformTag(tag) || !CanLandOn(*o))) return;
  float top = portal ? p.y - kFootBelowCentre : p.y + (enemy ? 0.4f : 0.14f);
  Seen s{o, o, p, top, enemy, false,
         tag == tags::GlassPlatform || tag == tags::SlowPlatform || tag == tags::BrokenPlatform, 0, portal};
  for (eng::Transform* child : o->transform()->children())
    if (IsPickupTag(child->gameObject()->tag) && child->gameObject()->activeSelf()) s.bonus = true;
  _seen.push_back(s);
}

void Autoplay::UpdateSpeeds(const eng::Time& time) {
  double now = time.time();
  for (Seen& s : _seen) {
    Track* track = nullptr;
    for (Track& t : _tracks)
      if (t.id == s.ref.Id()) track = &t;
    if (!track) {
      if (_tracks.size() < 96) _tracks.push_back({s.ref.Id(), s.position.x, now, 0});
      continue;
    }
    if (now - track->time > 1e-4) {
      float v = static_cast<float>((s.position.x - track->x) / (now - track->time));
      track->v = std::abs(v) < 3 ? v : 0;  // a jump across the screen is no speed
      track->x = s.position.x;
      track->time = now;
    }
    s.vx = track->v;
  }
  // Forget what is no longer seen.
  std::erase_if(_tracks, [&](const Track& t) {
    return std::none_of(_seen.begin(), _seen.end(), [&](const Seen& s) { return s.ref.Id() == t.id; });
  });
}

void Autoplay::Refresh() {
  std::erase_if(_seen, [](Seen& s) {
    eng::GameObject* o = s.ref.Get();
    if (!o || !o->activeInHierarchy() || (!s.enemy && !CanLandOn(*o))) return true;
    eng::Vector3 p = o->transform()->position();
    s.top += p.y - s.position.y;
    s.position = p;
    return false;
  });
}

bool Autoplay::ShouldShoot(eng::Vector3 position, float viewTop) const {
  for (const Seen& s : _seen)
    if (s.enemy && s.position.y > position.y + 0.5f && s.position.y < viewTop && std::abs(s.position.x - position.x) < 0.45f)
      return true;
  return false;
}

float Autoplay::Steer(eng::Vector3 feet, eng::Vector2 v, float halfWidth, float factor) {
  float apex = feet.y + (v.y > 0 ? v.y * v.y / (2 * kGravityAbs) : 0);
  const Seen* best = nullptr;
  float bestScore = -1e9f, bestT = 1;
  for (const Seen& s : _seen) {
    // Where the feet come down through the surface's height, on the way down.
    float disc = v.y * v.y + 2 * kGravityAbs * (feet.y - s.top);
    if (disc < 0) continue;
    float t = (v.y + std::sqrt(disc)) / kGravityAbs;
    if (t < 0.02f) continue;
    float margin = apex - s.top;
    if (v.y > 0 && margin < 0.12f) continue;  // barely reached: too risky
    if (v.y <= 0 && s.top > feet.y) continue;
    // Where the platform will be by then (moving ones slide).
    float dx = WrappedDx(feet.x, s.position.x + s.vx * t, halfWidth);
    float needed = std::abs(dx) / t;
    if (needed > factor * 0.9f) continue;
    if (s.enemy && margin < 0.8f) continue;  // only stomp an enemy from well above
    // A person climbs: the higher the better, close ones preferred, pick-ups welcome,
    // one-bounce platforms and anything under a monster avoided.
    float score = s.top * 3 - std::abs(dx) * 0.25f + (s.bonus ? 1.0f : 0) - (s.risky ? 0.6f : 0) -
                  (s.enemy ? 1.5f : 0) + (s.portal ? 40.0f : 0);
    // Monsters kill on touch: follow the arc to this landing and keep clear of every monster on
    // it; one right above the landing is trouble for the next bounce; line up under those further
    // up, to shoot them.
    float vx = dx / std::max(0.05f, t);
    for (const Seen& e : _seen) {
      if (!e.enemy || &e == &s) continue;
      float ex = WrappedDx(feet.x, e.position.x, halfWidth);
      for (float ts = 0; ts <= t; ts += 0.04f) {
        float bx = vx * ts, by = feet.y + kFootBelowCentre + v.y * ts - 0.5f * kGravityAbs * ts * ts;
        if (std::abs(bx - ex) < 0.8f && std::abs(by - e.position.y) < 0.85f) {
          score -= 10;
          break;
        }
      }
      float above = e.position.y - s.top;
      float side = std::abs(WrappedDx(s.position.x, e.position.x, halfWidth));
      if (above > 0 && above < 3.6f && side < 0.8f) score -= 3;
      if (above > 3.6f && above < 8 && side < 0.5f) score += 1.0f;
    }
    if (s.object->Id() == _target) score += 0.8f;  // keep to a plan unless a better one is clear
    if (score > bestScore) {
      bestScore = score;
      best = &s;
      bestT = t;
    }
  }
  if (!best) {
    // Nothing in reach: make for the nearest thing below.
    float nearest = 1e9f;
    for (const Seen& s : _seen) {
      if (s.top > feet.y || s.enemy) continue;
      float d = feet.y - s.top + std::abs(WrappedDx(feet.x, s.position.x, halfWidth)) * 0.3f;
      if (d < nearest) {
        nearest = d;
        best = &s;
        float disc = v.y * v.y + 2 * kGravityAbs * (feet.y - s.top);
        bestT = std::max(0.05f, (v.y + std::sqrt(std::max(0.0f, disc))) / kGravityAbs);
      }
    }
    if (!best) return 0;
  }
  bool sameTarget = best->object->Id() == _target;
  _target = best->object->Id();
  float dx = WrappedDx(feet.x, best->position.x + best->vx * bestT, halfWidth);
  // Half a screen away, both ways round are as long: keep going the way already taken, or the
  // shorter way flips from frame to frame and the character dithers at the edge.
  if (sameTarget && _lastDx * dx < 0 && std::abs(dx) > halfWidth - 0.5f) dx += dx > 0 ? -2 * halfWidth : 2 * halfWidth;
  _lastDx = dx;
  // Arrive over the middle a little early, then hold still over it.
  float vx = dx / std::max(0.05f, bestT * 0.85f);
  return std::clamp(vx / factor, -1.0f, 1.0f);
}

void Autoplay::OnEndPanel(eng::Engine& engine, eng::Scene& scene) {
  // The character comes back somewhere else: what was seen of its motion no longer holds.
  _hasLast = false;
  for (eng::Overlay* overlay : engine.overlays())
    if (overlay->shown()) return;  // an advertisement plays: watch it, touch nothing
  // A person takes a moment to read the panel, and tries again now and then.
  constexpr int kReadFrames = 45, kRetryFrames = 120;
  int frame = _panelFrames++;
  if (frame < kReadFrames || (frame - kReadFrames) % kRetryFrames != 0) return;
  eng::GameObject* o = scene.Find(objects::ContinueButton);
  auto* button = o ? o->GetComponent<eng::Button>() : nullptr;
  auto* look = o ? o->GetComponent<eng::UiElement>() : nullptr;
  if (!button || !look || !button->interactable) return;
  // A click in the middle of the button: pressed and let go, arriving with the next frame.
  const eng::UiRect r = look->rect();
  engine.context().frameEvents().PushClick(r.x + r.w / 2, r.y + r.h / 2);
}

void Autoplay::PressButtons(eng::Engine& engine, eng::Scene& scene, std::initializer_list<std::string_view> names) {
  auto* ui = engine.system<eng::UiSystem>();
  const eng::Button* pressable = nullptr;
  eng::Vector2 middle{};
  for (std::string_view name : names) {
    eng::GameObject* o = scene.Find(name);
    auto* button = o ? o->GetComponent<eng::Button>() : nullptr;
    auto* look = o ? o->GetComponent<eng::UiElement>() : nullptr;
    if (!button || !look || !ui || !button->interactable || !o->activeInHierarchy()) continue;
    // Pressable: at its full size (not on its way in or out) and the top-most thing at its middle.
    eng::UiRect r = look->rect();
    middle = {r.x + r.w / 2, r.y + r.h / 2};
    if (std::abs(r.w - look->size.x) > 0.5f || ui->HitTest(scene, middle).control != button) continue;
    pressable = button;
    break;
  }
  if (pressable != _pressing) {
    _pressing = pressable;
    _menuFrames = 0;
  }
  if (!pressable) return;
  // A person looks at the menu for a moment first, and tries again now and then.
  constexpr int kLookFrames = 60, kRetryFrames = 120;
  const int frame = _menuFrames++;
  if (frame < kLookFrames || (frame - kLookFrames) % kRetryFrames != 0) return;
  // Pressed and let go in the middle, arriving with the next frame.
  engine.context().frameEvents().PushClick(middle.x, middle.y);
}

bool Autoplay::ReadRadio(eng::Scene& scene) {
  Radio* radio = nullptr;
  for (Radio* r : Radio::enabledRadios(scene.engine()))
    if (r->scene() == &scene) {
      radio = r;
      break;
    }
  if (!radio) return false;
  if (!radio->takesTap()) {
    _radioFrames = 0;
    return true;
  }
  constexpr int kReadFrames = 40, kRetryFrames = 120;
  const int frame = _radioFrames++;
  if (frame < kReadFrames || (frame - kReadFrames) % kRetryFrames != 0) return true;
  eng::Transform* tap = radio->transform()->Find(objects::RadioTap);
  auto* look = tap ? tap->gameObject()->GetComponent<eng::UiElement>() : nullptr;
  if (!look) return true;
  // A tap in the middle of the message, arriving with the next frame.
  const eng::UiRect r = look->rect();
  scene.engine().context().frameEvents().PushClick(r.x + r.w / 2, r.y + r.h / 2);
  return true;
}

eng::ScriptedInputFrame Autoplay::Next(eng::Engine& engine) {
  eng::ScriptedInputFrame frame;
  // A new scene: what was seen and planned in the last one is no use here.
  if (engine.scenesLoaded().size() != _scenes) {
    *this = Autoplay{};
    _scenes = engine.scenesLoaded().size();
  }
  eng::Scene* scene = engine.activeScene();
  if (scene && ReadRadio(*scene)) return frame;
  if (scene && scene->name() == scenes::MainMenu) {
    PressButtons(engine, *scene, {objects::PlayButton});
    return frame;
  }
  if (scene && scene->name() == scenes::PhotoWorld) {
    // On to the next world (the closing message, when it is up, was read first).
    PressButtons(engine, *scene, {objects::NextWorldButton});
    return frame;
  }
  eng::Camera* cam = eng::Camera::main(scene);
  if (!scene || !cam) return frame;
  if (engine.context().time().timeScale() == 0) {
    OnEndPanel(engine, *scene);
    return frame;
  }
  _panelFrames = 0;
  eng::GameObject* character = scene->FindWithTag(tags::Player);
  if (!character) {
    _hasLast = false;
    return frame;
  }
  eng::Vector3 p = character->transform()->position();
  float dt = engine.context().time().deltaTime();
  if (_hasLast && dt > 0) {
    eng::Vector3 d = p - _last;
    // A wrap jumps across the screen; keep the old horizontal speed then.
    _velocity = {std::abs(d.x) > 2 ? _velocity.x : d.x / dt, d.y / dt};
  }
  _last = p;
  _hasLast = true;

  float camY = cam->transform()->position().y;
  float halfHeight = cam->orthographicSize;
  float halfWidth = halfHeight * cam->aspect();
  if (_frame++ % 3 == 0)
    Look(*scene, camY - halfHeight, camY + halfHeight);
  else
    Refresh();
  UpdateSpeeds(engine.context().time());

  // The character's own tilt factor, as it took it from the stored sensitivity: the bot steers by
  // what a tilt really does, whatever is stored.
  auto* player = character->GetComponent<Player>();
  const float factor = player ? player->accelerationSpeed() : 25;
  eng::Vector3 feet{p.x, p.y - kFootBelowCentre, p.z};
  frame.tilt = Steer(feet, _velocity, halfWidth, factor);

  // No new height for a few seconds: a monster bars the way. Go under it on the way up and shoot.
  if (feet.y > _bestHeight + 0.3f) {
    _bestHeight = feet.y;
    _stuckSeconds = 0;
  } else {
    _stuckSeconds += dt;
  }
  const Seen* blocker = nullptr;
  if (_stuckSeconds > 2.5f && _velocity.y > 0) {
    for (const Seen& e : _seen)
      if (e.enemy && e.position.y > p.y + 0.8f && e.position.y < p.y + 7 &&
          (!blocker || e.position.y < blocker->position.y))
        blocker = &e;
    if (blocker) {
      float dx = WrappedDx(p.x, blocker->position.x, halfWidth);
      frame.tilt = std::clamp(dx * 6 / factor, -1.0f, 1.0f);
    }
  }

  if (_tapCooldown > 0) _tapCooldown--;
  bool aligned = blocker && std::abs(WrappedDx(p.x, blocker->position.x, halfWidth)) < 0.35f;
  if (player && !player->isJetPack() && _tapCooldown == 0 && (aligned || ShouldShoot(p, camY + halfHeight))) {
    frame.tap = true;
    _tapCooldown = 12;
  }
  return frame;
}

}  // namespace play
