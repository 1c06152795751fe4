#pragma once
/// One named sound of a scene: the name the play-sound event asks for, and the source that plays it.
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Fields.h"

struct Sound {
  std::string name;
  eng::Ref<eng::AudioSource> source;

  void RemapRefs(const eng::Remap& r) { r.Apply(source); }
};
