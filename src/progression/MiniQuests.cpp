/*
 * Draws random quests for the labels on screen, counts progress towards them and pays out on
 * completion. Start draws one quest per label; CheckQuest then handles each quest event, rewriting
 * the line and raising the reward events. `_activeQuests` and `_descriptions` grow together, and
 * label i shows active quest i, so their order must not change. Progress is kept in this object
 * and is not written to the store.
 */
#include "progression/MiniQuests.h"

#include <charconv>
#include <string>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "frontend/CVSParser.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

namespace {
constexpr int kCrystalsPerQuest = 5;

struct CatalogueRow {
  std::string_view name;
  const char* description;
  int required;
};
// The fifteen quests, in their order. The bounce quests carry the tags of what is landed on.
constexpr CatalogueRow kCatalogue[] = {
    {quests::Score, "ID_QUEST_1", 200000},
    {tags::Enemy, "ID_QUEST_2", 10},
    {quests::TakeJets, "ID_QUEST_3", 10},
    {quests::TakeBoots, "ID_QUEST_4", 15},
    {quests::TakeShields, "ID_QUEST_5", 5},
    {quests::FlyNearBoss, "ID_QUEST_6", 7},
    {tags::GreenPlatform, "ID_QUEST_7", 200},
    {tags::MovedPlatform, "ID_QUEST_8", 50},
    {tags::SlimePlatform, "ID_QUEST_9", 50},
    {tags::TaperingPlatform, "ID_QUEST_10", 50},
    {tags::BrokenPlatform, "ID_QUEST_11", 20},
    {tags::SlowPlatform, "ID_QUEST_12", 10},
    {tags::GlassPlatform, "ID_QUEST_13", 50},
    {tags::TransparentPlatform, "ID_QUEST_14", 50},
    {quests::ToPortal, "ID_QUEST_15", 1},
};

// Sixteen characters hold any 32-bit int (the longest, -2147483648, takes 11), so the error code
// needs no check. No terminator is written, hence the append by range.
void AppendInt(std::string& out, int v) {
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}
}  // namespace

// `_quests` must not grow after this, because `_activeQuests` keeps pointers to its elements.
MiniQuests::MiniQuests() {
  for (const CatalogueRow& row : kCatalogue) {
    Quest q;
    q.Name = row.name;
    q.Description = row.description;
    q.RequiredObjects = row.required;
    _quests.push_back(std::move(q));
  }
  _activeQuests.reserve(_quests.size());
  _descriptions.reserve(_quests.size());
  _line.reserve(128);
}

void MiniQuests::OnEnable() { EventManager::Of(*this).OnCheckQuest.Subscribe<&MiniQuests::CheckQuest>(this); }

void MiniQuests::OnDestroy() { EventManager::Of(*this).OnCheckQuest.Unsubscribe<&MiniQuests::CheckQuest>(this); }

void MiniQuests::Start() {
  _langId = services().store->Get(keys::LangId);
  // More labels than quests could never all be filled: the extra ones stay as they are.
  const size_t labels = std::min(_questsText.size(), _quests.size());
  for (size_t i = 0; i < labels; i++) GenerateQuests(static_cast<int>(i));
}

// Listed in the order drawn, completed quests included, since none is removed.
std::vector<const MiniQuests::Quest*> MiniQuests::activeQuests() const {
  return {_activeQuests.begin(), _activeQuests.end()};
}

void MiniQuests::GenerateQuests(int textIndex) {
  // Needed for the redraw loop below: with every quest active it would never find a free one and
  // never end.
  if (_activeQuests.size() >= _quests.size()) return;
  int index = random().Range(0, static_cast<int>(_quests.size()));
  while (_quests[index].IsActive) index = random().Range(0, static_cast<int>(_quests.size()));
  Quest& quest = _quests[index];
  quest.IsActive = true;
  _activeQuests.push_back(&quest);
  // The line keeps the language of the draw; looked up once, so that a rewrite allocates nothing.
  _descriptions.push_back(CVSParser::Of(*this).GetTextFromId(quest.Description, _langId));
  // A negative index draws a quest that has no line of its own.
  if (textIndex >= 0) ShowLine(static_cast<size_t>(textIndex), _activeQuests.size() - 1, false);
}

// Rebuilds the whole line, such as "<description> 3 / 10", in the reused `_line` buffer; `done`
// wraps it in green.
void MiniQuests::ShowLine(size_t label, size_t active, bool done) {
  if (label >= _questsText.size() || active >= _activeQuests.size()) return;
  const Quest& quest = *_activeQuests[active];
  eng::Text* text = _questsText[label].Get();
  ENG_CHECK(text, "quests", gameObject()->name, "MiniQuests has no label " + std::to_string(label) + " in _questsText");
  _line.clear();
  if (done) _line += "<color=#00FF00>";
  _line += _descriptions[active];
  _line += ' ';
  AppendInt(_line, quest.CurrentObjects);
  _line += " / ";
  AppendInt(_line, quest.RequiredObjects);
  if (done) _line += "</color>";
  text->SetText(_line);
}

void MiniQuests::CheckQuest(std::string_view name, int count) {
  for (size_t i = 0; i < _activeQuests.size(); i++) {
    Quest& quest = *_activeQuests[i];
    if (quest.Name != name) continue;
    // A finished quest ignores further events, so its reward is paid once.
    if (quest.IsCompleted) return;
    quest.CurrentObjects += count;
    ShowLine(i, i, false);
    // With 5 required and 4 counted, an amount of 1 gives 5 and falls through to completion; an
    // amount of 3 would show 7 / 5, as the count is not capped.
    if (quest.CurrentObjects < quest.RequiredObjects) return;
    ShowLine(i, i, true);
    // Set before the events go out, so a handler that raises this quest again meets the check
    // above and cannot trigger a second payout.
    quest.IsCompleted = true;
    EventManager::Of(*this).SendAddCrystal(kCrystalsPerQuest);
    EventManager::Of(*this).SendAchievement(achievements::TotalQuestsCompleted, 1);
    EventManager::Of(*this).SendPlaySound(sounds::Task);
    return;
  }
}
