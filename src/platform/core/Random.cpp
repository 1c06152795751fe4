/*
 * Turns one 32-bit generator step into integers and floats, and lets its four-word state be
 * seeded, saved and restored. Each draw advances the state once, except that an empty integer
 * range draws nothing.
 */
#include "platform/core/Random.h"

namespace eng {
namespace {
// Needs `k` from 1 to 31, since shifting by 32 is undefined; the callers use 7 and 11.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

uint32_t Random::Next() {
  uint32_t* s = _s;
  uint32_t result = Rotl(s[1] * 5, 7) * 9;
  uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

void Random::InitState(uint64_t seed) {
  for (uint32_t& word : _s) {
    seed += 0x9e3779b97f4a7c15ull;
    uint64_t z = seed;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    word = static_cast<uint32_t>(z ^ (z >> 31));
  }
}

void Random::GetState(uint32_t out[4]) const {
  for (int i = 0; i < 4; i++) out[i] = _s[i];
}

void Random::SetState(const uint32_t in[4]) {
  for (int i = 0; i < 4; i++) _s[i] = in[i];
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits first, since the span of two ints can exceed an int. With span 10, a draw
  // of 0x80000000 gives 5.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the draw unbiased enough for game use and costs one multiplication.
  uint64_t r = (static_cast<uint64_t>(Next()) * span) >> 32;
  return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can occur.
  return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float Random::Range(float a, float b) { return a + (b - a) * value(); }

}  // namespace eng
