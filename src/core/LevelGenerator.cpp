/*
 * Builds the level upward one platform at a time. Start runs CreatePlatforms 80 times, and
 * afterwards each OnDestroyPlatform event received while enabled asks for one more. A call moves
 * the shared _spawnPosition up, lets GetPlatform choose a template from random rolls and the
 * active run, advances the counters, and may then add an enemy, a pick-up or a broken platform.
 * The counters feed back into the live cap, the spacing and the spawn thresholds, so reordering
 * the steps changes what later rolls see.
 */
#include "core/LevelGenerator.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/PlatformPoints.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

using eng::R;
using eng::U;

void LevelGenerator::Fields(eng::FieldVisitor& v) {
  v(*this, playerField, standartPlatformField, brokenPlatformField, slimePlatformsField, movedPlatformField, taperingPlatformField, glassPlatformField, slowPlatformField, transparentPlatformField, enemysField, portalsField, crystalField, enemyHelpPlatformField, jetPackField, jetPackMiniField, shieldField, lifeShieldField, jumpBootsField,
    enemySpawnRateField, jetSpawnRateField, jetMiniSpawnRateField, jumpBootsSpawnRateField);
}

// Must stay paired with OnDisable: a second entry would build two platforms per event.
void LevelGenerator::OnEnable() { EventManager::Of(*this).OnDestroyPlatform.Subscribe<&LevelGenerator::CreatePlatforms>(this); }
void LevelGenerator::OnDisable() {
  EventManager::Of(*this).OnDestroyPlatform.Unsubscribe<&LevelGenerator::CreatePlatforms>(this);
}

int LevelGenerator::livePlatforms() const { return PlatformPoints::live(engine()); }

float LevelGenerator::TemplateScaleX(const eng::Ref<eng::GameObject>& tpl) const {
  eng::GameObject* t = tpl.Get();
  return t ? t->transform()->localScale().x : 0;
}

eng::GameObject* LevelGenerator::Create(const eng::Ref<eng::GameObject>& tpl, eng::Vector3 position) {
  eng::GameObject* t = tpl.Get();
  eng::GameObject* made = t ? scene()->Instantiate(*t, position) : nullptr;
  if (made) _placed.emplace_back(made);
  return made;
}

// Prunes on reading: destroyed objects and those that have gained a parent drop out.
const std::vector<eng::Ref<eng::GameObject>>& LevelGenerator::placed() {
  std::erase_if(_placed, [](const eng::Ref<eng::GameObject>& r) {
    eng::GameObject* o = r.Get();
    return !o || o->transform()->parent();
  });
  return _placed;
}

void LevelGenerator::Start() {
  float vx = 1;
  if (eng::Camera* cam = eng::Camera::main(scene())) vx = cam->WorldToViewportPoint({1, 1, 0}).x;
  _spawnPosition = {0, 0, 0};
  _brokenSpawnPosition = {0, 0, 0};
  // For a camera centred on x = 0, world x 1 seen at viewport 0.7 gives 0.5 / 0.2 = 2.5, half the
  // view's width; the platform's scale then comes off. Without a camera vx stays 1 and the half
  // width is 1.
  _levelWidth = 0.5f / (vx - 0.5f) - TemplateScaleX(_standartPlatform);
  if (eng::GameObject* player = _player.Get()) {
    eng::Vector3 p = player->transform()->position();
    player->transform()->SetPosition({U(random(), -_levelWidth, _levelWidth), p.y, p.z});
    // Read again so that the first platform lands under the player's new x.
    p = player->transform()->position();
    // The first platform: not counted, no pick-ups, not remembered as _platform.
    Create(_standartPlatform, {p.x, p.y - 1, 0});
  }
  for (int i = 0; i < 80; i++) CreatePlatforms();
}

