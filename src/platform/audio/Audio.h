#pragma once
/// Sound on SDL_mixer. An AudioSource plays one clip (a WAV or OGG under assets/) at its volume;
/// playing it while it still plays restarts it (one voice per source). Headless runs open no audio
/// device (everything runs, nothing is heard, and each clip played is still checked) unless
/// SDL_AUDIODRIVER names a driver, such as "disk", which writes the mix to the file
/// SDL_DISKAUDIOFILE names, or "dummy".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Limiter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace eng {

/// A decoded clip, loaded once per resource path through eng::Resources (".ogg" or ".wav").
struct AudioChunk;
class AudioSystem;

class AudioSource final : public Component {
  ENG_COMPONENT(AudioSource)
 public:
  /// Resource path of the clip, without extension ("Sounds/Jump").
  std::string clip;
  /// 0..1; read by every Play (see SetVolume to change a sound that is playing).
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;

  /// Starts the clip from its beginning (restarts it when it is still playing).
  void Play();
  void Stop();
  bool isPlaying() const;
  /// Sets `volume` and applies it at once to the sound playing now.
  void SetVolume(float volume);
  /// How many times Play started the clip (tests).
  int playCount() const { return _plays; }
  /// The mixer channel this source holds (-1: none yet, or no audio device).
  int channel() const { return HoldsChannel() ? _channel : -1; }

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool HoldsChannel() const;
  void ReleaseChannel();
  /// The audio system of the source's engine, or null (plays are then counted silently).
  AudioSystem* System() const;
  /// The decoded clip when `device`; without a device the clip is only checked (and null).
  const AudioChunk* Chunk(bool device);

  int _channel = -1;
  int _plays = 0;
  // The device session the channel belongs to (a channel from a closed device is void).
  uint32_t _session = 0;
  std::shared_ptr<AudioChunk> _chunk;
  std::string _chunkClip;
  bool _chunkLoaded = false;
  bool _chunkDecoded = false;  // through the mixer, not only checked
};

/// Opens the audio device, which sources play through; `headless` opens none unless
/// SDL_AUDIODRIVER names a driver. Where a device was asked for and does not open, the game runs
/// silent after one log line. Without a device, sources still check each clip they play.
class AudioSystem final : public EngineSystem {
 public:
  explicit AudioSystem(bool headless);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  bool ok() const { return _ok; }

  /// Hands out a mixer channel nobody holds, adding channels when all are taken; -1 when not ok.
  int AcquireChannel();
  /// Stops `channel` and makes it free for another source.
  void ReleaseChannel(int channel);
  /// Identifies this device session: a channel handed out under another session is void.
  uint32_t session() const { return _session; }
  /// How many channels are sounding now (tests, debugging).
  int playingVoices() const;
  /// How much quieter than asked the channels are mixed, for the limiter at the end of the mix to
  /// give back: many loud sounds at once then never clip while they are summed. 1 while no limiter
  /// runs (a device in a format it does not take).
  float headroom() const { return _headroom; }

 private:
  bool _ok = false;
  bool _audioInit = false;
  bool _mixInit = false;
  bool _opened = false;
  uint32_t _session = 0;
  std::vector<bool> _taken;
  float _headroom = 1;
  Limiter _limiter;
};

}  // namespace eng
