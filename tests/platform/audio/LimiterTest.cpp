// The end of the mix: headroom given back, and no sample ever past the ceiling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/audio/Limiter.h"

namespace {

/// `frames` stereo frames of a sine at `amplitude` of full scale (before the makeup gain).
std::vector<int16_t> Sine(size_t frames, float amplitude, float hz = 440) {
  std::vector<int16_t> out(frames * 2);
  for (size_t i = 0; i < frames; i++) {
    const auto v = static_cast<int16_t>(std::lround(32767 * amplitude * std::sin(2 * 3.14159265 * hz * i / 44100)));
    out[2 * i] = out[2 * i + 1] = v;
  }
  return out;
}

int Peak(const std::vector<int16_t>& s, size_t from = 0) {
  int peak = 0;
  for (size_t i = from; i < s.size(); i++) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}

TEST(Limiter, AQuietMixComesOutAtTheLevelItWasAskedFor) {
  eng::Limiter limiter;  // mixed a quarter as loud, given back four times
  std::vector<int16_t> mix = Sine(4410, 0.2f);  // 0.8 of full scale once given back
  const std::vector<int16_t> in = mix;
  limiter.Process(mix.data(), mix.size() / 2, 2);
  for (size_t i = 0; i < mix.size(); i++) ASSERT_EQ(mix[i], in[i] * 4) << i;
  EXPECT_EQ(limiter.gain(), 1);
}

// However many sounds pile up, nothing passes -1 dBFS; once they are gone the mix comes back to
// its full level within a fraction of a second, without a jump.
TEST(Limiter, ALoudPileNeverPassesTheCeilingAndTheLevelComesBackAfter) {
  eng::Limiter limiter;
  const int ceiling = static_cast<int>(32767 * 0.891f);
  for (float amplitude : {0.23f, 0.5f, 1.0f}) {  // 0.92, 2 and 4 times full scale once given back
    SCOPED_TRACE(amplitude);
    std::vector<int16_t> loud = Sine(8820, amplitude, 97);
    limiter.Process(loud.data(), loud.size() / 2, 2);
    EXPECT_LE(Peak(loud), ceiling);
    EXPECT_GT(Peak(loud), ceiling * 0.95) << "held at the ceiling, not far under it";
  }
  EXPECT_LT(limiter.gain(), 0.3f);
  std::vector<int16_t> quiet = Sine(22050, 0.1f);
  limiter.Process(quiet.data(), quiet.size() / 2, 2);
  EXPECT_GT(limiter.gain(), 0.99f) << "back within half a second";
  EXPECT_NEAR(Peak(quiet, quiet.size() / 2), 32767 * 0.4, 200);
}

}  // namespace
