#pragma once
// A second, plain account of the level generator's draws, for the generator's tests to hold the
// real one against. It makes no objects: it lists what the generator should create, in creation
// order, drawing from the same random source in the same order. Its scene queries (live platforms,
// live broken platforms) read its own list, which the tests' sweep below the view thins as theirs.
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

class GeneratorModel {
 public:
  enum class Kind {
    Standard,
    Broken,
    Slime,
    Moved,
    Tapering,
    Glass,
    Slow,
    Transparent,
    Enemy,
    Portal,
    Help,
    JetPack,
    JetPackMini,
    JumpBoots,
    Shield,
    LifeShield,
    Crystal,
  };

  struct Setup {
    /// x of the main camera's world-to-viewport conversion of the world point (1, 1, 0).
    float viewportX = 0;
    float standardScaleX = 1;
    float brokenScaleX = 1;
    /// Where the player stands before start-up moves it sideways.
    eng::Vector3 player{};
    int slimeVariants = 1;
    int enemyVariants = 1;
    int portalVariants = 1;
    /// The stored "LifeShield" is 1 for the whole run.
    bool lifeShieldHeld = false;
  };

  /// One created copy. Pick-ups give their placement on the platform they sit on (`parent`, an
  /// index into `made`); every other object gives its world position and a parent of -1.
  struct Made {
    Kind kind;
    int variant;  // element of its template array (slime, enemy, portal), else 0
    eng::Vector3 position;
    int parent;
    bool alive = true;
  };

  explicit GeneratorModel(Setup setup) : _setup(setup) {}

  /// Moves the player, places the first platform and runs 80 steps.
  void StartUp();
  /// One generation step (the destroy-platform event's work).
  void CreatePlatforms();
  /// The tests' sweep below the view: the lowest live platform goes, and every other live object
  /// (not a pick-up) lower than it; with no platform left, every one below y = 0.
  void Sweep();

  static bool CarriesPoint(Kind kind);
  static std::string Name(Kind kind);

  std::vector<Made> made;
  /// The model's own random source, seeded as the generator's engine is.
  eng::Random random;
  /// Every enough-platforms event, in order.
  std::vector<int> stages;
  float playerX = 0;

  int platformsCount() const { return _platformsCount; }
  int enemyCount() const { return _enemyCount; }
  int crystalCount() const { return _crystalCount; }
  int brokenCount() const { return _brokenCount; }
  int lifeShieldCount() const { return _lifeShieldCount; }
  int spawnTool() const { return _spawnTool; }
  float minY() const { return _minY; }
  float maxY() const { return _maxY; }
  float levelWidth() const { return _levelWidth; }
  eng::Vector3 spawnPosition() const { return _spawnPosition; }

 private:
  /// A platform run: its flag and counter.
  struct Run {
    bool on = false;
    int count = 0;
  };

  int Place(Kind kind, int variant, eng::Vector3 position);
  void PlaceOn(Kind kind, int platform, float h);
  Kind ChoosePlatform(int& variant);
  void Grow();
  void Enemy();
  void JetPack(int platform);
  void Boots(int platform);
  void Shield(int platform);
  void Crystal(int platform);
  void Broken();
  static void Advance(Run& run);
  int Live(Kind kind) const;
  int LivePoints() const;

  Setup _setup;
  float _levelWidth = 0;
  float _minY = 0.5f;
  float _maxY = 1.2f;
  eng::Vector3 _spawnPosition{};
  eng::Vector3 _brokenSpawnPosition{};
  int _platformsCount = 0;
  int _brokenCount = 0;
  int _jetPackCount = 0;
  int _jetPackMiniCount = 0;
  int _jumpBootsCount = 0;
  int _enemyCount = 0;
  int _spawnTool = 0;
  int _crystalCount = 0;
  int _slowPlatformCount = 0;
  int _lifeShieldCount = 0;
  Run _moved, _slime, _tapering, _glass, _transparent;
  int _platform = -1;  // index in `made` of the step's platform
};
