#pragma once
/// The story pages of the menu: one per numbered world, page i telling of "World{i+1}". A page is
/// readable once its world's photo scene has been reached; before that a placeholder stands in
/// for it. The page buttons never lead past the first or the last page.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Button.h"

class History final : public eng::Behaviour {
  ENG_COMPONENT(History)
 public:
  void Fields(eng::FieldVisitor& v) override;
  void Start() override;

  /// The next-page button's action.
  void NextPage();
  /// The previous-page button's action.
  void PrevPage();

  /// The open page.
  int pageCurrent() const { return _pageCurrent; }
  /// The number of story pages.
  int pageCount() const { return static_cast<int>(_pages.size()); }

  static constexpr eng::Operation<&History::NextPage> nextPageOp{"NextPage"};
  static constexpr eng::Operation<&History::PrevPage> prevPageOp{"PrevPage"};

 private:
  /// Shows the open page, or the placeholder while its world is not completed.
  void CkeckPage();
  /// Each button is on unless the open page is its end.
  void CheckButtons();
  void SetPageActive(int page, bool active);

  std::vector<eng::Ref<eng::GameObject>> _pages;
  eng::Ref<eng::GameObject> _text;
  eng::Ref<eng::Button> _nextButton;
  eng::Ref<eng::Button> _prevButton;
  int _pageCurrent = 0;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field pagesField{"_pages", &History::_pages};
  static constexpr eng::Field textField{"_text", &History::_text};
  static constexpr eng::Field nextButtonField{"_nextButton", &History::_nextButton};
  static constexpr eng::Field prevButtonField{"_prevButton", &History::_prevButton};
};
