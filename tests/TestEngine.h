#pragma once
// A headless engine for tests: the engine statics put back as a fresh process has them, outside
// services that stay inside the test (an in-memory store, an opener that only records, an
// advertising service the test answers for), a seeded random source, a scene built by the test,
// and fixed 1/60 s frames.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Advertising.h"
#include "platform/core/AppServices.h"
#include "platform/core/Engine.h"
#include "platform/core/GameService.h"
#include "platform/core/Random.h"
#include "platform/core/Services.h"
#include "platform/core/ShareSheet.h"
#include "platform/core/Time.h"
#include "platform/core/UrlOpener.h"
#include "platform/store/Store.h"

/// Records the addresses it is asked to open and never opens one.
class RecordingUrlOpener final : public eng::UrlOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return answer;
  }
  std::vector<std::string> opened;
  /// What Open answers.
  bool answer = true;
};

/// An advertising service the test answers for: loads fill at once, never, or when the test says,
/// and a shown advertisement ends only when the test ends it (watched to the end or closed early),
/// on the test's thread or any other it picks.
class FakeAdvertising final : public eng::Advertising {
 public:
  enum class Fill { AtOnce, Never, WhenTold };

  class Ad final : public eng::RewardedAd {
   public:
    explicit Ad(FakeAdvertising& service) : _service(service) { _service._ads.push_back(this); }
    ~Ad() override { std::erase(_service._ads, this); }
    void Load(const eng::AdRequest&) override {
      if (_loaded || _loading || _service.fill == FakeAdvertising::Fill::Never) return;
      _service.loads++;
      _loading = true;
      if (_service.fill == FakeAdvertising::Fill::AtOnce) Complete();
    }
    bool IsLoaded() const override { return _loaded; }
    void Show() override {
      if (!_loaded) return;
      _service.shows++;
      _loaded = false;
      _showing = true;
    }
    void OnUserEarnedReward(std::function<void(const eng::AdReward&)> listener) override { _reward = std::move(listener); }

    void Complete() {
      if (!_loading) return;
      _loading = false;
      _loaded = true;
    }
    bool showing() const { return _showing; }
    /// Ends the shown advertisement; the reward notice only when it was watched to the end.
    void End(bool watched) {
      if (!_showing) return;
      _showing = false;
      if (watched && _reward) _reward(eng::AdReward{"Continue", 1});
    }

   private:
    FakeAdvertising& _service;
    std::function<void(const eng::AdReward&)> _reward;
    bool _loading = false, _loaded = false, _showing = false;
  };

  void Initialize(std::function<void()> onInitialized) override {
    initialized++;
    if (onInitialized) onInitialized();
  }
  std::unique_ptr<eng::RewardedAd> CreateRewardedAd(std::string_view adUnitId) override {
    unitIds.emplace_back(adUnitId);
    return std::make_unique<Ad>(*this);
  }

  /// Completes the loads asked for so far (Fill::WhenTold).
  void FillNow() {
    for (Ad* ad : _ads) ad->Complete();
  }
  /// The advertisement being shown, or null.
  Ad* shown() const {
    for (Ad* ad : _ads)
      if (ad->showing()) return ad;
    return nullptr;
  }
  /// Handles alive now.
  size_t ads() const { return _ads.size(); }

  Fill fill = Fill::AtOnce;
  int initialized = 0;
  /// Loads started (asking while one is loading or loaded starts none).
  int loads = 0;
  int shows = 0;
  std::vector<std::string> unitIds;

 private:
  std::vector<Ad*> _ads;
};

/// A game service the test answers for: sign-ins complete with the statuses the test lines up
/// (0 when it runs out), at once or when the test says; reports are recorded.
class FakeGameService final : public eng::GameService {
 public:
  bool IsAuthenticated() const override { return signedIn; }
  void Initialize(const eng::GameServiceConfig& config) override {
    initialized++;
    savedGames = config.savedGames;
  }
  void Activate() override { activated++; }
  void Authenticate(eng::SignInPrompt prompt, std::function<void(int)> done) override {
    attempts++;
    lastPrompt = prompt;
    _pending = std::move(done);
    if (answerAtOnce) Answer();
  }
  void ReportProgress(std::string_view id, double percent, std::function<void(bool)> done) override {
    reports.push_back(std::string(id) + ":" + std::to_string(static_cast<int>(percent)));
    if (done) done(true);
  }
  void ShowAchievementsUI() override { shown++; }

