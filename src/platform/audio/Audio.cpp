#include "platform/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <span>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace eng {
namespace {

// The SDL_mixer functions the engine calls. Where ORVANTA_MIXER_LIBRARY names the library, it is
// loaded when the first device opens rather than at start-up: its decoders bring in some forty
// other libraries, whose loading alone took longer than the whole rest of a one-frame headless run,
// and a headless run opens no device.
#define ORV_MIXER_FUNCTIONS(X) \
  X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(ReserveChannels) X(HaltChannel) \
  X(Playing) X(Volume) X(LoadWAV_RW) X(FreeChunk) X(PlayChannelTimed) X(SetPostMix) X(QuerySpec)

struct MixerLibrary {
#define ORV_MIXER_FIELD(name) decltype(&Mix_##name) name = nullptr;
  ORV_MIXER_FUNCTIONS(ORV_MIXER_FIELD)
#undef ORV_MIXER_FIELD
};

// The library, loaded on the first call; null with `why` filled when it cannot be had.
const MixerLibrary* LoadMixer(std::string& why) {
  // Loaded once for the process: a mixer closed and opened again reuses it.
  struct Loaded {
    MixerLibrary library;
    std::string failure;
    bool tried = false;
  };
  static Loaded loaded;
  if (!loaded.tried) {
    loaded.tried = true;
    MixerLibrary& library = loaded.library;
    std::string& failure = loaded.failure;
#ifdef ORVANTA_MIXER_LIBRARY
    void* handle = SDL_LoadObject(ORVANTA_MIXER_LIBRARY);
    if (!handle) failure = SDL_GetError();
#define ORV_MIXER_LOAD(name)                                                                  \
  if (handle && failure.empty()) {                                                            \
    library.name = reinterpret_cast<decltype(&Mix_##name)>(SDL_LoadFunction(handle, "Mix_" #name)); \
    if (!library.name) failure = SDL_GetError();                                              \
  }
    ORV_MIXER_FUNCTIONS(ORV_MIXER_LOAD)
#undef ORV_MIXER_LOAD
#else
#define ORV_MIXER_LINK(name) library.name = &Mix_##name;
    ORV_MIXER_FUNCTIONS(ORV_MIXER_LINK)
#undef ORV_MIXER_LINK
#endif
  }
  why = loaded.failure;
  return loaded.failure.empty() ? &loaded.library : nullptr;
}

// Every call below an open device goes through the library, which is there by then (a chunk is
// only ever decoded by an open device).
const MixerLibrary& Mix() {
  std::string why;
  return *LoadMixer(why);
}

}  // namespace

struct AudioChunk {
  Mix_Chunk* chunk = nullptr;
  AudioChunk() = default;
  AudioChunk(const AudioChunk&) = delete;
  AudioChunk& operator=(const AudioChunk&) = delete;
  // Safe after the device closed too: freeing only stops channels that still hold the chunk.
  ~AudioChunk() {
    if (chunk) Mix().FreeChunk(chunk);
  }

