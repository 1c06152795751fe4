#include "frontend/SoundManager.h"

#include <algorithm>
#include <optional>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/StoredFloat.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

void SoundManager::Fields(eng::FieldVisitor& v) {
  v(*this, mainSoundField, soundDataField, playSoundOp, changeVolumeOp);
}

void SoundManager::OnEnable() {
  EventManager::Of(*this).OnPlaySound.Subscribe<&SoundManager::PlaySound>(this);
  EventManager::Of(*this).OnChangeVolume.Subscribe<&SoundManager::ChangeVolume>(this);
}

void SoundManager::OnDestroy() {
  EventManager::Of(*this).OnPlaySound.Unsubscribe<&SoundManager::PlaySound>(this);
  EventManager::Of(*this).OnChangeVolume.Unsubscribe<&SoundManager::ChangeVolume>(this);
}

void SoundManager::Start() { ChangeVolume(); }

void SoundManager::ChangeVolume() {
  // A stored value of another type or not finite keeps the volume we have, and one out of range is
  // held to 0..1, so the mixer never sees either.
  if (const std::optional<float> stored = StoredFloat(*services().store, keys::Volume))
    _volume = std::clamp(*stored, 0.0f, 1.0f);
  if (eng::AudioSource* main = _mainSound.Get()) main->SetVolume(_volume);
  for (const Sound& s : _soundData.sounds)
    if (eng::AudioSource* source = s.source.Get()) source->SetVolume(_volume);
}

void SoundManager::PlaySound(std::string_view soundName) {
  for (const Sound& s : _soundData.sounds) {
    if (s.name != soundName) continue;
    if (eng::AudioSource* source = s.source.Get()) source->Play();
    return;
  }
}
