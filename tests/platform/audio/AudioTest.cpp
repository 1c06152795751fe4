/*
 * Checks that sound sources play, stop and set their volume through SDL_mixer, and that they still
 * count plays when there is no device. The fixture selects SDL's dummy driver and writes a
 * one-second clip to a folder of its own before each test body. A test then builds an engine, adds
 * an audio system if it wants one, and loads sources whose clips are found under that folder. The
 * system goes in before the sources because those with playOnAwake start during the load.
 * Throughout, a channel of -1 means that the source holds no voice.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "TestEngine.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"

namespace {

/// 16-bit mono PCM at 22050 Hz: `seconds` of a 440 Hz sine.
void WriteSineWav(const std::filesystem::path& file, double seconds) {
  const uint32_t rate = 22050;
  const auto samples = static_cast<uint32_t>(rate * seconds);
  const uint32_t dataBytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  // WAV numbers are little-endian, so the bytes go out lowest first whatever the host's order:
  // 22050 is 0x5622 and is written as 22 56 00 00.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; i++) out.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; i++) out.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of format chunk and 8 of
  // data header make 36. One second has 44100 data bytes, so 44136 is written.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  // Bytes per second, then bytes per sample frame, then bits per sample. All three must agree with
  // 16-bit mono.
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  // Going through int16_t first keeps the bit pattern of negative samples. The peak of 8000 is
  // about a quarter of full scale.
  for (uint32_t i = 0; i < samples; i++)
    u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string because the setenv below may invalidate the pointer from getenv. It
    // stays empty if the variable was not set, which tells TearDown to unset it again.
    if (const char* d = std::getenv("SDL_AUDIODRIVER")) previousDriver = d;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    root = std::filesystem::temp_directory_path() /
           ("orv-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "Sounds");
    WriteSineWav(root / "Sounds" / "Jump.wav", 1.0);
  }
  void TearDown() override {
    // Some tests change or unset the variable themselves, so restoring it here keeps that from
    // reaching later tests. It runs after a skipped test too.
    if (previousDriver)
      setenv("SDL_AUDIODRIVER", previousDriver->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove_all(root);
  }

  /// A scene holding `count` sources of the jump clip, played from the test's folder.
  std::vector<eng::AudioSource*> LoadSources(TestEngine& t, int count, bool playOnAwake = false) {
    std::vector<eng::AudioSource*> sources;
    t.context().resources().SetRoot(root);
    t.Load([&](eng::Scene& s) {
      for (int i = 0; i < count; i++) {
        auto* a = s.CreateObject("Sound" + std::to_string(i))->AddComponent<eng::AudioSource>();
        // Set by field name inside the load callback, so the values are in place before
        // playOnAwake is acted on. A name or type that the source does not accept fails the test
        // here.
        EXPECT_TRUE(eng::SetField(*a, "clip", std::string("Sounds/Jump")));
        EXPECT_TRUE(eng::SetField(*a, "playOnAwake", playOnAwake));
        sources.push_back(a);
      }
    });
    return sources;
  }

  /// Adds a headless audio system to `t`; null (and the test skipped) when no device opens here.
  eng::AudioSystem* AddAudio(TestEngine& t) {
    auto system = std::make_unique<eng::AudioSystem>(true);
    // Taken before the move, since the engine owns the system afterwards. A system that failed to
    // open stays in the engine even though the caller gets null.
    eng::AudioSystem* raw = system.get();
    t.engine->AddSystem(std::move(system));
    return raw->ok() ? raw : nullptr;
  }

  std::filesystem::path root;
  std::optional<std::string> previousDriver;
};

TEST_F(AudioTest, WithoutAnAudioSystemSourcesCountPlaysSilently) {
  TestEngine t;
  auto sources = LoadSources(t, 1);
  sources[0]->Play();
  sources[0]->Play();
  EXPECT_EQ(sources[0]->playCount(), 2);
  EXPECT_FALSE(sources[0]->isPlaying());
  EXPECT_EQ(sources[0]->channel(), -1);
  sources[0]->Stop();
}

TEST_F(AudioTest, AFailedDeviceLogsOnceAndStaysSilent) {
  // Replaces the fixture's dummy driver with a name SDL does not know, so opening the device
  // fails.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // Created before the system is, so that messages from its construction are captured.
  eng::LogCapture log;
  TestEngine t;
  t.engine->AddSystem(std::make_unique<eng::AudioSystem>(false));
  EXPECT_FALSE(t.engine->system<eng::AudioSystem>()->ok());
  EXPECT_EQ(log.Count("sound is off"), 1);
  auto sources = LoadSources(t, 1);
  sources[0]->Play();
  EXPECT_EQ(sources[0]->playCount(), 1);
  EXPECT_FALSE(sources[0]->isPlaying());
}

TEST_F(AudioTest, HeadlessOpensNoDeviceYetChecksEveryClipItPlays) {
  // With the fixture's driver choice removed, a headless system is expected to open nothing,
  // unlike in the tests that go through AddAudio.
  unsetenv("SDL_AUDIODRIVER");
  // Each temporary stream closes at the end of its statement, so both files are on disk before a
  // source plays them.
  std::ofstream(root / "Sounds" / "Torn.wav", std::ios::binary) << "RIFF\x10\0\0\0WAVEfmt ";
  std::ofstream(root / "Sounds" / "Fake.ogg", std::ios::binary) << "RIFF";
  eng::LogCapture log;
  TestEngine t;
  t.engine->AddSystem(std::make_unique<eng::AudioSystem>(true));
  EXPECT_FALSE(t.engine->system<eng::AudioSystem>()->ok());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no audio device, not even SDL's dummy one";
  EXPECT_EQ(log.Text(), "") << "no device is asked for, so none is missing";
  struct Case {
    const char* clip;
    const char* logged;  // what the log says after two plays (once per source)
  } cases[] = {
      {"Sounds/Jump", ""},
      {"Sounds/NoSuchSound", "no sound clip \"Sounds/NoSuchSound\""},
      {"Sounds/Torn", "cannot decode \"Torn.wav\""},
      {"Sounds/Fake", "cannot decode \"Fake.ogg\""},
  };
  for (const Case& c : cases) {
    auto sources = LoadSources(t, 1);
    sources[0]->clip = c.clip;
    // Cleared after loading, so only what the two plays log is counted. Each case loads a new
    // source, which starts with nothing logged.
    log.Clear();
    sources[0]->Play();
    sources[0]->Play();
    EXPECT_EQ(sources[0]->playCount(), 2) << c.clip;
    EXPECT_FALSE(sources[0]->isPlaying()) << c.clip;
    if (*c.logged) {
      EXPECT_EQ(log.Count(c.logged), 1) << c.clip << ": " << log.Text();
    } else {
      EXPECT_EQ(log.Text(), "") << c.clip;
    }
  }
}

// The process has one mixer device: the first engine's audio system holds it, and another engine's
// sources play through their own engine's system (silent here), never through the first one's.
TEST_F(AudioTest, AnotherEnginesSourcesNeverTakeTheDevicesChannels) {
  TestEngine first;
  eng::AudioSystem* audio = AddAudio(first);
  if (!audio) GTEST_SKIP() << "the dummy audio driver does not open here";
  TestEngine second;
  {
    // The capture lives only for this block and sees just the second system being refused.
    eng::LogCapture log;
    second.engine->AddSystem(std::make_unique<eng::AudioSystem>(true));
    EXPECT_EQ(log.Count("already exists"), 1);
  }
  auto theirs = LoadSources(second, 1);
  theirs[0]->Play();
  EXPECT_EQ(theirs[0]->playCount(), 1);
  EXPECT_EQ(theirs[0]->channel(), -1) << "no channel of the other engine's device";
  EXPECT_EQ(audio->playingVoices(), 0);

  // The refused system must also leave the first engine's device usable.
  auto mine = LoadSources(first, 1);
  mine[0]->Play();
  EXPECT_GE(mine[0]->channel(), 0);
}

TEST_F(AudioTest, PlayingAgainRestartsTheSameVoice) {
  TestEngine t;
  eng::AudioSystem* audio = AddAudio(t);
  if (!audio) GTEST_SKIP() << "the dummy audio driver does not open here";
  auto sources = LoadSources(t, 1);
  eng::AudioSource& jump = *sources[0];
  EXPECT_FALSE(jump.isPlaying());
  jump.Play();
  t.Frames(1);
  jump.Play();
  EXPECT_TRUE(jump.isPlaying());
  EXPECT_EQ(jump.playCount(), 2);
  EXPECT_EQ(audio->playingVoices(), 1) << "one voice per source";
  jump.Stop();
  EXPECT_FALSE(jump.isPlaying());
  EXPECT_EQ(audio->playingVoices(), 0);
}

TEST_F(AudioTest, VolumeAppliesOnPlayAndToThePlayingSound) {
  TestEngine t;
  if (!AddAudio(t)) GTEST_SKIP() << "the dummy audio driver does not open here";
  eng::AudioSource& jump = *LoadSources(t, 1)[0];
  jump.volume = 7;  // out of range: full volume, no more
  jump.Play();
  ASSERT_GE(jump.channel(), 0);
  // A volume of -1 only queries the channel and leaves it unchanged.
  const int full = Mix_Volume(jump.channel(), -1);
  EXPECT_GT(full, 0);
  // Mixed with headroom for the limiter at the end of the mix, which gives it back.
  EXPECT_LE(full, MIX_MAX_VOLUME);
  jump.SetVolume(1);
  EXPECT_EQ(Mix_Volume(jump.channel(), -1), full);
  // On a loudness curve: a quarter of the volume is half the amplitude.
  jump.SetVolume(0.25f);
  // Mixer volumes are whole numbers, so rounding may put the result up to one step off.
  EXPECT_NEAR(Mix_Volume(jump.channel(), -1), full / 2.0, 1.0);
  jump.SetVolume(0);
  EXPECT_EQ(Mix_Volume(jump.channel(), -1), 0);
  jump.volume = 0.5f;
  jump.Play();
  // The same curve applied on Play: the amplitude follows the square root of the volume, so 0.5
  // gives about 0.71 of full.
  EXPECT_NEAR(Mix_Volume(jump.channel(), -1), full * std::sqrt(0.5), 1.0);
}

TEST_F(AudioTest, EverySourceGetsItsOwnChannelBeyondTheInitialCount) {
  TestEngine t;
  eng::AudioSystem* audio = AddAudio(t);
  if (!audio) GTEST_SKIP() << "the dummy audio driver does not open here";
  // Well above the 8 channels SDL_mixer allocates by default.
  auto sources = LoadSources(t, 40, /*playOnAwake=*/true);
  EXPECT_EQ(audio->playingVoices(), 40);
  for (size_t i = 1; i < sources.size(); i++) EXPECT_NE(sources[i]->channel(), sources[i - 1]->channel());
}