// The cap test is strict: at _platformsCount 500 the cap is 70, and 70 live platforms still admit
// one more. GetPlatform sees the count before IncreaseNumbers raises it, SpawnEnemy the count
// after.
void LevelGenerator::CreatePlatforms() {
  // Live cap: 80 at the start, one less every 50 platforms.
  if (livePlatforms() > 80 - _platformsCount / 50) return;
  _spawnPosition.y += U(random(), _minY, _maxY);
  _spawnPosition.x = U(random(), -_levelWidth, _levelWidth);
  eng::GameObject* tpl = GetPlatform();
  eng::GameObject* platform = tpl ? scene()->Instantiate(*tpl, _spawnPosition) : nullptr;
  if (platform) _placed.emplace_back(platform);
  _platform = platform;
  IncreaseNumbers();
  SpawnEnemy();
  // A moving platform gets no pick-up from the switch and no broken platform. The moving run
  // advances only here, so it relies on the template carrying this tag.
  if (platform && platform->tag == tags::MovedPlatform) {
    MovedEvent();
    return;
  }
  // A pick-up other than a crystal sets _spawnTool to 10 and each new platform takes one off, so
  // the tenth platform after it is the first that may carry another. A shield just placed by
  // SpawnEnemy also blocks this switch, which keeps a second pick-up off the same platform.
  if (platform && platform->tag == tags::GreenPlatform && _spawnTool <= 0) {
    switch (R(random(), 3)) {
      case 0: SpawnJetPack(platform); break;
      case 1: SpawnJumpBoots(platform); break;
      default: CreateCrystal(platform); break;
    }
  }
  SpawnBrokenPlatform();
  SlimeEvent();
  TaperingEvent();
  GlassEvent();
  TransparentEvent();
}

// Kinds are tried in order. A first roll gives a single special platform, a second turns it into a
// run, and the run's flag then forces that kind on later calls until its counter ends it.
eng::GameObject* LevelGenerator::GetPlatform() {
  const bool early = _platformsCount < 31;
  // 1: moving.
  if ((R(random(), 11) == 1 && !early && !_slimeEvent && !_taperingEvent && !_glassEvent && !_transparentEvent) || _movedEvent) {
    if (R(random(), 15) == 1 && !_movedEvent) {
      _movedEventCount = 0;
      _movedEvent = true;
    }
    return _movedPlatform.Get();
  }
  // 2: slime.
  if ((R(random(), 11) == 1 && !early && !_movedEvent && !_taperingEvent && !_glassEvent && !_transparentEvent) || _slimeEvent) {
    if (R(random(), 15) == 1 && !_slimeEvent) {
      _slimeEventCount = 0;
      _slimeEvent = true;
    }
    // With no slime templates a standard platform stands in, and it still counts towards an active
    // run.
    if (_slimePlatforms.empty()) return _standartPlatform.Get();
    return _slimePlatforms[R(random(), static_cast<int>(_slimePlatforms.size()))].Get();
  }
  // 3: shrinking.
  if ((R(random(), 11) == 1 && !early && !_movedEvent && !_slimeEvent && !_glassEvent && !_transparentEvent) || _taperingEvent) {
    if (R(random(), 20) == 1 && !_taperingEvent) {
      _taperingEventCount = 0;
      _taperingEvent = true;
    }
    return _taperingPlatform.Get();
  }
  // 4: glass (a transparent run does not prevent it).
  if ((R(random(), 13) == 1 && !early && !_movedEvent && !_slimeEvent && !_taperingEvent) || _glassEvent) {
    // A glass run may start inside a transparent one. Glass is tested first and wins, yet both
    // counters advance, so its platforms use up the transparent run as well.
    if (R(random(), 20) == 1 && !_glassEvent) {
      _glassEventCount = 0;
      _glassEvent = true;
    }
    return _glassPlatform.Get();
  }
  // 5: transparent.
  if ((R(random(), 13) == 1 && !early && !_movedEvent && !_slimeEvent && !_taperingEvent && !_glassEvent) || _transparentEvent) {
    if (R(random(), 20) == 1 && !_transparentEvent) {
      _transparentEventCount = 0;
      _transparentEvent = true;
    }
    return _transparentPlatform.Get();
  }
  if (_platformsCount >= _slowPlatformSpawnRate) {
    // The count restarts at 0 on a hit, so the next slow platform comes at least
    // _slowPlatformSpawnRate platforms later.
    if (R(random(), 30) == 1 && _slowPlatformCount >= _slowPlatformSpawnRate) {
      _slowPlatformCount = 0;
      return _slowPlatform.Get();
    }
  }
  return _standartPlatform.Get();
}

