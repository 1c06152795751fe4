#include "LocalGameService.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <thread>

#include "Button.h"
#include "Camera.h"
#include "DrawContext.h"
#include "Image.h"
#include "Layout.h"
#include "Log.h"
#include "Overlay.h"
#include "OwnFiles.h"
#include "Resources.h"
#include "Scene.h"
#include "Sprite.h"
#include "Text.h"
#include "Time.h"
#include "internal/OwnThread.h"

namespace eng {
namespace {

// Frame times added up may fall a hair short of the due time; without this slack the answer could
// come a frame late.
constexpr double kSlack = 1e-6;
constexpr const char* kTag = "game-service";
constexpr size_t kShownLines = 12;

/// The id of one report line, {"id":"...","percent":100}; false for a damaged line.
bool ParseLine(const std::string& line, std::string& id) {
  const std::string head = "{\"id\":\"";
  if (line.rfind(head, 0) != 0) return false;
  // The first quote after the head ends the id, which is enough because PlainId keeps quotes out
  // of what is written.
  const size_t end = line.find('"', head.size());
  if (end == std::string::npos || end == head.size()) return false;
  // The tail must match to the last character, so {"id":"a","percent":50} counts as damaged, and
  // so does a line with a trailing space.
  if (line.compare(end, std::string::npos, "\",\"percent\":100}") != 0) return false;
  id = line.substr(head.size(), end - head.size());
  return true;
}

std::string Line(const std::string& id) { return "{\"id\":\"" + id + "\",\"percent\":100}"; }

/// Ids must stay on one line and inside their quotes.
bool PlainId(std::string_view id) {
  // The cast matters where char is signed: bytes of a UTF-8 letter would be negative there, fall
  // below 0x20 and get a valid id refused.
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
    // A negative step counts as zero, so the clock never runs back.
    clock += std::max(0.0, seconds);
    if (!signingIn || clock < answerAt - kSlack) return;
    signingIn = false;
    const bool ok = options.answer != SignInAnswer::Fail;
    if (ok) {
      // Set before the listener is called, so IsAuthenticated already agrees with the answer it
      // receives.
      signedIn = true;
      Flush();
    }
    // The listener is taken out of the state before it runs, so an Authenticate made from inside
    // it starts a fresh sign-in whose own listener is not wiped out here.
    std::function<void(int)> answer = std::move(done);
    done = nullptr;
    // From a thread of the service's own, as a real one answers.
    if (answer) internal::CallOnOwnThread([&answer, ok] { answer(ok ? 0 : 1); });
  }
};

namespace {

/// The achievements screen: a card over a shade with the title, one line per reported achievement
/// and a close button; any press closes it.
class GameServiceScreen final : public EngineSystem, public Overlay {
 public:
  explicit GameServiceScreen(LocalGameService& service) : _service(service) {}

  // Runs whether or not the screen is shown, since sign-ins depend on this time too.
  void BeginFrame() override { _service.Advance(Time::unscaledDeltaTime()); }
  bool shown() const override { return _service.screenShown(); }
  void DrawOverlay(DrawContext& ctx) override {
    if (!shown() || !engine()) return;
    // Built at the first draw, because the scene needs the engine this system was added to.
    if (!_scene) Build();
    if (!_filled) Fill();
    ApplyLayout(*_root);
    DrawUiTree(_root->transform(), ctx);
  }
  void OverlayPointerDown(Vector2) override { _pressed = true; }
  void OverlayPointerUp(Vector2) override {
    // Only a release whose press also landed on the screen closes it; a button held down while the
    // screen opens does not shut it on release.
    if (_pressed) {
      _service.CloseScreen();
      _filled = false;
    }
    _pressed = false;
  }

 private:
  Image* AddImage(GameObject* parent, const char* name, const std::string& sprite, Color plain, Vector2 size) {
    auto* image = _scene->CreateObject(name, parent->transform())->AddComponent<Image>();
    if (!sprite.empty()) image->sprite = Resources::Load<Sprite>(sprite);
    // Tests the loaded sprite and not the name, so a load that yields nothing also falls back to
    // the plain colour.
    if (!image->sprite) image->SetColor(plain);
    image->size = size;
    return image;
  }
  Text* AddText(GameObject* parent, const char* name, Vector2 size, int fontSize) {
    auto* text = _scene->CreateObject(name, parent->transform())->AddComponent<Text>();
    text->size = size;
    text->fontSize = fontSize;
    text->SetColor(_service.options().ink);
    return text;
  }

