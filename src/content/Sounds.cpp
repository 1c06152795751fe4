#include "content/Sounds.h"

#include <string>

#include "core/Contract.h"
#include "frontend/SoundManager.h"
#include "platform/audio/Audio.h"

namespace content {

eng::GameObject* AddSoundManager(eng::Scene& s) {
  eng::GameObject* root = s.CreateObject("Sounds");
  // Sources start silent: the manager puts the stored volume on them before the first frame, so
  // the music never starts louder than the player asked for.
  auto* music = root->AddComponent<eng::AudioSource>();
  music->clip = std::string(paths::Music);
  music->loop = true;
  music->playOnAwake = true;
  music->volume = 0;

  SoundData data;
  for (std::string_view name : sounds::All) {
    eng::GameObject* o = s.CreateObject(std::string(name), root->transform());
    auto* source = o->AddComponent<eng::AudioSource>();
    source->clip = paths::SoundClip(name);
    source->volume = 0;
    data.sounds.push_back({std::string(name), source});
  }
  auto* manager = root->AddComponent<SoundManager>();
  eng::Set(*manager, SoundManager::mainSoundField, music);
  eng::Set(*manager, SoundManager::soundDataField, data);
  return root;
}

}  // namespace content
