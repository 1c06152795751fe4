#include "app/LocalServices.h"

#include <filesystem>

#if !defined(__EMSCRIPTEN__)
#include "backends/online/RunQueue.h"
#endif
#include "content/Art.h"
#include "content/Progression.h"
#include "core/Contract.h"
#include "frontend/CVSParser.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/OwnFiles.h"
#include "progression/Achievements.h"
#include "progression/GameServiceAchievements.h"
#include "progression/StoredKeyRules.h"

namespace {

/// The achievement's line on the game service's screen: its description in the player's language.
std::string AchievementLine(CVSParser& table, const std::string& id, int language) {
  for (size_t i = 0; i < Achievements::kTable.size(); i++)
    if (GameServiceAchievements::ServiceId(static_cast<int>(i)) == id) {
      std::string text = table.GetTextFromId(content::AchievementDescriptionId(i), language);
      // The cards' descriptions lead into a count; here there is none.
      while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
      return text.empty() ? std::string(Achievements::kTable[i].name) : text;
    }
  return id;
}

}  // namespace

bool LocalServices::Open(const std::string& dataDir, const std::string& cacheDir, const std::string& ads,
                         const std::string& gameService, eng::StoreOptions storeOptions) {
  Build((std::filesystem::path(dataDir) / kReportFile).string(), cacheDir, ads, gameService);
  // The game's rule for each key: numbers found in another form, and what a session could not
  // save, are merged as the game itself writes them.
  storeOptions.rules = &StoredKeyRule;
  // The score keys change on most frames of a run: what is written goes to the file at most once
  // a second, and at once at a death, a new best, a pause, focus loss, a scene load and exit.
  storeOptions.writerInterval = kSaveSeconds;
  return _store.Open(dataDir, std::move(storeOptions));
}

void LocalServices::OpenForPlayback(const std::string& ads, const std::string& gameService) {
  Build(std::string(), std::string(), ads, gameService);
  _store.OpenInMemory();
}

void LocalServices::Build(const std::string& reportFile, const std::string& cacheDir, const std::string& ads,
                          const std::string& gameService) {
  eng::LocalAdOptions options;
  options.fill = ads == "nofill" ? eng::AdFill::NoFill : ads == "slow" ? eng::AdFill::Slow : eng::AdFill::Fill;
  options.look.card = paths::ui::AdCard;
  options.look.closeButton = paths::ui::ButtonRound;
  options.look.closeIcon = paths::ui::IconClose;
  options.look.ink = content::palette::Cream;
  options.look.shade = content::palette::Ink;
  options.look.accent = content::palette::Sun;
  // The card speaks the player's language, as chosen when it comes up.
  options.look.texts = [this] {
    const int language = _store.Get(keys::LangId);
    eng::AdCardTexts texts;
    texts.title = _texts.GetTextFromId("ID_AD_TITLE", language);
    texts.countdown = _texts.GetTextFromId("ID_AD_COUNTDOWN", language);
    return texts;
  };
  _ads = std::make_unique<eng::LocalAdvertising>(std::move(options));

  eng::LocalGameServiceOptions games;
  games.answer = gameService == "fail"   ? eng::SignInAnswer::Fail
                 : gameService == "slow" ? eng::SignInAnswer::Slow
                                         : eng::SignInAnswer::Ok;
  games.reportFile = reportFile;
  games.look.card = paths::ui::PanelTall;
  games.look.closeButton = paths::ui::ButtonRoundRed;
  games.look.closeIcon = paths::ui::IconClose;
  games.look.tick = paths::ui::CrystalIcon;
  games.look.ink = content::palette::Ink;
  games.look.shade = content::palette::Abyss;
  games.look.paper = content::palette::Cream;
  games.look.tickTint = content::palette::Mint;
  games.look.texts = [this] { return ServiceTexts(); };
  _games = std::make_unique<eng::LocalGameService>(std::move(games));
  _app = std::make_unique<eng::LocalAppServices>("Orvanta", std::vector<std::string>{std::string(paths::Localization)});

  eng::LocalShareOptions share;
  share.card = paths::ui::Panel;
  share.ink = content::palette::Ink;
  share.paper = content::palette::Cream;
  share.texts = [this] { return _texts.GetTextFromId("ID_SHARE_NOTICE", _store.Get(keys::LangId)); };
  _share = std::make_unique<eng::LocalShareSheet>(std::move(share));
  _cacheDir = cacheDir;
}

eng::GameServiceTexts LocalServices::ServiceTexts() {
  const int language = _store.Get(keys::LangId);
  eng::GameServiceTexts texts;
  texts.title = _texts.GetTextFromId("ID_SERVICE_ACHIEVEMENTS", language);
  texts.empty = _texts.GetTextFromId("ID_SERVICE_NONE", language);
  texts.name = [this, language](const std::string& id) { return AchievementLine(_texts, id, language); };
  return texts;
}

void LocalServices::ConnectTo(const std::string& server, const std::string& dataDir) {
#if defined(__EMSCRIPTEN__)
  (void)server;
  (void)dataDir;
#else
  eng::OnlineGameServiceOptions online;
  online.server = server;
  online.accountFile = (std::filesystem::path(dataDir) / kAccountFile).string();
  online.queueFile = (std::filesystem::path(dataDir) / kQueueFile).string();
  online.idPrefix = GameServiceAchievements::ServiceIdPrefix();
  online.fallback = _games.get();
  if (_games) online.look = _games->options().look;  // the same screen as the local service's
  // The progress saved on the server, merged by the same rules as the store's.
  online.store = &_store;
  online.rules = &StoredKeyRule;
  online.saveFile = (std::filesystem::path(dataDir) / kSaveFile).string();
  online.runFolder = (std::filesystem::path(dataDir) / kRunFolder).string();
  _online = std::make_unique<eng::OnlineGameService>(std::move(online));
#endif
}

std::function<std::string()> LocalServices::RunQueuePaths(const std::string& dataDir) const {
#if defined(__EMSCRIPTEN__)
  (void)dataDir;
  return {};
#else
  if (!_online) return {};
  const std::string folder = (std::filesystem::path(dataDir) / kRunFolder).string();
  // Called on the game thread only, as each run ends.
  return [folder, made = 0ull]() mutable {
    // The folder is the game's own: a link in its place is replaced, never written through.
    if (std::string why; !eng::MakeOwnFolder(folder, &why)) eng::LogWarning("online", why);
    return (std::filesystem::path(folder) / eng::RunQueue::NewName(made++)).string();
  };
#endif
}

eng::Services LocalServices::table() {
  eng::Services services;
  services.UseStore(_store);
  services.urlOpener = &_opener;
  services.advertising = _ads.get();
  services.gameService = _games.get();
#if !defined(__EMSCRIPTEN__)
  if (_online) services.gameService = _online.get();
#endif
  services.appServices = _app.get();
  services.shareSheet = _share.get();
  services.cacheDir = _cacheDir;
  return services;
}

void LocalServices::InstallSystems(eng::Engine& engine) {
  if (_ads) engine.AddSystem(_ads->MakeCard());
  if (_games) engine.AddSystem(_games->MakeScreen());
#if !defined(__EMSCRIPTEN__)
  if (_online) {
    _online->Attach(engine.mainThread());
    engine.AddSystem(_online->MakeScreen());
  }
#endif
  if (_share) engine.AddSystem(_share->MakeNotice());
}