  void Build() {
    const LocalGameServiceOptions& o = _service.options();
    _scene = std::make_unique<Scene>(*engine(), "GameServiceScreen");
    _root = _scene->CreateObject("GameServiceScreen");
    _root->AddComponent<Canvas>();
    Image* shade = AddImage(_root, "Shade", {}, Color{o.shade.r, o.shade.g, o.shade.b, 0.7f}, {});
    // Qualified because the member Fill of this class would hide the layout function of the same
    // name.
    eng::Fill(shade);
    Image* card = AddImage(_root, "Card", o.card, Color::Hex(0xfff4e0), {460, 700});
    AnchorTo(card, Anchor::Center, {0, 0});
    VerticalStack(card, {.spacing = 6, .padding = {.top = 40}});
    _title = AddText(card->gameObject(), "Title", {400, 70}, 34);
    // The rows are made once and reused by Fill, which switches them on and off; ids past the
    // twelfth in the file get no row.
    for (size_t i = 0; i < kShownLines; i++) {
      GameObject* row = _scene->CreateObject("Row", card->transform());
      HorizontalStack(row, {.spacing = 10});
      Image* tick = AddImage(row, "Tick", o.tick, Color::Hex(0x3ddc97), {30, 30});
      tick->preserveAspect = true;
      Text* line = AddText(row, "Line", {350, 40}, 22);
      line->alignment = TextAnchor::MiddleLeft;
      line->wrap = false;
      _rows.push_back({row, line});
    }
    Image* close = AddImage(card->gameObject(), "CloseButton", o.closeButton, o.ink, {84, 84});
    AnchorTo(close, Anchor::TopRight, Anchor::Center, {-14, -14});
    Image* icon = AddImage(close->gameObject(), "Icon", o.closeIcon, Color::Hex(0xfff4e0), {46, 46});
    AnchorTo(icon, Anchor::Center, {0, 3});
  }

  /// The words and lines, as the service and the player's language are when the screen opens.
  void Fill() {
    const LocalGameServiceOptions& o = _service.options();
    GameServiceTexts texts = o.texts ? o.texts() : GameServiceTexts{};
    _title->SetText(texts.title);
    const std::vector<std::string> ids = _service.Recorded();
    for (size_t i = 0; i < _rows.size(); i++) {
      auto& [row, line] = _rows[i];
      // The first row is also kept on when nothing is reported, to carry the "empty" text. With no
      // ids row 0 alone shows; with three ids rows 0 to 2 show.
      row->SetActive(i < ids.size() || (i == 0 && ids.empty()));
      if (i < ids.size()) line->SetText(texts.name ? texts.name(ids[i]) : ids[i]);
      else if (i == 0) line->SetText(texts.empty);
    }
    // The "empty" text gets no tick. The other branch has to switch it back on, as the same row
    // may list an achievement the next time it is filled.
    if (ids.empty()) _rows[0].first->transform()->Find("Tick")->gameObject()->SetActive(false);
    else _rows[0].first->transform()->Find("Tick")->gameObject()->SetActive(true);
    _filled = true;
  }

  LocalGameService& _service;
  std::unique_ptr<Scene> _scene;
  GameObject* _root = nullptr;
  Text* _title = nullptr;
  // Pointers into _scene, which owns the objects, so they are valid only as long as it is.
  std::vector<std::pair<GameObject*, Text*>> _rows;
  bool _filled = false;
  bool _pressed = false;
};

}  // namespace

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
  // Counts requests, including those that join a sign-in already running.
  c.signIns++;
  if (c.signingIn) {
    // One sign-in at a time: the later listener hears the answer.
    c.done = std::move(done);
    // answerAt is left alone, so asking again does not put the answer off.
    return;
  }
  c.signingIn = true;
  c.done = std::move(done);
  // The due time is on the service's own clock: asked at 2.0 with signInSeconds at 0.5, the answer
  // comes in the Advance that brings the clock to 2.5.
  c.answerAt = c.clock + (c.options.answer == SignInAnswer::Slow ? c.options.slowSignInSeconds : c.options.signInSeconds);
}

void LocalGameService::ReportProgress(std::string_view id, double percent, std::function<void(bool)> done) {
  Core& c = *_core;
  bool ok = false;
  // Partial progress and unusable ids are not kept at all; they are answered with false.
  if (percent >= 100 && PlainId(id)) {
    if (std::find(c.waiting.begin(), c.waiting.end(), id) == c.waiting.end()) c.waiting.emplace_back(id);
    if (c.signedIn) c.Flush();
    // Success means the id is no longer waiting, which is to say the file holds it. A report made
    // while signed out is therefore answered with false although it is kept for later.
    ok = std::find(c.waiting.begin(), c.waiting.end(), id) == c.waiting.end();
  }
  if (done) internal::CallOnOwnThread([&done, ok] { done(ok); });
}

void LocalGameService::ShowAchievementsUI() {
  // Signed out, the request does nothing.
  if (_core->signedIn) _core->shown = true;
}

std::unique_ptr<EngineSystem> LocalGameService::MakeScreen() { return std::make_unique<GameServiceScreen>(*this); }

void LocalGameService::Advance(double seconds) { _core->Advance(seconds); }

// Without repair, so that this const query never writes to the file.
std::vector<std::string> LocalGameService::Recorded() const { return _core->Read(false); }

size_t LocalGameService::pending() const { return _core->waiting.size(); }

int LocalGameService::signIns() const { return _core->signIns; }

bool LocalGameService::screenShown() const { return _core->shown; }

void LocalGameService::CloseScreen() { _core->shown = false; }

}  // namespace eng
