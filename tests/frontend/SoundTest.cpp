// The scene's sounds: every name the game raises reaches its own source, at the stored volume, one
// voice per name; a missing clip or a missing device costs one log line and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/GameFixture.h"
#include "content/Sounds.h"
#include "core/Contract.h"
#include "core/Player.h"
#include "frontend/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/store/Store.h"

namespace {

using eng::AudioSource;
using eng::GameObject;

/// Sets SDL_AUDIODRIVER for one test and puts the caller's value back.
class AudioDriver {
 public:
  // The old value is copied into a string because setenv may invalidate the pointer that getenv
  // returned.
  explicit AudioDriver(const char* driver) {
    if (const char* d = std::getenv("SDL_AUDIODRIVER")) _previous = d;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  // A variable that was not set before is removed again, not left behind as an empty string.
  ~AudioDriver() {
    if (_previous)
      setenv("SDL_AUDIODRIVER", _previous->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

 private:
  // Empty when the variable was not set, which differs from being set to an empty string.
  std::optional<std::string> _previous;
};

struct Sounds : ::testing::Test {
  GameWorld w;
  GameObject* sounds = nullptr;

  /// The scene's sounds, the character at `start` and whatever `extra` adds.
  GameObject* Build(const std::function<void(eng::Scene&, content::RunTemplates&)>& extra = {}) {
    GameObject* character = nullptr;
    w.Build([&](eng::Scene& s, content::RunTemplates& t) {
      sounds = content::AddSoundManager(s);
      if (extra) extra(s, t);
      // Starts 1.5 above the origin, where the bounce test puts a platform through `extra` for the
      // character to fall on.
      character = content::BuildCharacter(s, t, {0, 1.5f, 0});
    });
    return character;
  }
  /// Opens a headless audio device on the dummy driver; null when none opens here.
  eng::AudioSystem* AddAudio() {
    // The driver name is in force only until this function returns, so the device has to be opened
    // within it. The tests call this before Build(), so the system is in place when the scene's
    // sources start.
    AudioDriver dummy("dummy");
    auto system = std::make_unique<eng::AudioSystem>(true);
    // Taken before the unique_ptr is moved into the engine, which owns the system from then on. A
    // system whose device failed stays added too; the null result just tells the test.
    eng::AudioSystem* raw = system.get();
    w.t.engine->AddSystem(std::move(system));
    return raw->ok() ? raw : nullptr;
  }
  // Gives null when the manager has no child of that name, which the first test asserts against
  // before using the source.
  AudioSource* Source(std::string_view name) {
    eng::Transform* child = sounds->transform()->Find(name);
    return child ? child->gameObject()->GetComponent<AudioSource>() : nullptr;
  }
  AudioSource* Music() { return sounds->GetComponent<AudioSource>(); }
  SoundManager* Manager() { return sounds->GetComponent<SoundManager>(); }
};

TEST_F(Sounds, EveryNameTheGameRaisesPlaysItsOwnSourceAndNoOther) {
  Build();
  w.Frames(1);
  // The music takes index 0, so the sound at sounds::All[i] is counted at i + 1.
  std::vector<AudioSource*> all{Music()};
  for (std::string_view name : sounds::All) {
    ASSERT_NE(Source(name), nullptr) << name;
    EXPECT_EQ(Source(name)->clip, paths::SoundClip(name));
    all.push_back(Source(name));
  }
  auto counts = [&] {
    std::vector<int> c;
    for (AudioSource* a : all) c.push_back(a->playCount());
    return c;
  };
  // The full list of counts is compared after each name, so a sound that also set off a neighbour
  // or the music would show. No audio system is added here: playCount() rises with the request,
  // whether or not anything is heard.
  for (size_t i = 0; i < sounds::All.size(); i++) {
    std::vector<int> expected = counts();
    expected[i + 1]++;
    w.bus().SendPlaySound(sounds::All[i]);
    EXPECT_EQ(counts(), expected) << "raising " << sounds::All[i];
  }
  // Names match exactly, and the music is not a named sound.
  const std::vector<int> before = counts();
  // A different case, a trailing space, the music and an empty name: none may raise a count.
  for (const char* name : {"greenplatform", "GreenPlatform ", "Music", ""}) w.bus().SendPlaySound(name);
  EXPECT_EQ(counts(), before);
}

TEST_F(Sounds, OnAFirstStartEverySourcePlaysAtTheDefaultVolume) {
  Build();
  w.Frames(1);
  EXPECT_FALSE(w.t.store.HasKey(keys::Volume));
  EXPECT_FLOAT_EQ(Manager()->volume(), 0.2f);
  EXPECT_FLOAT_EQ(Music()->volume, 0.2f);
  for (std::string_view name : sounds::All) EXPECT_FLOAT_EQ(Source(name)->volume, 0.2f) << name;
  EXPECT_EQ(Music()->playCount(), 1);
  EXPECT_TRUE(Music()->loop);
}

TEST_F(Sounds, TwoQuickBouncesRestartOneVoice) {
  eng::AudioSystem* audio = AddAudio();
  if (!audio) GTEST_SKIP() << "the dummy audio driver does not open here";
  Build();
  w.Frames(1);
  AudioSource* green = Source(tags::GreenPlatform);
  w.bus().SendPlaySound(tags::GreenPlatform);
  // The channel of the first bounce is kept; the second must be heard on the same one.
  const int channel = green->channel();
  w.Frames(2);
  w.bus().SendPlaySound(tags::GreenPlatform);
  EXPECT_EQ(green->playCount(), 2);
  EXPECT_TRUE(green->isPlaying());
  EXPECT_EQ(green->channel(), channel);
  // A second voice for the same name would make this 3.
  EXPECT_EQ(audio->playingVoices(), 2) << "the music and one voice of the bounce";
}

TEST_F(Sounds, ABounceWithJumpBootsSoundsTheBootsAndThenThePlatform) {
  eng::AudioSystem* audio = AddAudio();
  // `audio` may be null here without a skip, as the order of events and the play counts do not
  // need a device; only the last block does.
  GameObject* character = Build([](eng::Scene& s, content::RunTemplates& t) { content::PlaceCopy(s, t.standard, {0, 0, 0}); });
  auto* player = character->GetComponent<Player>();
  GameObject* boots = w.scene().Instantiate(*w.templates.jumpBoots, {4, 4, 0});
  // The boots lie at (4, 4), off the character's fall, and are handed over by calling the trigger
  // handler directly.
  player->OnTriggerEnter2D(*boots->GetComponent<eng::Collider2D>());
  // Cleared after the pickup, so that the list compared below holds just the sounds raised from
  // here on.
  w.events.Clear();
  w.RunUntil([&] { return w.events.Count("Sound:GreenPlatform") > 0; }, 240);
  EXPECT_EQ(w.events.With("Sound:"), (std::vector<std::string>{"Sound:Boots", "Sound:GreenPlatform"}));
  AudioSource* bootsSound = Source(sounds::Boots);
  AudioSource* green = Source(tags::GreenPlatform);
  EXPECT_EQ(bootsSound->playCount(), 1);
  EXPECT_EQ(green->playCount(), 1);
  if (audio) {
    EXPECT_TRUE(bootsSound->isPlaying() && green->isPlaying()) << "two sources: both are heard";
    EXPECT_NE(bootsSound->channel(), green->channel());
  }
}

TEST_F(Sounds, AMissingClipPlaysNothingWithOneLogLineAndTheOthersStillPlay) {
  eng::AudioSystem* audio = AddAudio();
  if (!audio) GTEST_SKIP() << "the dummy audio driver does not open here";
  Build();
  Source(sounds::Pick)->clip = "Sounds/NoSuchSound";
  w.Frames(1);
  // Capturing starts after the first frame, so lines logged while the scene starts are not
  // counted.
  eng::LogCapture log;
  for (int i = 0; i < 3; i++) {
    w.bus().SendPlaySound(sounds::Pick);
    w.bus().SendPlaySound(sounds::Jet);
    w.Frames(1);
  }
  EXPECT_EQ(log.Count("NoSuchSound"), 1) << log.Text();
  // Counting line breaks takes in every line, so this also shows that the Jet sound and the music
  // logged nothing.
  EXPECT_EQ(log.Count("\n"), 1) << "one line, however often it is asked for";
  EXPECT_FALSE(Source(sounds::Pick)->isPlaying());
  EXPECT_TRUE(Source(sounds::Jet)->isPlaying());
  EXPECT_TRUE(Music()->isPlaying());
}

TEST(SoundsWithoutADevice, TheRunGoesOnSilent) {
  // Lives to the end of the test, unlike the one in AddAudio().
  AudioDriver none("no-such-driver");
  GameWorld w;
  // Has to exist before the audio system is made, since the "sound is off" line is expected as
  // soon as the system is added.
  eng::LogCapture log;
  w.t.engine->AddSystem(std::make_unique<eng::AudioSystem>(true));
  EXPECT_EQ(log.Count("sound is off"), 1);
  GameObject* sounds = nullptr;
  w.Build([&](eng::Scene& s, content::RunTemplates& t) {
    sounds = content::AddSoundManager(s);
    content::PlaceCopy(s, t.standard, {0, 0, 0});
    content::BuildCharacter(s, t, {0, 1.5f, 0});
  });
  w.RunUntil([&] { return w.events.Count("Sound:GreenPlatform") > 0; }, 240);
  AudioSource* green = sounds->transform()->Find(tags::GreenPlatform)->gameObject()->GetComponent<AudioSource>();
  // The request is still counted although no voice starts, which is why playCount() is 1 while
  // isPlaying() is false.
  EXPECT_EQ(green->playCount(), 1);
  EXPECT_FALSE(green->isPlaying());
  EXPECT_EQ(log.Count("\n"), 1) << "nothing but that line: " << log.Text();
}

}  // namespace
