#pragma once
/// The run's mini quests: before its first frame one quest per label is drawn from the catalogue
/// of fifteen, without repeats, and each label shows "description count / required". The
/// check-quest event counts toward a drawn quest; once its count reaches the requirement the line
/// turns green and the quest pays 5 crystals, counts one completed quest and plays "Task". Nothing
/// is stored: each load of a world draws again from 0.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/render/Text.h"

class MiniQuests final : public eng::Behaviour {
  ENG_COMPONENT(MiniQuests)
 public:
  class Quest {
   public:
    std::string Name;
    std::string Description;
    int RequiredObjects = 0;
    int CurrentObjects = 0;
    bool IsActive = false;
    bool IsCompleted = false;
  };

  MiniQuests();
  void Fields(eng::FieldVisitor& v) override { v(*this, questsTextField); }
  void OnEnable() override;
  void OnDestroy() override;
  void Start() override;

  /// Draws one quest not drawn yet and shows it on label `textIndex`.
  void GenerateQuests(int textIndex);
  /// The check-quest event's handler.
  void CheckQuest(std::string_view name, int count);

  /// The catalogue, in table order, and the drawn quests in the order drawn (tests, the bot).
  const std::vector<Quest>& quests() const { return _quests; }
  std::vector<const Quest*> activeQuests() const;

 private:
  /// Writes active quest `active` on label `label`, green when `done`.
  void ShowLine(size_t label, size_t active, bool done);

  std::vector<eng::Ref<eng::Text>> _questsText;
  std::vector<Quest> _quests;         // the catalogue; never resized, so pointers into it hold
  std::vector<Quest*> _activeQuests;  // reserved for the whole catalogue at construction
  std::vector<std::string> _descriptions;  // the drawn quests' texts, in draw order
  int _langId = 0;
  std::string _line;  // the line being written, kept so that a rewrite allocates nothing

 public:
  // Scene data, named once; content sets it with eng::Set.
  static constexpr eng::Field questsTextField{"_questsText", &MiniQuests::_questsText};
};
