/*
 * Plays sounds through SDL_mixer, giving each playing source a mixer channel of its own. The audio
 * system opens the device and keeps a table of taken channels; a source loads its clip on the
 * first play, takes a channel then and keeps it until it is disabled or destroyed. Sources reach
 * the system through one global pointer and check a session number before they touch a channel.
 * Without a working device the calls still run but make no sound.
 */
#include "Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>

#include "Log.h"
#include "Resources.h"

namespace eng {

// Owns one decoded sound; copying is deleted because two owners would free the same chunk twice.
struct AudioChunk {
  Mix_Chunk* chunk = nullptr;
  AudioChunk() = default;
  AudioChunk(const AudioChunk&) = delete;
  AudioChunk& operator=(const AudioChunk&) = delete;
  // Safe after the device closed too: freeing only stops channels that still hold the chunk.
  ~AudioChunk() {
    if (chunk) Mix_FreeChunk(chunk);
  }

  static std::span<const char* const> Extensions() {
    static constexpr const char* kExtensions[] = {".ogg", ".wav"};
    return kExtensions;
  }
  static std::shared_ptr<AudioChunk> LoadFile(const std::filesystem::path& file) {
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    if (!c) {
      LogWarning("audio", "cannot decode \"" + file.filename().string() + "\": " + Mix_GetError());
      return nullptr;
    }
    auto result = std::make_shared<AudioChunk>();
    result->chunk = c;
    return result;
  }
};

namespace {

AudioSystem* gCurrent = nullptr;
// Counts the systems that opened successfully, from 1 up; a source compares it to tell whether its
// channel belongs to the current system.
uint32_t gSessions = 0;
constexpr int kInitialChannels = 32;

// Maps a 0..1 volume to SDL_mixer's 0..128: 0.5 gives 64, 2.0 is capped at 128, negative values
// give 0.
int MixerVolume(float volume) {
  if (!(volume > 0)) return 0;  // also NaN
  return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}

}  // namespace

// ---- AudioSystem ----

AudioSystem::AudioSystem(bool headless) {
  if (gCurrent) {
    LogError("audio", "an audio system already exists; this one stays silent");
    return;
  }
  gCurrent = this;

  // Headless runs are silent on the dummy driver unless the environment names a driver itself
  // (SDL_AUDIODRIVER=disk writes the mix to a file, which is how the sound is checked headless).
  const char* named = std::getenv("SDL_AUDIODRIVER");
  const bool dummy = headless && !(named && *named);
  // Only used when `dummy` is true, where a non-null value must be the empty string; this tells
  // set-but-empty from unset for the restore.
  const bool wasEmpty = named != nullptr;
  // The driver is read from the environment at init; the variable is left as it was found.
  if (dummy) SetEnv("SDL_AUDIODRIVER", "dummy");
  _audioInit = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (dummy) SetEnv("SDL_AUDIODRIVER", wasEmpty ? "" : nullptr);
  if (!_audioInit) {
    LogWarning("audio", std::string("no audio device, sound is off: ") + SDL_GetError());
    return;
  }
  _mixInit = (Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
  if (!_mixInit) {
    LogWarning("audio", std::string("no OGG decoder, sound is off: ") + Mix_GetError());
    return;
  }
  _opened = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  if (!_opened) {
    LogWarning("audio", std::string("cannot open the audio device, sound is off: ") + Mix_GetError());
    return;
  }
  int channels = Mix_AllocateChannels(kInitialChannels);
  // Every channel belongs to a source; nothing may pick one as "any free channel".
  Mix_ReserveChannels(channels);
  _taken.assign(static_cast<size_t>(channels), false);
  _session = ++gSessions;
  _ok = true;
}

AudioSystem::~AudioSystem() {
  // Undoes the constructor's steps in reverse, each only if it succeeded, since the constructor
  // can stop after any of them.
  if (_opened) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
  }
  if (_mixInit) Mix_Quit();
  if (_audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (gCurrent == this) gCurrent = nullptr;
}

AudioSystem* AudioSystem::Current() { return gCurrent; }

// Takes the lowest free channel, or doubles the pool when all are taken: with 32 in use it asks
// for 64 and returns channel 32. Returns -1 when sound is off or the mixer adds none.
int AudioSystem::AcquireChannel() {
  if (!_ok) return -1;
  for (size_t i = 0; i < _taken.size(); i++)
    if (!_taken[i]) {
      _taken[i] = true;
      return static_cast<int>(i);
    }
  int wanted = static_cast<int>(std::max<size_t>(_taken.size() * 2, kInitialChannels));
  int got = Mix_AllocateChannels(wanted);
  if (got <= static_cast<int>(_taken.size())) {
    LogWarning("audio", "cannot add mixer channels; a sound is dropped");
    return -1;
  }
  Mix_ReserveChannels(got);
  int channel = static_cast<int>(_taken.size());
  _taken.resize(static_cast<size_t>(got), false);
  _taken[static_cast<size_t>(channel)] = true;
  return channel;
}

void AudioSystem::ReleaseChannel(int channel) {
  if (!_ok || channel < 0 || channel >= static_cast<int>(_taken.size())) return;
  Mix_HaltChannel(channel);
  _taken[static_cast<size_t>(channel)] = false;
}

int AudioSystem::playingVoices() const { return _ok ? Mix_Playing(-1) : 0; }

// ---- AudioSource ----

void AudioSource::Fields(FieldVisitor& v) {
  v("clip", clip);
  v("volume", volume);
  v("loop", loop);
  v("playOnAwake", playOnAwake);
  v.Op<&AudioSource::Play>("Play");
  v.Op<&AudioSource::Stop>("Stop");
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { ReleaseChannel(); }
void AudioSource::OnDestroy() { ReleaseChannel(); }

// True only while the stored channel was handed out by the system that is current now; once that
// system is replaced, the same number may belong to another source.
bool AudioSource::HoldsChannel() const {
  AudioSystem* sys = AudioSystem::Current();
  return _channel >= 0 && sys && sys->ok() && sys->session() == _session;
}

void AudioSource::ReleaseChannel() {
  if (HoldsChannel()) AudioSystem::Current()->ReleaseChannel(_channel);
  _channel = -1;
}

const AudioChunk* AudioSource::Chunk() {
  // The result is kept even when loading failed, so a missing clip is looked up and logged once
  // until the clip path changes.
  if (!_chunkLoaded || _chunkClip != clip) {
    _chunkClip = clip;
    _chunkLoaded = true;
    _chunk = nullptr;
    if (clip.empty()) {
      LogWarning("audio", "a sound source on \"" + (gameObject() ? gameObject()->name : std::string()) +
                              "\" has no clip");
    } else if (Resources::IsSafePath(clip)) {
      _chunk = Resources::Load<AudioChunk>(clip);
      if (!_chunk) LogWarning("audio", "no sound clip \"" + clip + "\"; it plays silently");
    } else {
      Resources::Load<AudioChunk>(clip);  // logs the refusal
    }
  }
  return _chunk.get();
}

void AudioSource::Play() {
  // Counted before the checks, so silent runs count too.
  _plays++;
  AudioSystem* sys = AudioSystem::Current();
  if (!sys || !sys->ok()) return;
  const AudioChunk* chunk = Chunk();
  if (!chunk) return;
  if (!HoldsChannel()) {
    _channel = sys->AcquireChannel();
    _session = sys->session();
    if (_channel < 0) return;
  }
  // A channel keeps the volume of its last owner, so it is set on each play.
  Mix_Volume(_channel, MixerVolume(volume));
  // On a busy channel this restarts the sound: one voice per source.
  if (Mix_PlayChannel(_channel, chunk->chunk, loop ? -1 : 0) < 0)
    LogWarning("audio", "cannot play \"" + clip + "\": " + Mix_GetError());
}

// Halts the sound but keeps the channel for the next play.
void AudioSource::Stop() {
  if (HoldsChannel()) Mix_HaltChannel(_channel);
}

bool AudioSource::isPlaying() const { return HoldsChannel() && Mix_Playing(_channel) != 0; }

void AudioSource::SetVolume(float v) {
  volume = v;
  if (HoldsChannel()) Mix_Volume(_channel, MixerVolume(volume));
}

}  // namespace eng
