#pragma once
/// A one-off burst of small pieces flying out from its object: each piece is a child object with a
/// SpriteRenderer (in the world) or an Image (inside a canvas) that this behaviour moves, spins and
/// fades, then removes. Purely visual: it draws on a random source of its own, so a burst never
/// shifts the draws of the seeded random numbers a run relies on.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Sprite.h"

namespace eng {

/// How a burst looks and moves: an aggregate, so content writes one with designated initialisers
/// (`burst->Apply({.count = 12, .gravity = -2})`) and what it leaves out keeps its default.
struct BurstSettings {
  /// The piece's picture; without one, pieces in a canvas are plain squares (in the world, nothing).
  std::shared_ptr<Sprite> sprite;
  /// Each piece takes one of these colours, in turn.
  std::vector<Color> colors{Color{1, 1, 1, 1}};
  int count = 16;
  /// Speeds in world units (pixels in a canvas) per second, directions in degrees (0: right, 90: up).
  float speedMin = 1, speedMax = 3;
  float angleMin = 0, angleMax = 360;
  float gravity = -4;
  /// Seconds a piece lives, fading out over its last half.
  float lifetimeMin = 0.4f, lifetimeMax = 0.7f;
  /// A piece's side, world units (pixels in a canvas); it shrinks to half by its end.
  float size = 0.15f;
  /// Runs on real time, so a burst plays on while the game stands still.
  bool unscaledTime = false;
  int sortingOrder = 20;
  /// The burst's own object is destroyed once its last piece is gone.
  bool destroyWhenDone = false;
  /// Emits on its first frame by itself.
  bool emitOnStart = true;
};

class ParticleBurst final : public Behaviour, public BurstSettings {
  ENG_COMPONENT(ParticleBurst)
 public:
  /// Takes every setting from `settings`.
  void Apply(const BurstSettings& settings) { static_cast<BurstSettings&>(*this) = settings; }

  /// Sends out `count` pieces.
  void Emit();
  /// Pieces still flying.
  size_t live() const { return _pieces.size(); }

  void Start() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  float Next01();
  struct Piece {
    Ref<GameObject> object;
    Vector2 velocity;
    float age = 0, life = 1, spin = 0;
    Color color;
  };
  std::vector<Piece> _pieces;
  uint32_t _state = 0;
  bool _emitted = false;
};

}  // namespace eng