  /// Completes the sign-in asked for last with the next status lined up.
  void Answer() {
    if (!_pending) return;
    int status = 0;
    if (!statuses.empty()) {
      status = statuses.front();
      statuses.erase(statuses.begin());
    }
    if (status == 0) signedIn = true;
    auto done = std::move(_pending);
    _pending = nullptr;
    done(status);
  }

  bool signedIn = false;
  bool answerAtOnce = true;
  std::vector<int> statuses;  // the sign-ins' answers, in order; 0 once they run out
  int attempts = 0, initialized = 0, activated = 0, shown = 0;
  bool savedGames = false;
  eng::SignInPrompt lastPrompt = eng::SignInPrompt::Never;
  std::vector<std::string> reports;  // "id:percent"

 private:
  std::function<void(int)> _pending;
};

/// An app-services kit whose check completes with `status`, at once.
class FakeAppServices final : public eng::AppServices {
 public:
  void CheckAndFixDependencies(std::function<void(int)> done) override {
    checks++;
    if (done) done(status);
  }
  eng::AppHandle DefaultApp() override { return status == 0 ? eng::AppHandle{"test"} : eng::AppHandle{}; }
  int status = 0;
  int checks = 0;
};

/// A share sheet that records what it is handed; `installed` lists the apps it says are there.
class FakeShareSheet final : public eng::ShareSheet {
 public:
  void Share(const eng::SharePayload& payload) override { shared.push_back(payload); }
  bool IsAppInstalled(std::string_view packageId) const override {
    return std::find(installed.begin(), installed.end(), packageId) != installed.end();
  }
  std::vector<eng::SharePayload> shared;
  std::vector<std::string> installed;
};

/// A folder of this test process's own under the system's temporary folder, made at first use and
/// removed with all in it when the process ends, whether its tests passed or failed.
inline const std::filesystem::path& ProcessTempDir() {
  struct Folder {
    std::filesystem::path path;
    ~Folder() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder = [] {
    std::error_code ec;
    std::string name = (std::filesystem::temp_directory_path(ec) / "orvanta-test-XXXXXX").string();
    Folder f;
    if (mkdtemp(name.data())) f.path = name;
    return f;
  }();
  return folder.path;
}

class TestEngine {
 public:
  explicit TestEngine(uint64_t firstSeed = 1) : seed(firstSeed) {
    char folder[] = "/tmp/orvanta-test-cache-XXXXXX";
    if (mkdtemp(folder)) cacheDir = folder;
    store.OpenInMemory();
    engine = std::make_unique<eng::Engine>(services());
    engine->context().random().InitState(seed);
  }
  ~TestEngine() {
    engine.reset();
    std::error_code ec;
    if (!cacheDir.empty()) std::filesystem::remove_all(cacheDir, ec);
  }
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  /// The table the engine runs on: the test's own store, opener, advertising, game service,
  /// app-services kit and share sheet.
  eng::Services services() {
    eng::Services s;
    s.UseStore(store);
    s.urlOpener = &opener;
    s.advertising = &ads;
    s.gameService = &gameService;
    s.appServices = &appServices;
    s.shareSheet = &shareSheet;
    s.cacheDir = cacheDir;
    return s;
  }

  /// Builds a scene named `name` with `builder` (hooks run after the whole scene is built).
  eng::Scene& Load(const std::function<void(eng::Scene&)>& builder, std::string name = "Test") {
    return engine->LoadSceneNow(std::move(name), builder);
  }
  eng::Scene& scene() { return *engine->activeScene(); }
  void Frames(int n) { engine->Frames(n); }
  /// The engine's clock, input state, random source, screen and frame events.
  eng::Context& context() { return engine->context(); }
  /// Puts an engine on `table` in place of the one there (a test that swaps one of its services),
  /// its random source seeded as the first one's was.
  void ReplaceEngine(const eng::Services& table) {
    auto next = std::make_unique<eng::Engine>(table);
    next->context().random().InitState(seed);
    engine = std::move(next);
  }

  eng::Store store;
  RecordingUrlOpener opener;
  FakeAdvertising ads;
  FakeGameService gameService;
  FakeAppServices appServices;
  FakeShareSheet shareSheet;
  /// A temporary cache folder of the test's own, removed with it.
  std::string cacheDir;
  /// What the engine's random source was seeded with.
  uint64_t seed;
  std::unique_ptr<eng::Engine> engine;
};
