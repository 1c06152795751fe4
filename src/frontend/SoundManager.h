#pragma once
/// Plays the scene's named sounds when the play-sound event names them, and puts the stored volume
/// on every source of the scene: the main one (the music) and each named sound alike.
#include <string_view>

#include "frontend/SoundData.h"
#include "platform/audio/Audio.h"
#include "platform/core/Behaviour.h"

class SoundManager final : public eng::Behaviour {
  ENG_COMPONENT(SoundManager)
 public:
  /// Volume while nothing is stored: every source plays at it on a first start.
  static constexpr float defaultVolume = 0.2f;

  void Fields(eng::FieldVisitor& v) override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

  /// Restarts the first sound named `soundName` (one voice per name); an unknown name plays nothing.
  void PlaySound(std::string_view soundName);
  /// Takes the stored volume, when there is a usable one, and applies it to every source.
  void ChangeVolume();

  float volume() const { return _volume; }

  static constexpr eng::Operation<&SoundManager::PlaySound> playSoundOp{"PlaySound"};
  static constexpr eng::Operation<&SoundManager::ChangeVolume> changeVolumeOp{"ChangeVolume"};

 private:
  eng::Ref<eng::AudioSource> _mainSound;
  SoundData _soundData;
  float _volume = defaultVolume;

 public:
  static constexpr eng::Field mainSoundField{"_mainSound", &SoundManager::_mainSound};
  static constexpr eng::Field soundDataField{"_soundData", &SoundManager::_soundData};
};
