#pragma once
/// Builds the climb: at start it places the character at a random x, a first platform under it
/// and 80 generation steps; afterwards one step each time a passed platform is destroyed below the
/// view. Each step places a platform above the last, chooses its kind, widens the gaps a little,
/// and may add an enemy or a portal, a broken platform, a pick-up or a crystal.
#include <vector>

#include "platform/core/Behaviour.h"

class LevelGenerator final : public eng::Behaviour {
  ENG_COMPONENT(LevelGenerator)
 public:
  void Fields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  /// One generation step; also the handler of the destroy-platform event.
  void CreatePlatforms();

  int platformsCount() const { return _platformsCount; }
  /// The generated platforms alive now (those the live cap counts).
  int livePlatforms() const;
  /// What the generator placed at the root of the scene (platforms, enemies, portals) and is
  /// still there, in the order it was placed: what the bot looks at, without a walk of the scene.
  const std::vector<eng::Ref<eng::GameObject>>& placed();
  float minY() const { return _minY; }
  float maxY() const { return _maxY; }
  float levelWidth() const { return _levelWidth; }
  int enemyCount() const { return _enemyCount; }
  int crystalCount() const { return _crystalCount; }
  int brokenCount() const { return _brokenCount; }
  int lifeShieldCount() const { return _lifeShieldCount; }
  int spawnTool() const { return _spawnTool; }
  eng::Vector3 spawnPosition() const { return _spawnPosition; }
  /// Tests only: jumps the platform count (the live cap keeps a real run far below 5000).
  void SetPlatformsCountForTests(int count) { _platformsCount = count; }

 private:
  eng::GameObject* GetPlatform();
  void IncreaseNumbers();
  void SpawnEnemy();
  void SpawnJetPack(eng::GameObject* platform);
  void CreateJetPack(eng::GameObject* platform, bool isBig);
  void SpawnJumpBoots(eng::GameObject* platform);
  void CreateJumpBoots(eng::GameObject* platform);
  void CreateShield(eng::GameObject* platform);
  void CreateCrystal(eng::GameObject* platform);
  void SpawnBrokenPlatform();
  void CreateBrokenPlatforms(eng::Vector3 pos);
  void MovedEvent();
  void SlimeEvent();
  void TaperingEvent();
  void GlassEvent();
  void TransparentEvent();
  /// Creates a copy of `tpl` at (0, h, 0) and makes it a child of `platform`, keeping that local placement.
  void Attach(eng::GameObject* tpl, eng::GameObject* platform, float h);
  eng::GameObject* Create(const eng::Ref<eng::GameObject>& tpl, eng::Vector3 position);
  float TemplateScaleX(const eng::Ref<eng::GameObject>& tpl) const;