void LevelGenerator::IncreaseNumbers() {
  // Spacing widens by 0.005 per platform, or 0.5 over a hundred, until each bound reaches its
  // limit.
  if (_minY < 1.0f) _minY += 0.005f;
  if (_maxY < 2.1f) _maxY += 0.005f;
  if (_platformsCount >= 5000) {
    _slowPlatformCount++;
    EventManager::Of(*this).SendEnoughPlatforms(5000);
  } else {
    _platformsCount++;
    _slowPlatformCount++;
    if (_platformsCount >= 70) EventManager::Of(*this).SendEnoughPlatforms(_platformsCount);
  }
  _spawnTool--;
}

// Each earlier spawn raises the threshold: at a rate of 20, two spawns require a count above 115.
void LevelGenerator::SpawnEnemy() {
  if (R(random(), 10) != 1 || !(_platformsCount > _enemyCount * _enemySpawnRate + 75)) return;
  // This moves the shared position, so the next platform starts above the enemy, and a broken
  // platform made in this call is placed relative to it.
  _spawnPosition.y += U(random(), _maxY - 0.3f, _maxY);
  _spawnPosition.x = U(random(), -_levelWidth, _levelWidth);
  eng::GameObject* created = nullptr;
  if (_platformsCount > _platformsForPortal && R(random(), 3) == 1) {
    if (!_portals.empty()) created = Create(_portals[R(random(), static_cast<int>(_portals.size()))], _spawnPosition);
  } else {
    if (!_enemys.empty()) created = Create(_enemys[R(random(), static_cast<int>(_enemys.size()))], _spawnPosition);
    if (R(random(), 2) == 1)
      if (eng::GameObject* platform = _platform.Get()) CreateShield(platform);
  }
  if (created) {
    // The helper platform stands on the side opposite the enemy; one at exactly x = 0 gets none.
    eng::Vector3 p = created->transform()->position();
    if (p.x > 0)
      Create(_enemyHelpPlatform, {-1.5f, p.y, p.z});
    else if (p.x < 0)
      Create(_enemyHelpPlatform, {1.5f, p.y, p.z});
  }
  // Counts the spawn even when an empty template list produced nothing.
  _enemyCount++;
}

// The pick-up is made at {0, h, 0} before it gets its parent, so h is a height relative to the
// surface, not the world. It bypasses Create and does not enter _placed.
void LevelGenerator::Attach(eng::GameObject* tpl, eng::GameObject* platform, float h) {
  ENG_CHECK(tpl, "run", gameObject()->name, "LevelGenerator has no pick-up template to attach");
  ENG_CHECK(platform, "run", gameObject()->name, "LevelGenerator has no platform to attach a pick-up to");
  eng::GameObject* pickup = scene()->Instantiate(*tpl, {0, h, 0});
  eng::Transform* surface = platform->transform()->Find(objects::PlatformSurface);
  pickup->transform()->SetParent(surface ? surface : platform->transform(), false);
}

void LevelGenerator::SpawnJetPack(eng::GameObject* platform) {
  if (R(random(), 40) == 1 && _platformsCount > _jetPackCount * _jetSpawnRate + 50) {
    CreateJetPack(platform, true);
  } else if (R(random(), 35) == 1 && _platformsCount > _jetPackMiniCount * _jetMiniSpawnRate + 25) {
    CreateJetPack(platform, false);
  }
}

