#pragma once
/// A radio message: a panel of pages shown one at a time, with a tap hint under them. A tap on the
/// panel turns to the next page; after the last one it closes the panel and can record, under a
/// stored key, that the message was heard. Story radios let each page stand for 3 seconds of game
/// time before they take a tap; tutorial radios are shown while the game is paused, take taps at
/// once and set the game running again when they close.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Text.h"

class Radio final : public eng::Behaviour {
  ENG_COMPONENT(Radio)
 public:
  void Fields(eng::FieldVisitor& v) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  /// The radios enabled on active objects of `engine`, in the order they came up (the bot reads
  /// the one up without looking through the scene).
  static const std::vector<Radio*>& enabledRadios(eng::Engine& engine);

  /// The panel's tap: the next page, or closing after the last. Ignored while a page stands.
  void ChangeText();
  static constexpr eng::Operation<&Radio::ChangeText> changeTextOp{"ChangeText"};

  /// The page shown (tests and the bot look at it).
  int count() const { return _count; }
  /// A tap would be taken now.
  bool takesTap() const { return _isEndTalk; }

 private:
  /// Lets the page stand, then shows the tap hint and takes taps again.
  eng::Routine RadioTalk();
  void ShowTapInfo(bool shown);
  void SetTapText(const char* id);

  std::vector<eng::Ref<eng::GameObject>> _texts;
  eng::Ref<eng::Text> _tapInfo;
  std::string _prefs;
  bool _isTutorial = false;
  int _count = 0;
  bool _isEnd = false;
  bool _isEndTalk = false;
  int _langId = 0;

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field textsField{"_texts", &Radio::_texts};
  static constexpr eng::Field tapInfoField{"_tapInfo", &Radio::_tapInfo};
  static constexpr eng::Field prefsField{"_prefs", &Radio::_prefs};
  static constexpr eng::Field isTutorialField{"_isTutorial", &Radio::_isTutorial};
};
