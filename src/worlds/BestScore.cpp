/*
 * Fills one score card from the store at start: a readable score above zero is shown as it is,
 * anything else as 0.
 */
#include "worlds/BestScore.h"

#include "core/Contract.h"
#include "frontend/CVSParser.h"
#include "platform/core/Context.h"
#include "platform/core/Number.h"
#include "platform/core/Resources.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

void BestScore::Fields(eng::FieldVisitor& v) { v(*this, spriteField, scoteTextField, textField); }

void BestScore::Start() {
  eng::Store& store = *services().store;
  _langId = store.Get(keys::LangId);
  const std::string best = CVSParser::Of(*this).GetTextFromId("ID_BEST", _langId);
  if (eng::TryParseNumber(store.Get(keys::BestScore(_text)), _bestScore) && _bestScore > 0) {
    // The photo needs both a score and the achievement stored as 1; with a score alone, picture
    // and tint stay as the scene set them.
    if (store.Get(keys::Achievement(keys::PortalJumps(_text).name)) == 1) {
      if (eng::Image* sprite = _sprite.Get()) {
        sprite->sprite = context().resources().Load<eng::Sprite>(paths::Photo(_text));
        sprite->SetColor({1, 1, 1, 1});
      }
    }
    if (eng::Text* line = _scoteText.Get()) line->SetText(best + ": " + eng::FormatNumber(_bestScore));
    return;
  }
  // The parse may have written a negative number, which bestScore() must not report.
  _bestScore = 0;
  if (eng::Image* sprite = _sprite.Get()) sprite->SetColor({1, 1, 1, 1});
  if (eng::Text* line = _scoteText.Get()) line->SetText(best + ": 0");
}