void LevelGenerator::CreateJetPack(eng::GameObject* platform, bool isBig) {
  Attach(isBig ? _jetPack.Get() : _jetPackMini.Get(), platform, isBig ? 0.42f : 0.33f);
  _spawnTool = 10;
  if (isBig)
    _jetPackCount++;
  else
    _jetPackMiniCount++;
}

void LevelGenerator::SpawnJumpBoots(eng::GameObject* platform) {
  if (R(random(), 15) == 1 && _platformsCount > _jumpBootsCount * _jumpBootsSpawnRate + 50) CreateJumpBoots(platform);
}

void LevelGenerator::CreateJumpBoots(eng::GameObject* platform) {
  _spawnTool = 10;
  _jumpBootsCount++;
  Attach(_jumpBoots.Get(), platform, 0.35f);
}

// Leaves _spawnTool alone, so a crystal does not delay the next pick-up.
void LevelGenerator::CreateCrystal(eng::GameObject* platform) {
  if (R(random(), 100) == 22 && _crystalCount < _crystalMax) {
    _crystalCount++;
    Attach(_crystal.Get(), platform, 0.33f);
  }
}

void LevelGenerator::CreateShield(eng::GameObject* platform) {
  if (platform->tag == tags::TaperingPlatform) return;
  eng::GameObject* tpl = _shield.Get();
  // The life shield appears at most once per generator, and not while the stored value is 1;
  // otherwise the ordinary shield is used.
  if (_lifeShieldCount == 0 && services().store->Get(keys::LifeShield) != 1 && R(random(), 3) == 2) {
    tpl = _lifeShield.Get();
    _lifeShieldCount = 1;
  }
  _spawnTool = 10;
  Attach(tpl, platform, 0.35f);
}

void LevelGenerator::SpawnBrokenPlatform() {
  if (R(random(), 11) >= 8) CreateBrokenPlatforms(_spawnPosition);
}

void LevelGenerator::CreateBrokenPlatforms(eng::Vector3 pos) {
  // Past 150 made, another is added only when at most one is still active.
  if (_brokenCount > 150 && scene()->CountActiveWithTag(tags::BrokenPlatform) > 1) return;
  _brokenSpawnPosition = pos;
  float r = U(random(), -_minY, _minY);
  // Both branches give |r| - 0.2: r = -0.5 and r = 0.5 both add 0.3, while r = 0.1 puts the
  // platform 0.1 lower.
  _brokenSpawnPosition.y += r > 0 ? r - 0.2f : -(r + 0.2f);
  float c = pos.x - TemplateScaleX(_standartPlatform) - TemplateScaleX(_brokenPlatform);
  // With scales adding up to 1, x = 2 gives c = 1 and the left side; x = -2 gives -3, flipped to
  // 3, and the right side.
  if (pos.x < 0) c = -c;
  // Both tests are against +1.5: a broken platform always stands at x = 1.5 or x = -1.5.
  _brokenSpawnPosition.x = c >= 1.5f ? 1.5f : -1.5f;
  Create(_brokenPlatform, _brokenSpawnPosition);
  _brokenCount++;
}

namespace {
/// One more platform of a run; a run covers 15 platforms, the one that started it included.
void AdvanceRun(bool& running, int& count) {
  // The count moves only during a run and keeps its last value afterwards, so GetPlatform must
  // zero it when starting the next one.
  if (running && ++count == 15) running = false;
}
}  // namespace

void LevelGenerator::MovedEvent() { AdvanceRun(_movedEvent, _movedEventCount); }
void LevelGenerator::SlimeEvent() { AdvanceRun(_slimeEvent, _slimeEventCount); }
void LevelGenerator::TaperingEvent() { AdvanceRun(_taperingEvent, _taperingEventCount); }
void LevelGenerator::GlassEvent() { AdvanceRun(_glassEvent, _glassEventCount); }
void LevelGenerator::TransparentEvent() { AdvanceRun(_transparentEvent, _transparentEventCount); }
