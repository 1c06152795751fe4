/*
 * Fills one achievement card from the store in a single pass at Start; it subscribes to no event,
 * so an unlock made afterwards does not change a card already filled.
 */
#include "progression/AchievementsMenu.h"

#include "core/Contract.h"
#include "frontend/CVSParser.h"
#include "platform/core/Context.h"
#include "platform/core/Number.h"
#include "platform/core/Resources.h"
#include "platform/core/Services.h"
#include "platform/render/Sprite.h"
#include "platform/store/Store.h"

void AchievementsMenu::Start() {
  eng::Store& store = *services().store;
  _langId = store.Get(keys::LangId);
  eng::Text* text = _text.Get();
  if (store.Get(keys::Achievement(_prefs)) != 1) {
    if (text) text->SetText("???");
    return;
  }
  std::string line = CVSParser::Of(*this).GetTextFromId(_description, _langId);
  // The counter is kept as text, so it is parsed and formatted again; an empty one shows as 0.
  if (!_prefsCount.empty()) line += " " + eng::FormatNumber(eng::ParseNumber(store.GetString(_prefsCount)));
  if (text) text->SetText(line);
  if (eng::Image* image = _sprite.Get()) image->sprite = context().resources().Load<eng::Sprite>(paths::AchievementSprite(_prefs));
}