  static std::span<const char* const> Extensions() {
    static constexpr const char* kExtensions[] = {".ogg", ".wav"};
    return kExtensions;
  }
  static std::shared_ptr<AudioChunk> LoadFile(const std::filesystem::path& file) {
    Mix_Chunk* c = Mix().LoadWAV_RW(SDL_RWFromFile(file.string().c_str(), "rb"), 1);
    if (!c) {
      LogWarning("audio", "cannot decode \"" + file.filename().string() + "\": " + Mix_GetError());
      return nullptr;
    }
    auto result = std::make_shared<AudioChunk>();
    result->chunk = c;
    return result;
  }
};

/// What can be known of a clip without an audio device, for the same log lines as with one: a
/// WAV is decoded by SDL itself (the mixer decodes only for an open device), an OGG is checked
/// by its signature.
struct AudioClipCheck {
  static std::span<const char* const> Extensions() { return AudioChunk::Extensions(); }
  static std::shared_ptr<AudioClipCheck> LoadFile(const std::filesystem::path& file) {
    std::string why;
    if (file.extension() == ".wav") {
      SDL_AudioSpec format;
      Uint8* samples = nullptr;
      Uint32 length = 0;
      if (SDL_LoadWAV(file.string().c_str(), &format, &samples, &length))
        SDL_FreeWAV(samples);
      else
        why = SDL_GetError();
    } else {
      char signature[4] = {};
      std::ifstream(file, std::ios::binary).read(signature, sizeof signature);
      if (std::string_view(signature, sizeof signature) != "OggS") why = "not an Ogg file";
    }
    if (!why.empty()) {
      LogWarning("audio", "cannot decode \"" + file.filename().string() + "\": " + why);
      return nullptr;
    }
    return std::make_shared<AudioClipCheck>();
  }
};

namespace {

// SDL_mixer has one device for the process: the system that holds it (engines on threads of
// their own may ask at once), and a count of the times it was opened (a channel from an earlier
// session must never pass as current).
struct MixerDevice {
  std::atomic<AudioSystem*> holder{nullptr};
  std::atomic<uint32_t> sessions{0};
};
MixerDevice gDevice;
constexpr int kInitialChannels = 32;

void LimitMix(void* limiter, Uint8* stream, int bytes) {
  static_cast<Limiter*>(limiter)->Process(reinterpret_cast<int16_t*>(stream),
                                          static_cast<size_t>(bytes) / (2 * sizeof(int16_t)), 2);
}

int MixerVolume(float volume, float headroom) {
  if (!(volume > 0)) return 0;  // also NaN
  // Heard on a loudness curve: a quarter of the volume is half the amplitude (-6 dB), so the low
  // end of a volume slider is not all near silence.
  const float amplitude = std::sqrt(std::min(volume, 1.0f));
  return std::max(1, static_cast<int>(std::lround(amplitude * headroom * MIX_MAX_VOLUME)));
}

}  // namespace

// ---- AudioSystem ----

AudioSystem::AudioSystem(bool headless) {
  // Headless runs are silent without a device unless the environment names a driver itself
  // (SDL_AUDIODRIVER=disk writes the mix to a file, which is how the sound is checked headless).
  // Even SDL's dummy device would cost a mixing thread, whose sleep every exit then waits out.
  const char* named = std::getenv("SDL_AUDIODRIVER");
  if (headless && !(named && *named)) return;
  AudioSystem* none = nullptr;
  if (!gDevice.holder.compare_exchange_strong(none, this)) {
    LogError("audio", "an audio system already exists; this one stays silent");
    return;
  }

  std::string why;
  if (!LoadMixer(why)) {
    LogWarning("audio", "no sound mixer, sound is off: " + why);
    return;
  }
  _audioInit = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!_audioInit) {
    LogWarning("audio", std::string("no audio device, sound is off: ") + SDL_GetError());
    return;
  }
  _mixInit = (Mix().Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0;
  if (!_mixInit) {
    LogWarning("audio", std::string("no OGG decoder, sound is off: ") + Mix_GetError());
    return;
  }
  _opened = Mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  if (!_opened) {
    LogWarning("audio", std::string("cannot open the audio device, sound is off: ") + Mix_GetError());
    return;
  }
  // The limiter works on the device's own samples: 16-bit stereo, as asked for above.
  int rate = 0, outChannels = 0;
  Uint16 format = 0;
  _headroom = 1;
  if (Mix().QuerySpec(&rate, &format, &outChannels) && format == AUDIO_S16SYS && outChannels == 2) {
    Limiter::Settings limit;
    limit.sampleRate = rate;
    limit.makeup = 4;
    _limiter = Limiter(limit);
    _headroom = 1 / limit.makeup;
    Mix().SetPostMix(LimitMix, &_limiter);
  }
  int channels = Mix().AllocateChannels(kInitialChannels);
  // Every channel belongs to a source; nothing may pick one as "any free channel".
  Mix().ReserveChannels(channels);
  _taken.assign(static_cast<size_t>(channels), false);
  _session = ++gDevice.sessions;
  _ok = true;
}

AudioSystem::~AudioSystem() {
  if (_opened) {
    Mix().HaltChannel(-1);
    Mix().SetPostMix(nullptr, nullptr);
    Mix().CloseAudio();
  }
  if (_mixInit) Mix().Quit();
  if (_audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  AudioSystem* self = this;
  gDevice.holder.compare_exchange_strong(self, nullptr);
}

int AudioSystem::AcquireChannel() {
  if (!_ok) return -1;
  for (size_t i = 0; i < _taken.size(); i++)
    if (!_taken[i]) {
      _taken[i] = true;
      return static_cast<int>(i);
    }
  int wanted = static_cast<int>(std::max<size_t>(_taken.size() * 2, kInitialChannels));
  int got = Mix().AllocateChannels(wanted);
  if (got <= static_cast<int>(_taken.size())) {
    LogWarning("audio", "cannot add mixer channels; a sound is dropped");
    return -1;
  }
  Mix().ReserveChannels(got);
  int channel = static_cast<int>(_taken.size());
  _taken.resize(static_cast<size_t>(got), false);
  _taken[static_cast<size_t>(channel)] = true;
  return channel;
}

void AudioSystem::ReleaseChannel(int channel) {
  if (!_ok || channel < 0 || channel >= static_cast<int>(_taken.size())) return;
  Mix().HaltChannel(channel);
  _taken[static_cast<size_t>(channel)] = false;
}

int AudioSystem::playingVoices() const { return _ok ? Mix().Playing(-1) : 0; }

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

AudioSystem* AudioSource::System() const {
  return gameObject() && gameObject()->scene() ? engine().system<AudioSystem>() : nullptr;
}

bool AudioSource::HoldsChannel() const {
  AudioSystem* sys = System();
  return _channel >= 0 && sys && sys->ok() && sys->session() == _session;
}

void AudioSource::ReleaseChannel() {
  if (HoldsChannel()) System()->ReleaseChannel(_channel);
  _channel = -1;
}

const AudioChunk* AudioSource::Chunk(bool device) {
  if (_chunkLoaded && _chunkClip == clip && (_chunkDecoded || !device)) return _chunk.get();
  _chunkClip = clip;
  _chunkLoaded = true;
  _chunkDecoded = device;
  _chunk = nullptr;
  if (clip.empty()) {
    LogWarning("audio", "a sound source on \"" + (gameObject() ? gameObject()->name : std::string()) +
                            "\" has no clip");
  } else if (!Resources::IsSafePath(clip)) {
    context().resources().Load<AudioChunk>(clip);  // logs the refusal
  } else {
    Resources& resources = context().resources();
    if (device) _chunk = resources.Load<AudioChunk>(clip);
    const bool found = device ? _chunk != nullptr : resources.Load<AudioClipCheck>(clip) != nullptr;
    if (!found) LogWarning("audio", "no sound clip \"" + clip + "\"; it plays silently");
  }
  return _chunk.get();
}

void AudioSource::Play() {
  _plays++;
  AudioSystem* sys = System();
  if (!sys) return;
  const AudioChunk* chunk = Chunk(sys->ok());
  if (!chunk) return;
  if (!HoldsChannel()) {
    _channel = sys->AcquireChannel();
    _session = sys->session();
    if (_channel < 0) return;
  }
  Mix().Volume(_channel, MixerVolume(volume, sys->headroom()));
  // On a busy channel this restarts the sound: one voice per source.
  if (Mix().PlayChannelTimed(_channel, chunk->chunk, loop ? -1 : 0, -1) < 0)
    LogWarning("audio", "cannot play \"" + clip + "\": " + Mix_GetError());
}

void AudioSource::Stop() {
  if (HoldsChannel()) Mix().HaltChannel(_channel);
}

bool AudioSource::isPlaying() const { return HoldsChannel() && Mix().Playing(_channel) != 0; }

void AudioSource::SetVolume(float v) {
  volume = v;
  if (HoldsChannel()) Mix().Volume(_channel, MixerVolume(volume, System()->headroom()));
}

}  // namespace eng
