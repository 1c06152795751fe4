#pragma once
/// Sound on SDL_mixer. An AudioSource plays one clip (a WAV or OGG under assets/) at its volume;
/// playing it while it still plays restarts it (one voice per source). Headless runs use SDL's
/// dummy audio driver: everything runs, nothing is heard.
#include <memory>
#include <string>

#include "Engine.h"
#include "GameObject.h"

namespace eng {

class AudioSource final : public Component {
  ENG_COMPONENT(AudioSource)
 public:
  /// Resource path of the clip, without extension ("Sounds/Jump").
  std::string clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;

  /// Starts the clip from its beginning (restarts it when it is still playing).
  void Play();
  void Stop();
  bool isPlaying() const;
  /// How many times Play started the clip (tests).
  int playCount() const { return _plays; }

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int _channel = -1;
  int _plays = 0;
};

/// Opens the audio device (the dummy driver when `headless`); sources play through it.
class AudioSystem final : public EngineSystem {
 public:
  explicit AudioSystem(bool headless);
  ~AudioSystem() override;
  bool ok() const { return _ok; }

 private:
  bool _ok = false;
};

}  // namespace eng
