/*
 * Replays level generation as a growing list of plain records. StartUp places the first platform
 * and repeats CreatePlatforms, which draws a position and a kind, then lets Grow, Enemy, the
 * pick-up methods and Broken act on that platform. Sweep only marks records dead, so indices into
 * the list stay valid as parents, and lower live counts let later steps pass the cap. All draws
 * share one random source, so adding, dropping or reordering one shifts every result after it.
 */
#include "GeneratorModel.h"

#include "platform/core/Random.h"

using eng::R;
using eng::U;
using eng::Vector3;

bool GeneratorModel::CarriesPoint(Kind kind) {
  switch (kind) {
    case Kind::Standard:
    case Kind::Slime:
    case Kind::Moved:
    case Kind::Tapering:
    case Kind::Glass:
    case Kind::Slow:
    case Kind::Transparent:
      return true;
    default:
      return false;
  }
}

// The table is indexed by the enum's value, so its order must follow Kind.
std::string GeneratorModel::Name(Kind kind) {
  static const char* names[] = {"Standard", "Broken",    "Slime",       "Moved",     "Tapering", "Glass",
                                "Slow",     "Transparent", "Enemy",     "Portal",    "Help",     "JetPack",
                                "JetPackMini", "JumpBoots", "Shield",   "LifeShield", "Crystal"};
  return names[static_cast<int>(kind)];
}

int GeneratorModel::Place(Kind kind, int variant, Vector3 position) {
  made.push_back({kind, variant, position, -1});
  return static_cast<int>(made.size()) - 1;
}

void GeneratorModel::PlaceOn(Kind kind, int platform, float h) { made.push_back({kind, 0, {0, h, 0}, platform}); }

int GeneratorModel::Live(Kind kind) const {
  int n = 0;
  for (auto& m : made) n += m.alive && m.kind == kind;
  return n;
}

int GeneratorModel::LivePoints() const {
  int n = 0;
  for (auto& m : made) n += m.alive && CarriesPoint(m.kind);
  return n;
}

void GeneratorModel::Sweep() {
  Made* lowest = nullptr;
  for (auto& m : made)
    if (m.alive && CarriesPoint(m.kind) && (!lowest || m.position.y < lowest->position.y)) lowest = &m;
  float below = lowest ? lowest->position.y : 0;
  if (lowest) lowest->alive = false;
  // Pick-ups are skipped here because their position is relative to their platform, not a world
  // height.
  for (auto& m : made)
    if (m.parent < 0 && m.position.y < below) m.alive = false;
  // Pick-ups go with their platform.
  for (auto& m : made)
    if (m.parent >= 0 && !made[m.parent].alive) m.alive = false;
}

void GeneratorModel::StartUp() {
  _spawnPosition = {0, 0, 0};
  _brokenSpawnPosition = {0, 0, 0};
  // With the camera centred on x = 0 this gives half the view's width less the platform's scale: a
  // half-width of 2.8125 gives viewportX 0.6778, and 0.5 / 0.1778 - 1 is about 1.81.
  _levelWidth = 0.5f / (_setup.viewportX - 0.5f) - _setup.standardScaleX;
  playerX = U(random, -_levelWidth, _levelWidth);
  Place(Kind::Standard, 0, {playerX, _setup.player.y - 1, 0});
  for (int i = 0; i < 80; i++) CreatePlatforms();
}

void GeneratorModel::CreatePlatforms() {
  // Returns before any draw, so a stopped step leaves the random source untouched. At 120
  // platforms the cap is 78: 78 live pass, 79 stop.
  if (LivePoints() > 80 - _platformsCount / 50) return;
  _spawnPosition.y += U(random, _minY, _maxY);
  _spawnPosition.x = U(random, -_levelWidth, _levelWidth);
  int variant = 0;
  Kind kind = ChoosePlatform(variant);
  _platform = Place(kind, variant, _spawnPosition);
  Grow();
  Enemy();
  if (kind == Kind::Moved) {
    Advance(_moved);
    return;
  }
  // Enemy has already run, so a shield placed in this step blocks these draws too.
  if (kind == Kind::Standard && _spawnTool <= 0) {
    switch (R(random, 3)) {
      case 0: JetPack(_platform); break;
      case 1: Boots(_platform); break;
      case 2: Crystal(_platform); break;
    }
  }
  Broken();
  Advance(_slime);
  Advance(_tapering);
  Advance(_glass);
  Advance(_transparent);
}

void GeneratorModel::Advance(Run& run) {
  if (!run.on) return;
  run.count++;
  // The step that opens a run also advances it, so the opening platform is number 1 of 15.
  if (run.count == 15) run.on = false;
}

