/*
 * Start marks the stored language, and while the component is enabled each language-change event
 * marks the new one. Show repaints the whole list from the index, so the previous mark needs no
 * clearing of its own.
 */
#include "frontend/LanguageMark.h"

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Context.h"
#include "platform/core/Resources.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

void LanguageMark::OnEnable() { EventManager::Of(*this).OnChangeLanguage.Subscribe<&LanguageMark::Show>(this); }

void LanguageMark::OnDisable() { EventManager::Of(*this).OnChangeLanguage.Unsubscribe<&LanguageMark::Show>(this); }

void LanguageMark::Start() { Show(services().store->Get(keys::LangId)); }

void LanguageMark::Show(int index) {
  if (!gameObject()) return;
  for (size_t i = 0; i < faces.size(); i++) {
    // An index outside the list matches no button, and all are drawn as not in use.
    const bool inUse = static_cast<int>(i) == index;
    if (eng::Image* face = faces[i].Get())
      face->sprite = context().resources().Load<eng::Sprite>(inUse ? paths::ui::ButtonYellow : paths::ui::ButtonBlue);
    // `names` may be shorter than `faces`: a face without a name still gets its sprite.
    if (eng::Text* name = i < names.size() ? names[i].Get() : nullptr) {
      name->SetColor(inUse ? inUseColor : color);
      name->outline = inUse ? 0 : 2;
    }
  }
}
