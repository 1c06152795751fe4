#include "worlds/Radio.h"

#include <algorithm>

#include "core/Contract.h"
#include "frontend/CVSParser.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/Services.h"
#include "platform/core/Time.h"
#include "platform/store/Store.h"

namespace {
// How long a story page stands before the radio takes a tap.
constexpr float kTalkSeconds = 3.0f;

// The radios up, one list per engine. Every radio leaves it when disabled, destroyed or its scene
// ends: it holds only live ones.
struct EnabledRadios {
  std::vector<Radio*> radios;
};
}  // namespace

const std::vector<Radio*>& Radio::enabledRadios(eng::Engine& engine) {
  return engine.context().Get<EnabledRadios>().radios;
}
void Radio::OnEnable() { context().Get<EnabledRadios>().radios.push_back(this); }
void Radio::OnDisable() { std::erase(context().Get<EnabledRadios>().radios, this); }

void Radio::Fields(eng::FieldVisitor& v) { v(*this, textsField, tapInfoField, prefsField, isTutorialField, changeTextOp); }

void Radio::ShowTapInfo(bool shown) {
  if (eng::Text* tap = _tapInfo.Get()) tap->gameObject()->SetActive(shown);
}

void Radio::SetTapText(const char* id) {
  if (eng::Text* tap = _tapInfo.Get()) tap->SetText(CVSParser::Of(*this).GetTextFromId(id, _langId));
}

void Radio::Start() {
  _langId = services().store->Get(keys::LangId);
  // A radio left without pages is treated as a one-page one: its first tap closes it, rather
  // than turning to a page that is not there.
  const bool single = _texts.size() <= 1;
  SetTapText(single ? "ID_TAP_TO_CLOSE" : "ID_TAP_TO_NEXT");
  if (single) _isEnd = true;
  if (!_isTutorial) {
    StartCoroutine(RadioTalk());
    return;
  }
  ShowTapInfo(true);
  _isEndTalk = true;
}

eng::Routine Radio::RadioTalk() {
  co_await eng::WaitForSeconds(kTalkSeconds);
  ShowTapInfo(true);
  _isEndTalk = true;
}

void Radio::ChangeText() {
  if (!_isEndTalk) return;
  ShowTapInfo(false);
  if (_isEnd) {
    if (_isTutorial) time().SetTimeScale(1);
    scene()->Destroy(gameObject());
    if (!_prefs.empty()) services().store->SetInt(_prefs, 1);
    // Closed: a second tap in the same frame (the object goes at the frame's end) does nothing.
    _isEndTalk = false;
    return;
  }
  const size_t shown = static_cast<size_t>(_count);
  if (eng::GameObject* page = _texts[shown].Get()) page->SetActive(false);
  if (eng::GameObject* page = _texts[shown + 1].Get()) page->SetActive(true);
  _count++;
  if (static_cast<size_t>(_count) == _texts.size() - 1) {
    SetTapText("ID_TAP_TO_CLOSE");
    _isEnd = true;
  } else {
    SetTapText("ID_TAP_TO_NEXT");
  }
  if (!_isTutorial) {
    _isEndTalk = false;
    StartCoroutine(RadioTalk());
    return;
  }
  ShowTapInfo(true);
  _isEndTalk = true;
}