  eng::Ref<eng::GameObject> _player;
  eng::Ref<eng::GameObject> _standartPlatform;
  eng::Ref<eng::GameObject> _brokenPlatform;
  std::vector<eng::Ref<eng::GameObject>> _slimePlatforms;
  eng::Ref<eng::GameObject> _movedPlatform;
  eng::Ref<eng::GameObject> _taperingPlatform;
  eng::Ref<eng::GameObject> _glassPlatform;
  eng::Ref<eng::GameObject> _slowPlatform;
  eng::Ref<eng::GameObject> _transparentPlatform;
  std::vector<eng::Ref<eng::GameObject>> _enemys;
  std::vector<eng::Ref<eng::GameObject>> _portals;
  eng::Ref<eng::GameObject> _crystal;
  eng::Ref<eng::GameObject> _enemyHelpPlatform;
  eng::Ref<eng::GameObject> _jetPack;
  eng::Ref<eng::GameObject> _jetPackMini;
  eng::Ref<eng::GameObject> _shield;
  eng::Ref<eng::GameObject> _lifeShield;
  eng::Ref<eng::GameObject> _jumpBoots;
  int _enemySpawnRate = 70;
  int _jetSpawnRate = 230;
  int _jetMiniSpawnRate = 100;
  int _jumpBootsSpawnRate = 80;
  int _platformsForPortal = 400;
  float _levelWidth = 0;
  float _minY = 0.5f;
  float _maxY = 1.2f;
  eng::Vector3 _spawnPosition{};
  int _platformsCount = 0;
  eng::Vector3 _brokenSpawnPosition{};
  int _brokenCount = 0;
  int _jetPackCount = 0;
  int _jetPackMiniCount = 0;
  int _jumpBootsCount = 0;
  bool _movedEvent = false;
  int _movedEventCount = 0;
  bool _slimeEvent = false;
  int _slimeEventCount = 0;
  bool _taperingEvent = false;
  int _taperingEventCount = 0;
  bool _glassEvent = false;
  int _glassEventCount = 0;
  bool _transparentEvent = false;
  int _transparentEventCount = 0;
  int _enemyCount = 0;
  int _spawnTool = 0;
  int _crystalMax = 5;
  int _crystalCount = 0;
  int _slowPlatformSpawnRate = 65;
  int _slowPlatformCount = 0;
  int _lifeShieldCount = 0;
  eng::Ref<eng::GameObject> _platform;
  std::vector<eng::Ref<eng::GameObject>> _placed;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field playerField{"_player", &LevelGenerator::_player};
  static constexpr eng::Field standartPlatformField{"_standartPlatform", &LevelGenerator::_standartPlatform};
  static constexpr eng::Field brokenPlatformField{"_brokenPlatform", &LevelGenerator::_brokenPlatform};
  static constexpr eng::Field slimePlatformsField{"_slimePlatforms", &LevelGenerator::_slimePlatforms};
  static constexpr eng::Field movedPlatformField{"_movedPlatform", &LevelGenerator::_movedPlatform};
  static constexpr eng::Field taperingPlatformField{"_taperingPlatform", &LevelGenerator::_taperingPlatform};
  static constexpr eng::Field glassPlatformField{"_glassPlatform", &LevelGenerator::_glassPlatform};
  static constexpr eng::Field slowPlatformField{"_slowPlatform", &LevelGenerator::_slowPlatform};
  static constexpr eng::Field transparentPlatformField{"_transparentPlatform", &LevelGenerator::_transparentPlatform};
  static constexpr eng::Field enemysField{"_enemys", &LevelGenerator::_enemys};
  static constexpr eng::Field portalsField{"_portals", &LevelGenerator::_portals};
  static constexpr eng::Field crystalField{"_crystal", &LevelGenerator::_crystal};
  static constexpr eng::Field enemyHelpPlatformField{"_enemyHelpPlatform", &LevelGenerator::_enemyHelpPlatform};
  static constexpr eng::Field jetPackField{"_jetPack", &LevelGenerator::_jetPack};
  static constexpr eng::Field jetPackMiniField{"_jetPackMini", &LevelGenerator::_jetPackMini};
  static constexpr eng::Field shieldField{"_shield", &LevelGenerator::_shield};
  static constexpr eng::Field lifeShieldField{"_lifeShield", &LevelGenerator::_lifeShield};
  static constexpr eng::Field jumpBootsField{"_jumpBoots", &LevelGenerator::_jumpBoots};
  static constexpr eng::Field enemySpawnRateField{"_enemySpawnRate", &LevelGenerator::_enemySpawnRate};
  static constexpr eng::Field jetSpawnRateField{"_jetSpawnRate", &LevelGenerator::_jetSpawnRate};
  static constexpr eng::Field jetMiniSpawnRateField{"_jetMiniSpawnRate", &LevelGenerator::_jetMiniSpawnRate};
  static constexpr eng::Field jumpBootsSpawnRateField{"_jumpBootsSpawnRate", &LevelGenerator::_jumpBootsSpawnRate};
};
