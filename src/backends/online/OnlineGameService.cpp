#include "backends/online/OnlineGameService.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "backends/online/ReportQueue.h"
#include "backends/online/RunQueue.h"
#include "backends/online/SaveSlot.h"
#include "backends/online/SavedProgress.h"
#include "backends/online/ServiceAccount.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/PrivateFile.h"
#include "platform/net/HttpClient.h"
#include "platform/replay/RunRecord.h"
#include "platform/store/Store.h"

namespace eng {
namespace {

using nlohmann::json;

constexpr const char* kTag = "online";
constexpr const char* kAchievement = "achievement";
constexpr size_t kReportsPerSession = 64;  // the server's most in one sign-in

/// A name the server's paths and lists take: letters and digits only.
bool PlainName(std::string_view name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

std::optional<json> ParseObject(const std::string& body) {
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

/// Standard base64 with padding (a run's record in its submission).
std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint8_t(bytes[i + 2]);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (two ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

/// "why" for a log line: the HTTP status or the client's reason, never a body or a header.
std::string Why(const HttpResponse& r) {
  return r.status ? "HTTP " + std::to_string(r.status) : r.error;
}

/// Where the HTTP client's answers go: the main thread's queue while one is attached. Shared with
/// the answers under way, so that a queue detached (its engine gone) is never posted to.
struct Mailbox {
  std::mutex mutex;
  MainThreadQueue* queue = nullptr;
  void Post(std::function<void()> work) {
    std::lock_guard lock(mutex);
    if (queue) queue->Post(std::move(work));
  }
};

}  // namespace

struct OnlineGameService::Core : std::enable_shared_from_this<Core> {
  enum class State { SignedOut, SigningIn, Online, Offline };

  OnlineGameServiceOptions options;
  std::shared_ptr<Mailbox> mailbox = std::make_shared<Mailbox>();
  std::unique_ptr<HttpClient> http;
  ReportQueue queue;
  std::optional<ServiceAccount> account;
  State state = State::SignedOut;
  std::vector<std::function<void(int)>> listeners;
  SignInPrompt prompt = SignInPrompt::AtMostOnce;
  std::vector<std::pair<std::string, long long>> unlocked;  // the server's list
  double clock = 0;
  double retryDelay = 0;
  double nextTryAt = -1;  // < 0: no try due
  bool sending = false;
  bool madeNewPlayer = false;  // in this sign-in: a refused token is not followed by another
  bool warnedUnreachable = false;
  bool shown = false;

  // The save and the runs.
  SaveSlot slot;
  RunQueue runs;
  uint64_t seenKeeps = 0;  // the store's keep requests already followed by a save
  bool saveSending = false;
  bool saveAgain = false;  // asked for while one was under way
  SavedProgress::Values sentSave;  // what the save under way sent
  bool warnedSave = false;
  int savesAnswered = 0;
  bool runSending = false;
  std::string runSent;  // the queued run under way
  double nextRunScan = 0;
  size_t runsSent = 0;

  explicit Core(OnlineGameServiceOptions o)
      : options(std::move(o)), queue(options.queueFile), slot(options.saveFile), runs(options.runFolder) {
    if (options.store) seenKeeps = options.store->KeepRequests();
  }

  bool saves() const { return options.store && options.rules; }

  bool attached() {
    std::lock_guard lock(mailbox->mutex);
    return mailbox->queue != nullptr;
  }

  /// Sends `request`; `handle` runs on the main thread with the answer, if the service is still there.
  void Send(HttpRequest request, void (Core::*handle)(const HttpResponse&)) {
    request.url = options.server + request.url;
    request.timeoutSeconds = options.timeoutSeconds;
    std::weak_ptr<Core> self = weak_from_this();
    std::shared_ptr<Mailbox> box = mailbox;
    http->Send(std::move(request), [self, box, handle](HttpResponse r) {
      box->Post([self, handle, r = std::move(r)] {
        if (std::shared_ptr<Core> core = self.lock()) ((*core).*handle)(r);
      });
    });
  }

  void Tell(int status) {
    std::vector<std::function<void(int)>> heard = std::move(listeners);
    listeners.clear();
    if (heard.empty()) return;
    // On the main thread, from the queue: never inside the call that asked.
    mailbox->Post([heard = std::move(heard), status] {
      for (const auto& done : heard)
        if (done) done(status);
    });
  }

  // --- Signing in ---------------------------------------------------------------------------

  void StartSignIn() {
    if (!attached()) {
      LogWarning(kTag, "not attached to a main thread; signing in locally");
      Unreachable(HttpResponse{0, {}, "not attached", 0});
      return;
    }
    state = State::SigningIn;
    madeNewPlayer = false;
    if (account) Session();
    else NewPlayer();
  }

  void NewPlayer() {
    madeNewPlayer = true;
    Send({.method = "POST", .url = "/v1/players", .body = "{}", .bearer = {}}, &Core::OnNewPlayer);
  }

  void OnNewPlayer(const HttpResponse& r) {
    std::optional<json> j = r.status == 201 ? ParseObject(r.body) : std::nullopt;
    ServiceAccount made;
    if (j && j->contains("token") && (*j)["token"].is_string() && j->contains("player") && (*j)["player"].is_object() &&
        (*j)["player"].contains("id") && (*j)["player"]["id"].is_string()) {
      made = {(*j)["player"]["id"].get<std::string>(), (*j)["token"].get<std::string>()};
    }
    if (!made.Valid()) {
      Unreachable(r);
      return;
    }
    account = made;
    std::string error;
    if (!account->Save(options.accountFile, error))
      LogWarning(kTag, "cannot keep the account in " + options.accountFile + ": " + error + "; it lasts this session only");
    Session();
  }

  /// Signs in and hands over the first reports waiting, in one round trip.
  void Session() {
    json names = json::array();
    for (const ReportQueue::Entry& e : queue.entries())
      if (e.kind == kAchievement && names.size() < kReportsPerSession) names.push_back(e.name);
    sending = true;
    Send({.method = "POST", .url = "/v1/session", .body = json{{"achievements", names}}.dump(), .bearer = account->token},
         &Core::OnSession);
    sentNames.clear();
    for (const json& n : names) sentNames.push_back(n.get<std::string>());
  }
  std::vector<std::string> sentNames;  // the reports of the session under way

  void OnSession(const HttpResponse& r) {
    sending = false;
    if (r.status == 401) {
      Refused();
      return;
    }
    std::optional<json> j = r.status == 200 ? ParseObject(r.body) : std::nullopt;
    if (r.status == 400 && !sentNames.empty()) {
      // A report the server does not know is dropped, so that the others go through.
      LogWarning(kTag, "the server refused a sign-in's reports; they are dropped");
      for (const std::string& n : sentNames) queue.Remove({kAchievement, n});
      Session();
      return;
    }
    if (!j || !j->contains("achievements") || !(*j)["achievements"].is_array()) {
      if (state == State::Online) Failed(r);
      else Unreachable(r);
      return;
    }
    for (const std::string& n : sentNames) queue.Remove({kAchievement, n});
    sentNames.clear();
    unlocked.clear();
    for (const json& a : (*j)["achievements"])
      if (a.is_object() && a.contains("name") && a["name"].is_string())
        unlocked.emplace_back(a["name"].get<std::string>(), a.value("unlocked", 0LL));
    const bool wasOnline = state == State::Online;
    state = State::Online;
    retryDelay = 0;
    nextTryAt = -1;
    madeNewPlayer = false;
    if (warnedUnreachable) LogInfo(kTag, "the online service answers again");
    warnedUnreachable = false;
    if (!wasOnline) {
      // Each sign-in saves: the answer brings what the player's other devices saved.
      if (saves()) slot.Want();
      Tell(0);
    }
    Flush();
  }

  /// The server does not know the token: a new player, said once.
  void Refused() {
    ServiceAccount::Forget(options.accountFile);
    account.reset();
    // A new player's save starts from nothing: this device's progress is its first.
    if (saves()) slot.Received(0, 0, true);
    if (madeNewPlayer) {
      Unreachable(HttpResponse{401, {}, {}, 0});
      return;
    }
    LogWarning(kTag, "the online service does not know this device's player; signing in as a new player");
    state = State::SigningIn;
    NewPlayer();
  }

  /// No sign-in: the fallback answers, and the server is tried again later.
  void Unreachable(const HttpResponse& r) {
    const bool first = state != State::Offline;
    state = State::Offline;
    if (!warnedUnreachable) LogWarning(kTag, "the online service does not answer (" + Why(r) + "); playing on locally");
    warnedUnreachable = true;
    ScheduleRetry(r);
    if (!first) return;
    std::vector<std::function<void(int)>> heard = std::move(listeners);
    listeners.clear();
    if (options.fallback) {
      for (auto& done : heard) options.fallback->Authenticate(prompt, std::move(done));
    } else {
      listeners = std::move(heard);
      Tell(1);
    }
  }

  /// A send that failed while signed in: tried again later.
  void Failed(const HttpResponse& r) {
    if (!warnedUnreachable) LogWarning(kTag, "the online service did not take the reports (" + Why(r) + "); they wait");
    warnedUnreachable = true;
    ScheduleRetry(r);
  }

  void ScheduleRetry(const HttpResponse& r) {
    retryDelay = retryDelay <= 0 ? options.firstRetrySeconds : std::min(options.maxRetrySeconds, retryDelay * 2);
    nextTryAt = clock + std::max(retryDelay, static_cast<double>(r.retryAfter));
  }

  // --- Reports --------------------------------------------------------------------------------

  /// Sends what waits (reports, the save, the next run) unless a try is not due yet.
  void Flush() {
    if (state != State::Online || nextTryAt >= 0) return;
    if (!sending && !queue.empty()) Session();
    if (!saveSending && slot.pending() && saves()) SendSave();
    if (!runSending) {
      if (runs.empty() && !options.runFolder.empty()) {
        runs.Scan();
        nextRunScan = clock + options.runScanSeconds;
      }
      SendRun();
    }
  }

  /// A request answered: the next failure waits from the start again.
  void Answered() {
    retryDelay = 0;
    if (warnedUnreachable) LogInfo(kTag, "the online service answers again");
    warnedUnreachable = false;
  }

  /// A request the server turned away for now: the try waits as long as it asked, or the growing
  /// wait when it said nothing.
  void TryLater(const HttpResponse& r) {
    if (r.status == 429 && r.retryAfter > 0) {
      nextTryAt = std::max(nextTryAt, clock + static_cast<double>(r.retryAfter));
      return;
    }
    Failed(r);
  }

  // --- The save --------------------------------------------------------------------------------

  void SaveProgress() {
    if (!saves()) return;
    if (saveSending) saveAgain = true;
    slot.Want();
    Flush();
  }

  void SendSave() {
    sentSave = SavedProgress::Read(*options.store, options.rules);
    saveSending = true;
    saveAgain = false;
    const json body{{"version", slot.version()},
                    {"settings", json::parse(SavedProgress::Json(sentSave))},
                    {"base", {{"Crystal", slot.base()}}}};
    Send({.method = "POST", .url = "/v1/me/save", .body = body.dump(), .bearer = account->token}, &Core::OnSave);
  }

  void OnSave(const HttpResponse& r) {
    saveSending = false;
    if (r.status == 401) {
      Refused();
      return;
    }
    if (r.status == 400 || r.status == 413) {
      // The server will not take these settings as they stand: said once, sent with the next save.
      if (!warnedSave) LogWarning(kTag, "the online service refused the save (" + Why(r) + "); it waits for the next");
      warnedSave = true;
      slot.Refused();
      if (saveAgain) SaveProgress();
      return;
    }
    std::optional<json> j = r.status == 200 ? ParseObject(r.body) : std::nullopt;
    if (!j || !j->contains("version") || !(*j)["version"].is_number_integer() || !j->contains("settings") ||
        !(*j)["settings"].is_object()) {
      TryLater(r);
      return;
    }
    Answered();
    warnedSave = false;
    savesAnswered++;
    const int base = Merge((*j)["settings"]);
    slot.Received((*j)["version"].get<long long>(), base, saveAgain);
    saveAgain = false;
    Flush();
  }

  /// Takes the server's merged save into the settings; the crystal balance the server holds now.
  int Merge(const json& settings) {
    const int base = SavedProgress::TakeIn(*options.store, options.rules, settings.dump(), sentSave, slot.base());
    // Taking it in is no moment of the game's: it is not saved back for it.
    seenKeeps = options.store->KeepRequests();
    return base;
  }

  // --- The runs --------------------------------------------------------------------------------

  void SendRun() {
    while (!runs.empty()) {
      const std::string name = runs.front();
      std::string bytes;
      if (!runs.Read(name, bytes)) continue;
      RecordReadResult read = ParseRunRecord(bytes);
      if (read.error != RecordError::None || !read.record.end) {
        LogWarning(kTag, "a queued run is no finished run's record (" +
                             (read.message.empty() ? std::string("no end") : read.message) + "); dropped");
        runs.Remove(name);
        continue;
      }
      runSending = true;
      runSent = name;
      const json body{{"world", read.record.start.scene}, {"score", read.record.end->score}, {"record", Base64(bytes)}};
      Send({.method = "POST", .url = "/v1/runs", .body = body.dump(), .bearer = account->token}, &Core::OnRun);
      return;
    }
  }

  void OnRun(const HttpResponse& r) {
    runSending = false;
    if (r.status == 401) {
      Refused();
      return;
    }
    if (r.status == 200 || r.status == 202) {
      Answered();
      runs.Remove(runSent);
      runsSent++;
    } else if (r.status == 400 || r.status == 413) {
      // Never a run the server takes: sending it again would not change that.
      LogWarning(kTag, "the online service refused a queued run (" + Why(r) + "); dropped");
      runs.Remove(runSent);
    } else {
      TryLater(r);
      return;
    }
    Flush();
  }

  void Advance(double seconds) {
    clock += std::max(0.0, seconds);
    if (options.store && options.store->KeepRequests() != seenKeeps) {
      seenKeeps = options.store->KeepRequests();
      SaveProgress();
    }
    if (!runSending && state == State::Online && nextTryAt < 0 && clock >= nextRunScan && !options.runFolder.empty()) {
      nextRunScan = clock + options.runScanSeconds;
      runs.Scan();
      SendRun();
    }
    if (nextTryAt < 0 || clock < nextTryAt || sending || state == State::SigningIn) return;
    nextTryAt = -1;
    if (state == State::Online) Flush();
    else if (state == State::Offline) StartSignIn();
  }

  // --- The achievements screen -----------------------------------------------------------------

  void OnList(const HttpResponse& r) {
    std::optional<json> j = r.status == 200 ? ParseObject(r.body) : std::nullopt;
    if (!j || !j->contains("achievements") || !(*j)["achievements"].is_array()) return;
    unlocked.clear();
    for (const json& a : (*j)["achievements"])
      if (a.is_object() && a.contains("name") && a["name"].is_string())
        unlocked.emplace_back(a["name"].get<std::string>(), a.value("unlocked", 0LL));
    listVersion++;
  }
  int listVersion = 0;
};

bool OnlineGameService::CheckServerUrl(const std::string& url, std::string& error) {
  std::string rest;
  bool secure = false;
  if (url.rfind("https://", 0) == 0) {
    secure = true;
    rest = url.substr(8);
  } else if (url.rfind("http://", 0) == 0) {
    rest = url.substr(7);
  } else {
    error = "the address must start with https:// (or http:// on this machine)";
    return false;
  }
  const std::string authority = rest.substr(0, rest.find('/'));
  const bool pathOk = rest.size() == authority.size() || rest == authority + "/";
  std::string host = authority;
  if (!host.empty() && host[0] == '[') host = host.substr(0, host.find(']') + 1);
  else host = host.substr(0, host.find(':'));
  if (host.empty() || !pathOk ||
      std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '@'; })) {
    error = "the address must be a scheme and a host (and a port), nothing else";
    return false;
  }
  const bool loopback = host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
  if (!secure && !loopback) {
    error = "plain http:// is only for a server on this machine; use https://";
    return false;
  }
  return true;
}

OnlineGameService::OnlineGameService(OnlineGameServiceOptions options) {
  while (!options.server.empty() && options.server.back() == '/') options.server.pop_back();
  _core = std::make_shared<Core>(std::move(options));
  _core->http = std::make_unique<HttpClient>();
  std::error_code ec;
  const bool hadFile = std::filesystem::exists(std::filesystem::symlink_status(_core->options.accountFile, ec));
  _core->account = ServiceAccount::Load(_core->options.accountFile);
  if (hadFile && !_core->account)
    LogWarning(kTag, "the account file " + _core->options.accountFile + " cannot be read; a new player will be made");
}

OnlineGameService::~OnlineGameService() {
  // The client's thread ends first: no answer is under way once the rest goes.
  _core->http.reset();
  // What the game asked to keep at its end (exit) is saved at the next start, as is a save cut off
  // here: one sent now would have no answer to take its merge and its base from.
  Core& c = *_core;
  if (c.saves() && (c.saveSending || c.options.store->KeepRequests() != c.seenKeeps)) c.slot.Want();
}

const OnlineGameServiceOptions& OnlineGameService::options() const { return _core->options; }

void OnlineGameService::Attach(MainThreadQueue& mainThread) {
  std::lock_guard lock(_core->mailbox->mutex);
  _core->mailbox->queue = &mainThread;
}

bool OnlineGameService::IsAuthenticated() const {
  if (_core->state == Core::State::Online) return true;
  return _core->state == Core::State::Offline && _core->options.fallback && _core->options.fallback->IsAuthenticated();
}

void OnlineGameService::Initialize(const GameServiceConfig& config) {
  if (_core->options.fallback) _core->options.fallback->Initialize(config);
}

void OnlineGameService::Activate() {
  if (_core->options.fallback) _core->options.fallback->Activate();
}

void OnlineGameService::Authenticate(SignInPrompt prompt, std::function<void(int)> done) {
  Core& c = *_core;
  c.prompt = prompt;
  switch (c.state) {
    case Core::State::Online:
      c.listeners.push_back(std::move(done));
      c.Tell(0);
      return;
    case Core::State::SigningIn:
      c.listeners.push_back(std::move(done));
      return;
    case Core::State::Offline:
      // The server is tried on its own schedule; meanwhile the local service answers.
      if (c.options.fallback) c.options.fallback->Authenticate(prompt, std::move(done));
      else {
        c.listeners.push_back(std::move(done));
        c.Tell(1);
      }
      return;
    case Core::State::SignedOut:
      c.listeners.push_back(std::move(done));
      c.StartSignIn();
      return;
  }
}

void OnlineGameService::ReportProgress(std::string_view id, double percent, std::function<void(bool)> done) {
  Core& c = *_core;
  const std::string& prefix = c.options.idPrefix;
  const bool ours = id.size() > prefix.size() && id.substr(0, prefix.size()) == prefix && PlainName(id.substr(prefix.size()));
  bool kept = false;
  if (percent >= 100 && ours) kept = c.queue.Add({kAchievement, std::string(id.substr(prefix.size()))});
  if (c.state != Core::State::Online && c.options.fallback) {
    // Offline the local service keeps the report as it always has; the queue keeps it for the server.
    c.options.fallback->ReportProgress(id, percent, std::move(done));
  } else if (done) {
    c.mailbox->Post([done = std::move(done), kept] { done(kept); });
  }
  c.Flush();
}

void OnlineGameService::ShowAchievementsUI() {
  Core& c = *_core;
  if (c.state == Core::State::Online) {
    c.shown = true;
    c.Send({.method = "GET", .url = "/v1/me/achievements", .body = {}, .bearer = c.account->token}, &Core::OnList);
  } else if (c.options.fallback) {
    c.options.fallback->ShowAchievementsUI();
  }
}

std::unique_ptr<EngineSystem> OnlineGameService::MakeScreen() {
  AchievementsScreen::Source source{
      .lines =
          [this](const GameServiceTexts& texts) {
            std::vector<std::string> names = ServerAchievements();
            if (texts.name)
              for (std::string& name : names) name = texts.name(_core->options.idPrefix + name);
            return names;
          },
      .shown = [this] { return screenShown(); },
      .close = [this] { CloseScreen(); },
      .advance = [this](double seconds) { Advance(seconds); },
      .version = [core = _core.get()] { return core->listVersion; },
      // Answers still under way are dropped once the engine whose queue they would reach goes.
      .gone =
          [mailbox = _core->mailbox] {
            std::lock_guard lock(mailbox->mutex);
            mailbox->queue = nullptr;
          },
  };
  return std::make_unique<AchievementsScreen>(_core->options.look, std::move(source));
}

void OnlineGameService::Advance(double seconds) { _core->Advance(seconds); }

bool OnlineGameService::online() const { return _core->state == Core::State::Online; }

std::vector<std::string> OnlineGameService::ServerAchievements() const {
  std::vector<std::string> names;
  for (const auto& [name, at] : _core->unlocked) names.push_back(name);
  return names;
}

size_t OnlineGameService::pending() const { return _core->queue.entries().size(); }

void OnlineGameService::SaveProgress() { _core->SaveProgress(); }

bool OnlineGameService::savePending() const { return _core->slot.pending() || _core->saveSending; }

int OnlineGameService::savesAnswered() const { return _core->savesAnswered; }

size_t OnlineGameService::runsPending() const { return _core->runs.names().size(); }

size_t OnlineGameService::runsSent() const { return _core->runsSent; }

std::string OnlineGameService::playerId() const { return _core->account ? _core->account->id : std::string(); }

size_t OnlineGameService::inFlight() const { return _core->http->inFlight(); }

bool OnlineGameService::screenShown() const { return _core->shown; }

void OnlineGameService::CloseScreen() { _core->shown = false; }

}  // namespace eng
