#pragma once
/// The open page of a book as words: the name of the page's world over it, and its number among
/// the book's world pages under it. Page p shows world p + `worldOfPageZero` (0 is the tutorial
/// world); pages before world `firstWorld` show neither. `book` is a PageTurner (the album, the
/// story pages); `worldNames` the text ids of the worlds' names, the tutorial world's first.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Text.h"

class BookLabels final : public eng::Behaviour {
  ENG_COMPONENT(BookLabels)
 public:
  eng::Ref<eng::Behaviour> book;
  eng::Ref<eng::Text> caption;
  eng::Ref<eng::Text> number;
  int worldOfPageZero = 0;
  int firstWorld = 0;
  std::vector<std::string> worldNames;
  static constexpr eng::Field bookField{"book", &BookLabels::book};
  static constexpr eng::Field captionField{"caption", &BookLabels::caption};
  static constexpr eng::Field numberField{"number", &BookLabels::number};
  static constexpr eng::Field worldOfPageZeroField{"worldOfPageZero", &BookLabels::worldOfPageZero};
  static constexpr eng::Field firstWorldField{"firstWorld", &BookLabels::firstWorld};
  static constexpr eng::Field worldNamesField{"worldNames", &BookLabels::worldNames};
  void Fields(eng::FieldVisitor& v) override;
  void LateUpdate() override;

 private:
  int OpenPage() const;
  int _page = -1000;
  int _lang = -1;
};
