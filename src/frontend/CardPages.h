#pragma once
/// Pages of cards: one page shown at a time, turned by two buttons that stop at the ends, and the
/// page's number between them.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Button.h"
#include "platform/render/Text.h"

class CardPages final : public eng::Behaviour {
  ENG_COMPONENT(CardPages)
 public:
  std::vector<eng::Ref<eng::GameObject>> pages;
  eng::Ref<eng::Button> prevButton;
  eng::Ref<eng::Button> nextButton;
  eng::Ref<eng::Text> number;
  void NextPage() { Show(_page + 1); }
  void PrevPage() { Show(_page - 1); }
  static constexpr eng::Operation<&CardPages::NextPage> nextPageOp{"NextPage"};
  static constexpr eng::Operation<&CardPages::PrevPage> prevPageOp{"PrevPage"};
  static constexpr eng::Field pagesField{"pages", &CardPages::pages};
  static constexpr eng::Field prevButtonField{"prevButton", &CardPages::prevButton};
  static constexpr eng::Field nextButtonField{"nextButton", &CardPages::nextButton};
  static constexpr eng::Field numberField{"number", &CardPages::number};
  void Fields(eng::FieldVisitor& v) override;
  void Start() override { Show(0); }
  /// A page number as shown between a book's buttons: "3 / 9".
  static std::string PageNumber(int shown, int count);

 private:
  void Show(int page);
  int _page = 0;
};
