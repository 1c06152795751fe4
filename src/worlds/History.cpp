#include "worlds/History.h"

#include "core/Contract.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

void History::Fields(eng::FieldVisitor& v) {
  v(*this, pagesField, textField, nextButtonField, prevButtonField, nextPageOp, prevPageOp);
}

void History::Start() { CkeckPage(); }

void History::SetPageActive(int page, bool active) {
  if (page < 0 || page >= pageCount()) return;
  if (eng::GameObject* o = _pages[static_cast<size_t>(page)].Get()) o->SetActive(active);
}

void History::CkeckPage() {
  if (eng::GameObject* text = _text.Get()) text->SetActive(false);
  if (services().store->Get(keys::PortalJumps(keys::World(_pageCurrent + 1))) == 1)
    SetPageActive(_pageCurrent, true);
  else if (eng::GameObject* text = _text.Get())
    text->SetActive(true);
  CheckButtons();
}

void History::CheckButtons() {
  if (eng::Button* next = _nextButton.Get()) next->interactable = _pageCurrent + 1 != pageCount();
  if (eng::Button* prev = _prevButton.Get()) prev->interactable = _pageCurrent != 0;
}

void History::NextPage() {
  // The next button is off on the last page; a call that comes anyway opens nothing past it.
  if (_pageCurrent + 1 >= pageCount()) return;
  SetPageActive(_pageCurrent, false);
  _pageCurrent++;
  CkeckPage();
}

void History::PrevPage() {
  if (_pageCurrent <= 0) return;
  SetPageActive(_pageCurrent, false);
  _pageCurrent--;
  CkeckPage();
}
