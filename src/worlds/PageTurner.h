#pragma once
/// The page-turning part of a book of the menu (the album, the story pages): the open page, and a
/// previous and a next button that turn it one page at a time and are off at their end of the
/// book. A turn asked for past an end, or while the book says it cannot turn, does nothing.
#include "platform/core/Behaviour.h"
#include "platform/render/Button.h"

class PageTurner : public eng::Behaviour {
 public:
  /// The open page (the first is 0).
  int pageCurrent() const { return _pageCurrent; }

 protected:
  /// The last page.
  virtual int lastPage() const = 0;
  /// A turn may start now.
  virtual bool CanTurn() const { return true; }
  /// Open page `page` is being turned away from by `step` (+1 forward, -1 back).
  virtual void Leave(int page, int step) = 0;
  /// The page turned to is now the open one.
  virtual void Opened() = 0;

  /// Turns one page forward (`step` +1) or back (-1).
  void Turn(int step);
  /// Each button is on unless the open page is its end of the book.
  void EnableButtons();

  eng::Ref<eng::Button> _prevButton;
  eng::Ref<eng::Button> _nextButton;
  int _pageCurrent = 0;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field prevButtonField{"_prevButton", &PageTurner::_prevButton};
  static constexpr eng::Field nextButtonField{"_nextButton", &PageTurner::_nextButton};
};
