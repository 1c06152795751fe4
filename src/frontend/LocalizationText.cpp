/*
 * Start shows the text for the stored language; after that, the language-change event hands over
 * the new index while the component is enabled.
 */
#include "frontend/LocalizationText.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "frontend/CVSParser.h"
#include "platform/core/Services.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"

void LocalizationText::OnEnable() { EventManager::Of(*this).OnChangeLanguage.Subscribe<&LocalizationText::ChangeLanguage>(this); }
void LocalizationText::OnDisable() {
  EventManager::Of(*this).OnChangeLanguage.Unsubscribe<&LocalizationText::ChangeLanguage>(this);
}
void LocalizationText::Start() { ChangeLanguage(services().store->Get(keys::LangId)); }

void LocalizationText::ChangeLanguage(int index) {
  // The suffix is added after the lookup, so it stays untranslated; an object without a Text is
  // skipped.
  if (auto* label = gameObject()->GetComponent<eng::Text>()) label->SetText(CVSParser::Of(*this).GetTextFromId(key, index) + suffix);
}
