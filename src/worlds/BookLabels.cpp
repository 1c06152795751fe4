/*
 * Polls the book's page and the stored language every frame, and rewrites the two labels only when
 * either has changed.
 */
#include "worlds/BookLabels.h"

#include "core/Contract.h"
#include "frontend/CVSParser.h"
#include "frontend/CardPages.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"
#include "worlds/PageTurner.h"

void BookLabels::Fields(eng::FieldVisitor& v) {
  v(*this, bookField, captionField, numberField, worldOfPageZeroField, firstWorldField, worldNamesField);
}

void BookLabels::LateUpdate() {
  const int page = OpenPage();
  const int lang = services().store->Get(keys::LangId);
  if (page == _page && lang == _lang) return;
  _page = page;
  _lang = lang;
  // With worldOfPageZero -2, firstWorld 0 and nine names, page 2 is world 0 and gets number 1 of
  // 9, while page 1 gives world -1 and blank labels.
  const int world = page + worldOfPageZero;
  const int worlds = static_cast<int>(worldNames.size());
  const bool shown = world >= firstWorld && world < worlds;
  if (eng::Text* t = caption.Get())
    t->SetText(shown ? CVSParser::Of(*this).GetTextFromId(worldNames[static_cast<size_t>(world)], lang) : "");
  if (eng::Text* t = number.Get())
    t->SetText(shown ? CardPages::PageNumber(world - firstWorld + 1, worlds - firstWorld) : "");
}

int BookLabels::OpenPage() const {
  // A missing book, or one that is no PageTurner, counts as page 0.
  const auto* pages = dynamic_cast<const PageTurner*>(book.Get());
  return pages ? pages->pageCurrent() : 0;
}
