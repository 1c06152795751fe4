#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace eng {

Limiter::Limiter(const Settings& settings) : _settings(settings) {
  // The share of the way back to full gain covered per frame.
  const float frames = std::max(1.0f, settings.release * static_cast<float>(settings.sampleRate));
  _releaseStep = 1 - std::exp(-1 / frames);
}

void Limiter::Process(int16_t* samples, size_t frames, int channels) {
  if (channels <= 0) return;
  constexpr float kFull = 32767;
  const float ceiling = _settings.ceiling * kFull;
  for (size_t f = 0; f < frames; f++) {
    int16_t* frame = samples + f * static_cast<size_t>(channels);
    float peak = 0;
    for (int c = 0; c < channels; c++) peak = std::max(peak, std::abs(static_cast<float>(frame[c])));
    peak *= _settings.makeup;
    // Down at once to what the peak allows; back up a little every frame.
    const float allowed = peak > ceiling ? ceiling / peak : 1.0f;
    _gain = allowed < _gain ? allowed : _gain + (1 - _gain) * _releaseStep;
    _gain = std::min(_gain, allowed);
    const float g = _settings.makeup * _gain;
    for (int c = 0; c < channels; c++) {
      const float v = std::clamp(std::round(static_cast<float>(frame[c]) * g), -ceiling, ceiling);
      frame[c] = static_cast<int16_t>(v);
    }
  }
}

}  // namespace eng
