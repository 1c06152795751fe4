#pragma once
/// The random source. Seedable, so a run with the same seed is the same run.
#include <cstdint>

namespace eng {

class Random {
 public:
  static void InitState(uint64_t seed);
  /// Back to the state a fresh process starts with (ResetEngineStatics).
  static void Reset();
  /// The whole state of the source, to start a run again where it began (records of runs).
  static void GetState(uint32_t out[4]);
  static void SetState(const uint32_t in[4]);
  /// An integer from `minInclusive` to `maxExclusive` (exclusive); `minInclusive` when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// A number between `a` and `b`, both inclusive.
  static float Range(float a, float b);
  /// A number in [0, 1], both inclusive.
  static float value();
};

/// R(n): an integer from 0 (inclusive) to n (exclusive).
inline int R(int n) { return Random::Range(0, n); }
/// U(a, b): a number between a and b, both inclusive.
inline float U(float a, float b) { return Random::Range(a, b); }

}  // namespace eng
