/*
 * Shows the story page by page: Leave hides the page being left, and CkeckPage shows the open one
 * or the placeholder.
 */
#include "worlds/History.h"

#include "core/Contract.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

void History::Fields(eng::FieldVisitor& v) {
  v(*this, pagesField, textField, nextButtonField, prevButtonField, nextPageOp, prevPageOp);
}

void History::Start() { CkeckPage(); }

void History::SetPageActive(int page, bool active) {
  // In an empty list even page 0 is out of range, so nothing is indexed.
  if (page < 0 || page >= pageCount()) return;
  if (eng::GameObject* o = _pages[static_cast<size_t>(page)].Get()) o->SetActive(active);
}

void History::CkeckPage() {
  if (eng::GameObject* text = _text.Get()) text->SetActive(false);
  // Pages count from 0 and worlds from 1: page 0 needs the entry of World1 to be 1.
  if (services().store->Get(keys::PortalJumps(keys::World(_pageCurrent + 1))) == 1)
    SetPageActive(_pageCurrent, true);
  else if (eng::GameObject* text = _text.Get())
    text->SetActive(true);
  EnableButtons();
}
