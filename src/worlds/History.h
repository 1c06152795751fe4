#pragma once
/// The story pages of the menu: one per numbered world, page i telling of "World{i+1}". A page is
/// readable once its world's photo scene has been reached; before that a placeholder stands in
/// for it. The page buttons never lead past the first or the last page.
#include <vector>

#include "platform/core/GameObject.h"
#include "worlds/PageTurner.h"

class History final : public PageTurner {
  ENG_COMPONENT(History)
 public:
  void Fields(eng::FieldVisitor& v) override;
  void Start() override;

  /// The next-page button's action.
  void NextPage() { Turn(+1); }
  /// The previous-page button's action.
  void PrevPage() { Turn(-1); }

  /// The number of story pages.
  int pageCount() const { return static_cast<int>(_pages.size()); }

  static constexpr eng::Operation<&History::NextPage> nextPageOp{"NextPage"};
  static constexpr eng::Operation<&History::PrevPage> prevPageOp{"PrevPage"};

 private:
  /// Shows the open page, or the placeholder while its world is not completed.
  void CkeckPage();
  void SetPageActive(int page, bool active);
  int lastPage() const override { return pageCount() - 1; }
  void Leave(int page, int) override { SetPageActive(page, false); }
  void Opened() override { CkeckPage(); }

  std::vector<eng::Ref<eng::GameObject>> _pages;
  eng::Ref<eng::GameObject> _text;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field pagesField{"_pages", &History::_pages};
  static constexpr eng::Field textField{"_text", &History::_text};
};
