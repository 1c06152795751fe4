#include "worlds/PageTurner.h"

void PageTurner::Turn(int step) {
  // The buttons are off at the ends (and, in the album, during a turn); a call that comes anyway
  // (a second press in the same frame, a stray call) would turn past an end or through a turn.
  if (!CanTurn() || (step > 0 ? _pageCurrent >= lastPage() : _pageCurrent <= 0)) return;
  Leave(_pageCurrent, step);
  _pageCurrent += step;
  Opened();
}

void PageTurner::EnableButtons() {
  if (eng::Button* prev = _prevButton.Get()) prev->interactable = _pageCurrent != 0;
  if (eng::Button* next = _nextButton.Get()) next->interactable = _pageCurrent != lastPage();
}
