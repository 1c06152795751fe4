#pragma once
/// The last stage of the mix: a peak limiter on 16-bit samples. The channels are mixed with
/// headroom (quieter than asked by `makeup`), so that many sounds at once never reach the 16-bit
/// ceiling while they are summed; the limiter then brings the sum back up by `makeup` and holds
/// every sample under `ceiling`, turning the whole frame down at once where a peak would pass it
/// and coming back up smoothly over `release` seconds. Where nothing is loud the mix comes out as
/// the sources asked for it, bit for bit up to rounding.
#include <cstddef>
#include <cstdint>

namespace eng {

class Limiter {
 public:
  struct Settings {
    float makeup = 4;        // the headroom the channels were mixed with, given back
    float ceiling = 0.891f;  // -1 dBFS: no sample goes above it
    float release = 0.08f;   // seconds to come back from a cut
    int sampleRate = 44100;
  };
  Limiter() : Limiter(Settings{}) {}
  explicit Limiter(const Settings& settings);

  /// Limits `frames` frames of `channels` interleaved samples in place.
  void Process(int16_t* samples, size_t frames, int channels);
  /// The gain applied to the last frame, 1 when nothing was cut (tests, debugging).
  float gain() const { return _gain; }

 private:
  Settings _settings;
  float _releaseStep = 0;
  float _gain = 1;
};

}  // namespace eng
