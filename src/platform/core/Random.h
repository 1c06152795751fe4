#pragma once
/// The random source. Seedable, so a run with the same seed is the same run.
#include <cstdint>

namespace eng {

class Random {
 public:
  void InitState(uint64_t seed);
  /// Back to the state a new source starts with.
  void Reset() { *this = Random{}; }
  /// The whole state of the source, to start a run again where it began (records of runs).
  void GetState(uint32_t out[4]) const;
  void SetState(const uint32_t in[4]);
  /// An integer from `minInclusive` to `maxExclusive` (exclusive); `minInclusive` when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  /// A number between `a` and `b`, both inclusive.
  float Range(float a, float b);
  /// A number in [0, 1], both inclusive.
  float value();

 private:
  uint32_t Next();
  // xoshiro128** seeded through splitmix64: small, fast and well distributed.
  uint32_t _s[4] = {0x9e3779b9u, 0x243f6a88u, 0xb7e15162u, 0x85a308d3u};
};

/// R(random, n): an integer from 0 (inclusive) to n (exclusive).
inline int R(Random& random, int n) { return random.Range(0, n); }
/// U(random, a, b): a number between a and b, both inclusive.
inline float U(Random& random, float a, float b) { return random.Range(a, b); }

}  // namespace eng
