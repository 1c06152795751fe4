#pragma once
/// The named sounds of a scene, searched in order.
#include <vector>

#include "frontend/Sound.h"

struct SoundData {
  std::vector<Sound> sounds;

  void RemapRefs(const eng::Remap& r) {
    for (Sound& s : sounds) s.RemapRefs(r);
  }
};
