/*
 * Both page turns and the start go through Show, which settles the index, activates that one page
 * and derives the buttons and the number from it.
 */
#include "frontend/CardPages.h"

#include <algorithm>

void CardPages::Fields(eng::FieldVisitor& v) {
  v(*this, pagesField, prevButtonField, nextButtonField, numberField, nextPageOp, prevPageOp);
}

std::string CardPages::PageNumber(int shown, int count) {
  return std::to_string(shown) + " / " + std::to_string(count);
}

void CardPages::Show(int page) {
  const int count = static_cast<int>(pages.size());
  if (count == 0) return;
  // A turn past either end stays put: with 3 pages, index 3 becomes 2 and the number reads "3 /
  // 3".
  _page = std::clamp(page, 0, count - 1);
  for (int i = 0; i < count; i++)
    if (eng::GameObject* o = pages[static_cast<size_t>(i)].Get()) o->SetActive(i == _page);
  if (eng::Button* b = prevButton.Get()) b->interactable = _page > 0;
  if (eng::Button* b = nextButton.Get()) b->interactable = _page + 1 < count;
  if (eng::Text* t = number.Get()) t->SetText(PageNumber(_page + 1, count));
}