TEST_F(AudioTest, DisablingOrDestroyingASourceStopsItAndFreesItsChannel) {
  TestEngine t;
  eng::AudioSystem* audio = AddAudio(t);
  if (!audio) GTEST_SKIP() << "the dummy audio driver does not open here";
  auto sources = LoadSources(t, 2, /*playOnAwake=*/true);
  ASSERT_EQ(audio->playingVoices(), 2);
  // Read now, because deactivating the source resets its channel to -1.
  int freed = sources[0]->channel();
  sources[0]->gameObject()->SetActive(false);
  EXPECT_EQ(audio->playingVoices(), 1);
  EXPECT_EQ(sources[0]->channel(), -1);
  t.scene().Destroy(sources[1]->gameObject());
  // Deactivation is checked at once, but destruction only after a frame has run.
  t.Frames(1);
  EXPECT_EQ(audio->playingVoices(), 0);

  sources[0]->gameObject()->SetActive(true);
  sources[0]->Play();
  EXPECT_TRUE(sources[0]->isPlaying());
  // Both channels are free by now, and the source is expected to get its earlier one back.
  EXPECT_EQ(sources[0]->channel(), freed) << "a freed channel is handed out again";
}

TEST_F(AudioTest, AMissingClipPlaysSilentlyAndLogsOnce) {
  TestEngine t;
  // Runs with or without a device instead of skipping, since the play count must be right either
  // way. Only the log check depends on a device.
  bool device = AddAudio(t) != nullptr;
  eng::LogCapture log;
  auto sources = LoadSources(t, 1);
  sources[0]->clip = "Sounds/Missing";
  sources[0]->Play();
  sources[0]->Play();
  EXPECT_EQ(sources[0]->playCount(), 2);
  EXPECT_FALSE(sources[0]->isPlaying());
  if (device) {
    EXPECT_EQ(log.Count("Sounds/Missing"), 1);
  }
  // A corrected clip plays: the failed load is not remembered for the new path.
  sources[0]->clip = "Sounds/Jump";
  sources[0]->Play();
  EXPECT_EQ(sources[0]->isPlaying(), device);
}

}  // namespace
