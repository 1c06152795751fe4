#include "backends/local/LocalGameService.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/OwnFiles.h"
#include "platform/core/OwnThread.h"

namespace eng {
namespace {

constexpr double kSlack = 1e-6;
constexpr const char* kTag = "game-service";

/// The id of one report line, {"id":"...","percent":100}; false for a damaged line.
bool ParseLine(const std::string& line, std::string& id) {
  const std::string head = "{\"id\":\"";
  if (line.rfind(head, 0) != 0) return false;
  const size_t end = line.find('"', head.size());
  if (end == std::string::npos || end == head.size()) return false;
  if (line.compare(end, std::string::npos, "\",\"percent\":100}") != 0) return false;
  id = line.substr(head.size(), end - head.size());
  return true;
}

std::string Line(const std::string& id) { return "{\"id\":\"" + id + "\",\"percent\":100}"; }

/// Ids must stay on one line and inside their quotes.
bool PlainId(std::string_view id) {
  return !id.empty() && std::none_of(id.begin(), id.end(), [](char c) {
    return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
  });
}

}  // namespace

struct LocalGameService::Core {
  LocalGameServiceOptions options;
  double clock = 0;
  bool signedIn = false;
  bool signingIn = false;
  double answerAt = 0;
  std::function<void(int)> done;
  int signIns = 0;
  std::vector<std::string> waiting;  // reports not written yet, in order
  bool shown = false;
  bool warnedWrite = false;
  bool warnedRead = false;
  // Far beyond the game's few dozen achievements; a file larger than this is not the service's.
  static constexpr size_t kMaxReportBytes = 1u << 20;

  /// The ids of the file, its damaged lines dropped (and the file written back without them).
  /// `readable` is false when a file is there that cannot be read (it is then never written over);
  /// a link, a FIFO or a folder in its place counts as no file, and is replaced at the next write.
  std::vector<std::string> Read(bool repair, bool* readable = nullptr) {
    std::vector<std::string> ids;
    if (readable) *readable = true;
    if (options.reportFile.empty()) return ids;
    std::string text, why;
    FileReadError error = FileReadError::None;
    if (!ReadOwnFile(options.reportFile, kMaxReportBytes, text, &why, &error)) {
      if (error == FileReadError::Unreadable || error == FileReadError::TooBig) {
        if (readable) *readable = false;
        if (!warnedRead) LogWarning(kTag, options.reportFile + " " + why);
        warnedRead = true;
      }
      return ids;
    }
    std::istringstream in(text);
    std::string line, id;
    bool damaged = false;
    while (std::getline(in, line)) {
      if (line.empty()) continue;
      if (ParseLine(line, id)) ids.push_back(id);
      else damaged = true;
    }
    if (damaged && repair) {
      LogWarning(kTag, "damaged lines left out of " + options.reportFile);
      Write(ids);
    }
    return ids;
  }

  /// The file as `ids`: a new file renamed into place.
  bool Write(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& i : ids) text += Line(i) + '\n';
    std::string why;
    if (ReplaceFile(options.reportFile, text, &why)) return true;
    if (!warnedWrite) LogWarning(kTag, why + "; reports wait for the next sign-in");
    warnedWrite = true;
    return false;
  }

  /// Writes the waiting reports the file does not hold yet; those that cannot be written wait on.
  void Flush() {
    if (waiting.empty() || options.reportFile.empty()) return;
    bool readable = true;
    std::vector<std::string> held = Read(true, &readable);
    if (!readable) return;
    std::set<std::string> known(held.begin(), held.end());
    std::vector<std::string> all = held;
    for (const std::string& id : waiting)
      if (known.insert(id).second) all.push_back(id);
    if (all.size() != held.size() && !Write(all)) return;
    waiting.clear();
  }

  void Advance(double seconds) {
    clock += std::max(0.0, seconds);
    if (!signingIn || clock < answerAt - kSlack) return;
    signingIn = false;
    const bool ok = options.answer != SignInAnswer::Fail;
    if (ok) {
      signedIn = true;
      Flush();
    }
    std::function<void(int)> answer = std::move(done);
    done = nullptr;
    // From a thread of the service's own, as a real one answers.
    if (answer) CallOnOwnThread([&answer, ok] { answer(ok ? 0 : 1); });
  }
};

LocalGameService::LocalGameService(LocalGameServiceOptions options) : _core(std::make_shared<Core>()) {
  _core->options = std::move(options);
}

LocalGameService::~LocalGameService() = default;

const LocalGameServiceOptions& LocalGameService::options() const { return _core->options; }

bool LocalGameService::IsAuthenticated() const { return _core->signedIn; }

void LocalGameService::Initialize(const GameServiceConfig&) {}

void LocalGameService::Activate() {}

void LocalGameService::Authenticate(SignInPrompt, std::function<void(int)> done) {
  Core& c = *_core;
  c.signIns++;
  if (c.signingIn) {
    // One sign-in at a time: the later listener hears the answer.
    c.done = std::move(done);
    return;
  }
  c.signingIn = true;
  c.done = std::move(done);
  c.answerAt = c.clock + (c.options.answer == SignInAnswer::Slow ? c.options.slowSignInSeconds : c.options.signInSeconds);
}

void LocalGameService::ReportProgress(std::string_view id, double percent, std::function<void(bool)> done) {
  Core& c = *_core;
  bool ok = false;
  if (percent >= 100 && PlainId(id)) {
    if (std::find(c.waiting.begin(), c.waiting.end(), id) == c.waiting.end()) c.waiting.emplace_back(id);
    if (c.signedIn) c.Flush();
    ok = std::find(c.waiting.begin(), c.waiting.end(), id) == c.waiting.end();
  }
  if (done) CallOnOwnThread([&done, ok] { done(ok); });
}

void LocalGameService::ShowAchievementsUI() {
  if (_core->signedIn) _core->shown = true;
}

std::unique_ptr<EngineSystem> LocalGameService::MakeScreen() {
  AchievementsScreen::Source source{
      .lines =
          [this](const GameServiceTexts& texts) {
            std::vector<std::string> ids = Recorded();
            if (texts.name)
              for (std::string& id : ids) id = texts.name(id);
            return ids;
          },
      .shown = [this] { return screenShown(); },
      .close = [this] { CloseScreen(); },
      .advance = [this](double seconds) { Advance(seconds); },
      .version = {},
      .gone = {},
  };
  return std::make_unique<AchievementsScreen>(_core->options.look, std::move(source));
}

void LocalGameService::Advance(double seconds) { _core->Advance(seconds); }

std::vector<std::string> LocalGameService::Recorded() const { return _core->Read(false); }

size_t LocalGameService::pending() const { return _core->waiting.size(); }

int LocalGameService::signIns() const { return _core->signIns; }

bool LocalGameService::screenShown() const { return _core->shown; }

void LocalGameService::CloseScreen() { _core->shown = false; }

}  // namespace eng