GeneratorModel::Kind GeneratorModel::ChoosePlatform(int& variant) {
  const bool early = _platformsCount < 31;
  // One row of the choice: the opening draw, then the start-run draw once the row is taken.
  auto take = [&](Run& run, int opening, bool othersOff, int startRun) {
    // Drawn even when the row cannot open, so a standard platform still uses up all five opening
    // draws.
    int open = R(random, opening);
    if (!((open == 1 && !early && othersOff) || run.on)) return false;
    if (R(random, startRun) == 1 && !run.on) run = {true, 0};
    return true;
  };
  if (take(_moved, 11, !_slime.on && !_tapering.on && !_glass.on && !_transparent.on, 15)) return Kind::Moved;
  if (take(_slime, 11, !_moved.on && !_tapering.on && !_glass.on && !_transparent.on, 15)) {
    variant = R(random, _setup.slimeVariants);
    return Kind::Slime;
  }
  if (take(_tapering, 11, !_moved.on && !_slime.on && !_glass.on && !_transparent.on, 20)) return Kind::Tapering;
  // A transparent run does not block this row, so glass can appear inside one and still counts
  // towards its 15.
  if (take(_glass, 13, !_moved.on && !_slime.on && !_tapering.on, 20)) return Kind::Glass;
  if (take(_transparent, 13, !_moved.on && !_slime.on && !_tapering.on && !_glass.on, 20)) return Kind::Transparent;
  if (_platformsCount >= 65) {
    // After the reset Grow makes the counter 1, so the next slow platform comes 65 platforms later
    // at the earliest.
    if (R(random, 30) == 1 && _slowPlatformCount >= 65) {
      _slowPlatformCount = 0;
      return Kind::Slow;
    }
  }
  return Kind::Standard;
}

void GeneratorModel::Grow() {
  // The limit is tested before adding, so the value can end slightly above it.
  if (_minY < 1.0f) _minY += 0.005f;
  if (_maxY < 2.1f) _maxY += 0.005f;
  if (_platformsCount >= 5000) {
    _slowPlatformCount++;
    stages.push_back(5000);
  } else {
    _platformsCount++;
    _slowPlatformCount++;
    if (_platformsCount >= 70) stages.push_back(_platformsCount);
  }
  _spawnTool--;
}

void GeneratorModel::Enemy() {
  if (!(R(random, 10) == 1 && _platformsCount > _enemyCount * 70 + 75)) return;
  // Moves the shared spawn height, so the next platform's gap is measured from the enemy or
  // portal.
  _spawnPosition.y += U(random, _maxY - 0.3f, _maxY);
  _spawnPosition.x = U(random, -_levelWidth, _levelWidth);
  if (_platformsCount > 400 && R(random, 3) == 1) {
    Place(Kind::Portal, R(random, _setup.portalVariants), _spawnPosition);
  } else {
    Place(Kind::Enemy, R(random, _setup.enemyVariants), _spawnPosition);
    if (R(random, 2) == 1) Shield(_platform);
  }
  if (_spawnPosition.x > 0) Place(Kind::Help, 0, {-1.5f, _spawnPosition.y, _spawnPosition.z});
  if (_spawnPosition.x < 0) Place(Kind::Help, 0, {1.5f, _spawnPosition.y, _spawnPosition.z});
  _enemyCount++;
}

void GeneratorModel::JetPack(int platform) {
  if (R(random, 40) == 1 && _platformsCount > _jetPackCount * 230 + 50) {
    PlaceOn(Kind::JetPack, platform, 0.42f);
    _spawnTool = 10;
    _jetPackCount++;
  } else if (R(random, 35) == 1 && _platformsCount > _jetPackMiniCount * 100 + 25) {
    PlaceOn(Kind::JetPackMini, platform, 0.33f);
    _spawnTool = 10;
    _jetPackMiniCount++;
  }
}

void GeneratorModel::Boots(int platform) {
  if (!(R(random, 15) == 1 && _platformsCount > _jumpBootsCount * 80 + 50)) return;
  _spawnTool = 10;
  _jumpBootsCount++;
  PlaceOn(Kind::JumpBoots, platform, 0.35f);
}

void GeneratorModel::Crystal(int platform) {
  if (!(R(random, 100) == 22 && _crystalCount < 5)) return;
  _crystalCount++;
  PlaceOn(Kind::Crystal, platform, 0.33f);
}

void GeneratorModel::Shield(int platform) {
  if (made[platform].kind == Kind::Tapering) return;
  Kind kind = Kind::Shield;
  // The draw is skipped once a life shield has been placed or is held.
  if (_lifeShieldCount == 0 && !_setup.lifeShieldHeld && R(random, 3) == 2) {
    kind = Kind::LifeShield;
    _lifeShieldCount = 1;
  }
  _spawnTool = 10;
  PlaceOn(kind, platform, 0.35f);
}

void GeneratorModel::Broken() {
  if (R(random, 11) < 8) return;
  Vector3 pos = _spawnPosition;
  if (_brokenCount > 150 && Live(Kind::Broken) > 1) return;
  _brokenSpawnPosition = pos;
  float r = U(random, -_minY, _minY);
  // Both branches add |r| - 0.2: r = 0.5 and r = -0.5 each raise it by 0.3, while r = 0.1 lowers
  // it by 0.1.
  _brokenSpawnPosition.y += r > 0 ? r - 0.2f : -(r + 0.2f);
  // With both scales 1, a platform at x = 1 gives c = -1 and the left side, and one at x = -1
  // gives c = 3 and the right.
  float c = pos.x - _setup.standardScaleX - _setup.brokenScaleX;
  if (pos.x < 0) c = -c;
  _brokenSpawnPosition.x = c >= 1.5f ? 1.5f : -1.5f;
  Place(Kind::Broken, 0, _brokenSpawnPosition);
  _brokenCount++;
}
