// Achievements, their cards and reports; mini quests; crystals, the shop and the worn skin.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/GameFixture.h"
#include "content/Content.h"
#include "content/Progression.h"
#include "content/Scenes.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "core/Score.h"
#include "frontend/CVSParser.h"
#include "platform/core/Number.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/render/Image.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"
#include "play/Autoplay.h"
#include "play/Systems.h"
#include "progression/Achievements.h"
#include "progression/AchievementsMenu.h"
#include "progression/AddCrystal.h"
#include "progression/ChangeSkin.h"
#include "progression/GameServiceAchievements.h"
#include "progression/IsPurchasedSkin.h"
#include "progression/MiniQuests.h"
#include "progression/Shop.h"
#include "progression/StoredKeyRules.h"

namespace {

using eng::GameObject;

/// A scene with a canvas and the achievements, their banner template the game's own.
struct AchievementsTest : ::testing::Test {
  // Declared before `store`, which is a reference into it: members are built in declaration order,
  // so swapping the two would bind the reference to an object that does not exist yet.
  GameWorld w;
  eng::Store& store = w.t.store;

  // The canvas is built before the progression objects, and one frame runs before a test body
  // sends its first event.
  void SetUp() override {
    w.t.Load([](eng::Scene& s) {
      content::BuildCanvas(s);
      content::AddInterludeProgression(s);
    });
    w.Frames(1);
  }
  /// Banners on the canvas now.
  int Banners() {
    // A banner is told from the canvas's other children by having an achievement image beneath it,
    // so unrelated children do not disturb the number.
    int n = 0;
    for (eng::Transform* child : w.scene().Find(objects::Canvas)->transform()->children())
      n += child->Find(objects::AchievementImage) != nullptr;
    return n;
  }
};

// Walks the real table, so a new row is covered without editing the test. For a goal of 10 the
// counter is seeded with "8", one event makes it "9" with no flag and no banner, and the next
// makes it "10" with both.
TEST_F(AchievementsTest, EachCounterUnlocksAtItsGoalAndNotOneBelow) {
  // No frame runs inside the loop, so earlier banners do not expire and the number on the canvas
  // grows by one per row.
  int banners = 0;
  for (const Achievements::Row& row : Achievements::kTable) {
    const std::string name(row.name);
    const double goal = row.goal;
    SCOPED_TRACE(name);
    // A goal of 1 has no room for a seeded value two below it. Its counter starts absent, and the
    // single event after this block takes it straight to the goal.
    if (goal > 2) {
      // Counters are stored as formatted text, not as integers, so the seed goes through the same
      // formatter the results are compared with.
      store.SetString(name, eng::FormatNumber(goal - 2));
      w.bus().SendAchievement(name, 1);
      EXPECT_EQ(store.GetString(name), eng::FormatNumber(goal - 1));
      EXPECT_NE(store.GetInt("Achievement" + name), 1) << "one below the goal";
      EXPECT_EQ(Banners(), banners);
    }
    w.bus().SendAchievement(name, 1);
    EXPECT_EQ(store.GetString(name), eng::FormatNumber(goal));
    EXPECT_EQ(store.GetInt("Achievement" + name), 1);
    EXPECT_EQ(Banners(), ++banners);
    EXPECT_TRUE(w.t.context().resources().Exists<eng::Sprite>("Achievements/" + name)) << "its picture";
  }
}

// The counter moves in steps that jump over the goal instead of landing on it: 4999900 + 500 gives
// 5000400, which unlocks, and another 500 gives 5000900. The unlock must therefore work for a
// counter that passes the goal, and must not repeat while it stays above.
TEST_F(AchievementsTest, TheBannerShowsOnceWhateverComesAfter) {
  store.SetString("TotalPointsEarned", "4999900");
  w.bus().SendAchievement("TotalPointsEarned", 500);
  ASSERT_EQ(Banners(), 1);
  // The new banner is expected as the canvas's last child. Anything appended to the canvas after
  // it would make this pick the wrong object.
  eng::Transform* banner = w.scene().Find(objects::Canvas)->transform()->children().back();
  auto* image = banner->Find(objects::AchievementImage)->gameObject()->GetComponent<eng::Image>();
  EXPECT_EQ(image->sprite, image->context().resources().Load<eng::Sprite>("Achievements/TotalPointsEarned"));
  w.bus().SendAchievement("TotalPointsEarned", 500);
  EXPECT_EQ(store.GetString("TotalPointsEarned"), "5000900") << "the counter goes on past its goal";
  // The key deleted and the goal reached again: the flag holds, no banner.
  store.DeleteKey("TotalPointsEarned");
  // Only the counter's key was deleted. The flag lives under its own key, the name prefixed with
  // "Achievement", and that is what holds the second banner back.
  w.bus().SendAchievement("TotalPointsEarned", 5000000);
  EXPECT_EQ(Banners(), 1);
  // The banner goes away by itself.
  w.Frames(4 * 60);
  // Four times sixty frames are enough for the banner to be removed; a longer display time in the
  // game needs more frames here.
  EXPECT_EQ(Banners(), 0);
}

// Two kinds of value share one key here. The first event stores the text "1" and unlocks; SetInt
// then replaces that text with an integer. The next event must not read the integer as a count of
// one, so the result is "1" again and not "2", while the separate unlocked flag keeps the banner
// from returning.
TEST_F(AchievementsTest, APortalCounterCountsAgainFromItsIntegerFlagWithoutABanner) {
  w.bus().SendAchievement("World3PortalJumps", 1);
  store.SetInt("World3PortalJumps", 1);  // the interlude's world-completed flag, same key
  w.bus().SendAchievement("World3PortalJumps", 1);
  EXPECT_EQ(store.GetString("World3PortalJumps"), "1");
  EXPECT_EQ(Banners(), 1);
}

// A name without a row must not leave a key behind in the store, and counter text that is not a
// number counts as zero, so "lots" plus one becomes "1".
TEST_F(AchievementsTest, UnknownNamesAndDamagedCountersAreHandled) {
  w.bus().SendAchievement("ChairJumps", 1);
  EXPECT_FALSE(store.HasKey("ChairJumps"));
  store.SetString("EnemyJumps", "lots");
  w.bus().SendAchievement("EnemyJumps", 1);
  EXPECT_EQ(store.GetString("EnemyJumps"), "1");
  // JumpBoostTaken: two per pair of boots, unlocked at the 125th pair.
  for (int pair = 1; pair <= 125; pair++) {
    w.bus().SendAchievement("JumpBoostTaken", 1);
    w.bus().SendAchievement("JumpBoostTaken", 1);
    // Comparing the two conditions checks both directions at each pair: the flag must be unset
    // through pair 124, where the counter is 248, and set at pair 125, where it is 250. ASSERT
    // stops at the first wrong pair instead of reporting the rest.
    ASSERT_EQ(store.GetInt("AchievementJumpBoostTaken") == 1, pair == 125) << pair;
  }
}

// The counter holds 1234 in each case, so a card without the number proves that its counter key
// was left empty, not that there was nothing to show.
TEST(AchievementCards, ShowLockedDescriptionOrDescriptionAndCount) {
  struct Case {
    const char* what;
    bool unlocked;
    std::string count;  // the card's counter key
    std::string expected;
  };
  const std::string description = CVSParser().GetTextFromId("ID_ACH_ENEMY", 0);
  ASSERT_FALSE(description.empty());
  for (const Case& c : {Case{"locked", false, "", "???"}, Case{"no counter", true, "", description},
                        Case{"with counter", true, "EnemyJumps", description + " 1234"}}) {
    SCOPED_TRACE(c.what);
    // A new engine per case keeps the unlocked flag and the scene of one case out of the next.
    TestEngine t;
    if (c.unlocked) t.store.SetInt("AchievementEnemyJumps", 1);
    t.store.SetString("EnemyJumps", "1234");
    // Filled in by the scene builder below and read after the frame; the scene that owns both
    // components stays loaded until the case ends.
    eng::Text* text = nullptr;
    eng::Image* image = nullptr;
    t.Load([&](eng::Scene& s) {
      GameObject* card = s.CreateObject("Card");
      text = s.CreateObject("Text", card->transform())->AddComponent<eng::Text>();
      image = s.CreateObject("Image", card->transform())->AddComponent<eng::Image>();
      auto* menu = card->AddComponent<AchievementsMenu>();
      // The fields are assigned while the scene is being built, before the first frame, because
      // the card is judged after that one frame and gets no later refresh.
      eng::Set(*menu, AchievementsMenu::descriptionField, std::string("ID_ACH_ENEMY"));
      eng::Set(*menu, AchievementsMenu::prefsField, std::string("EnemyJumps"));
      eng::Set(*menu, AchievementsMenu::textField, text);
      eng::Set(*menu, AchievementsMenu::spriteField, image);
      eng::Set(*menu, AchievementsMenu::prefsCountField, c.count);
    });
    t.Frames(1);
    EXPECT_EQ(text->text(), c.expected);
    // The picture follows the same flag as the text: a locked card must have no sprite at all.
    EXPECT_EQ(image->sprite != nullptr, c.unlocked);
  }
}

// Reports are driven three ways: by the service's init event, by a direct check, and by the start
// of a scene entered signed in. A stored marker per achievement is what makes repeated checks
// harmless, so each of the three can run at any time without sending a duplicate.
TEST(GameServiceReports, EachUnlockedAchievementIsReportedOnce) {
  TestEngine t;
  GameServiceAchievements* reporter = nullptr;
  t.Load([&](eng::Scene& s) { reporter = s.CreateObject("Reports")->AddComponent<GameServiceAchievements>(); });
  t.Frames(1);
  EventManager::Of(*t.engine).SendGameServiceInit();
  EXPECT_TRUE(t.gameService.reports.empty()) << "nothing unlocked, nothing reported";
  t.store.SetInt("AchievementBrokenPlatformJumps", 1);
  t.store.SetInt("AchievementTotalQuestsCompleted", 1);
  t.store.SetInt("AchievementEnemyJumps", 2);  // not 1: not unlocked
  EventManager::Of(*t.engine).SendGameServiceInit();
  // A second pass straight after the event. The exact list below would show four entries if the
  // markers were not written or not consulted.
  reporter->CheckAciv();
  // The order matters as well as the content: reports are expected in the order of their service
  // index, 0 before 22, each with "100" after the id.
  EXPECT_EQ(t.gameService.reports,
            (std::vector<std::string>{GameServiceAchievements::ServiceId(0) + ":100",
                                      GameServiceAchievements::ServiceId(22) + ":100"}));
  // The marker's key wraps the whole flag key, "Achievement" included, between a prefix and
  // "Completed". The spelling is part of the stored data: changing it would make achievements
  // already reported go out again.
  EXPECT_EQ(t.store.GetInt("GPSAchivementsAchievementBrokenPlatformJumpsCompleted"), 1);
  EXPECT_EQ(t.store.GetInt("GPSAchivementsAchievementTotalQuestsCompletedCompleted"), 1);

  // The next scene, entered signed in: what was unlocked meanwhile goes at its start.
  t.gameService.signedIn = true;
  t.store.SetInt("AchievementWorld4PortalJumps", 1);
  // No init event is sent for this scene, so the third report can come only from the component's
  // own start. `reporter` belongs to the scene before and is not used from here on.
  t.Load([&](eng::Scene& s) { s.CreateObject("Reports")->AddComponent<GameServiceAchievements>(); });
  t.Frames(1);
  // Three in total means the two earlier achievements, still flagged as unlocked, were not sent
  // again.
  EXPECT_EQ(t.gameService.reports.size(), 3u);
  EXPECT_EQ(t.gameService.reports.back(), GameServiceAchievements::ServiceId(16) + ":100");
}

/// A world's quests on three labels, with the crystals kept.
struct QuestsTest : ::testing::Test {
  GameWorld w;
  MiniQuests* quests = nullptr;
  std::vector<eng::Text*> labels;

  // The number of labels decides how many quests are drawn, one for each. Labels are appended and
  // not reset, so a test that builds more than once has to clear `labels` first, or the indexes
  // would point at the earlier scene's texts.
  void Build(uint64_t seed = 1, int labelCount = 3) {
    // Seeded before the scene is loaded, so that the draw made from it is the same on each run
    // with the same seed.
    w.t.context().random().InitState(seed);
    w.t.Load([&](eng::Scene& s) {
      std::vector<eng::Ref<eng::Text>> refs;
      for (int i = 0; i < labelCount; i++) {
        labels.push_back(s.CreateObject("Quest" + std::to_string(i))->AddComponent<eng::Text>());
        refs.emplace_back(labels.back());
      }
      s.CreateObject("AddCrystal")->AddComponent<AddCrystal>();
      quests = s.CreateObject("MiniQuests")->AddComponent<MiniQuests>();
      eng::Set(*quests, MiniQuests::questsTextField, refs);
    });
    w.Frames(1);
  }
  // The expected label for a quest at a given count: the localized description, then for example
  // "4 / 10". The completed form is this same line inside a color tag, which the tests add
  // themselves.
  std::string Line(const MiniQuests::Quest& q, int count) {
    return CVSParser::Of(*w.t.engine).GetTextFromId(q.Description, 0) + " " + std::to_string(count) + " / " +
           std::to_string(q.RequiredObjects);
  }
};

// Forty seeds make a repeated draw likely to surface. The names go into a set, where duplicates
// collapse, so fewer than three entries means the same quest was drawn twice.
TEST_F(QuestsTest, ThreeDifferentQuestsAreDrawnOnTheirLabels) {
  for (uint64_t seed = 1; seed <= 40; seed++) {
    labels.clear();
    Build(seed);
    std::set<std::string> names;
    auto active = quests->activeQuests();
    ASSERT_EQ(active.size(), 3u);
    for (size_t i = 0; i < active.size(); i++) {
      names.insert(active[i]->Name);
      // Labels and active quests are matched by index: the quest at position i writes to label i,
      // starting at a count of zero.
      EXPECT_EQ(labels[i]->text(), Line(*active[i], 0));
    }
    EXPECT_EQ(names.size(), 3u) << "seed " << seed;
  }
  EXPECT_EQ(quests->quests().size(), 15u);
}

// The catalogue as the game promises it, and every quest fed exactly its requirement: one count
// short leaves it open, the last one completes it.
TEST_F(QuestsTest, EachQuestCompletesAtExactlyItsRequiredCountAndNotOneBelow) {
  struct Row {
    const char* name;
    const char* description;
    int required;
  };
  const std::vector<Row> table = {
      {"Score", "ID_QUEST_1", 200000},         {"Enemy", "ID_QUEST_2", 10},
      {"TakeJets", "ID_QUEST_3", 10},          {"TakeBoots", "ID_QUEST_4", 15},
      {"TakeShields", "ID_QUEST_5", 5},        {"FlyNearBoss", "ID_QUEST_6", 7},
      {"GreenPlatform", "ID_QUEST_7", 200},    {"MovedPlatform", "ID_QUEST_8", 50},
      {"SlimePlatform", "ID_QUEST_9", 50},     {"TaperingPlatform", "ID_QUEST_10", 50},
      {"BrokenPlatform", "ID_QUEST_11", 20},   {"SlowPlatform", "ID_QUEST_12", 10},
      {"GlassPlatform", "ID_QUEST_13", 50},    {"TransparentPlatform", "ID_QUEST_14", 50},
      {"ToPortal", "ID_QUEST_15", 1}};
  Build(7, 15);  // a label for every quest: the whole catalogue is drawn
  ASSERT_EQ(quests->quests().size(), table.size());
  for (size_t i = 0; i < table.size(); i++) {
    const MiniQuests::Quest& q = quests->quests()[i];
    EXPECT_EQ(q.Name, table[i].name) << "table order";
    EXPECT_EQ(q.Description, table[i].description) << q.Name;
    EXPECT_EQ(q.RequiredObjects, table[i].required) << q.Name;
    EXPECT_FALSE(CVSParser::Of(*w.t.engine).GetTextFromId(q.Description, 0).empty()) << q.Name << ": its text";
  }
  const auto active = quests->activeQuests();
  ASSERT_EQ(active.size(), table.size());
  int crystals = 0;
  // Goes by drawn order, which need not be the table's order, because the label index has to match
  // the active quest's index.
  for (size_t label = 0; label < active.size(); label++) {
    const MiniQuests::Quest& q = *active[label];
    SCOPED_TRACE(q.Name);
    // The score quest counts points (one change of all but one of them); the others one each.
    if (q.Name == "Score") {
      // One event of 199999 points stands in for that many single ones; the event of 1 further
      // down brings the total to exactly 200000.
      w.bus().SendCheckQuest(q.Name, q.RequiredObjects - 1);
    } else {
      // Starting at 1 sends one event fewer than required: nine for a requirement of 10, none for
      // a requirement of 1, whose label then still shows "0 / 1".
      for (int n = 1; n < q.RequiredObjects; n++) w.bus().SendCheckQuest(q.Name, 1);
    }
    EXPECT_FALSE(q.IsCompleted) << "one count short";
    EXPECT_EQ(q.CurrentObjects, q.RequiredObjects - 1);
    EXPECT_EQ(labels[label]->text(), Line(q, q.RequiredObjects - 1));
    // The balance still equals what the earlier quests paid, so a quest that is one short has paid
    // nothing.
    EXPECT_EQ(w.t.store.Get(keys::Crystal), crystals);
    w.bus().SendCheckQuest(q.Name, 1);
    EXPECT_TRUE(q.IsCompleted) << "at exactly its requirement";
    EXPECT_EQ(labels[label]->text(), "<color=#00FF00>" + Line(q, q.RequiredObjects) + "</color>");
    // The running total is raised inside the assertion, which evaluates its arguments once. It
    // goes 5, 10, 15 and so on, reaching 75 after the last quest.
    EXPECT_EQ(w.t.store.Get(keys::Crystal), crystals += 5);
  }
  EXPECT_EQ(w.events.Count("Achievement:TotalQuestsCompleted:1"), 15);
}

TEST_F(QuestsTest, ACompletedQuestTurnsGreenPaysFiveAndIgnoresWhatFollows) {
  Build();
  // A reference to the live quest, so later reads of its count and completion see what the events
  // did to it. The middle label is used, which also shows that updates go to the quest's own label
  // and not simply to the first.
  const MiniQuests::Quest& q = *quests->activeQuests()[1];
  // The score quest starts 100 points short of its requirement, at 199900; the others start with a
  // single count.
  const int step = q.Name == "Score" ? q.RequiredObjects - 100 : 1;
  w.bus().SendCheckQuest("NotAQuest", 1);
  w.bus().SendCheckQuest(q.Name, step);
  if (q.RequiredObjects > step) {
    EXPECT_EQ(labels[1]->text(), Line(q, step));
    EXPECT_EQ(w.events.Count("Crystal:5"), 0);
  }
  // Past the requirement: the count shown runs over it.
  const int over = q.RequiredObjects - step + 400;
  w.bus().SendCheckQuest(q.Name, over);
  EXPECT_EQ(labels[1]->text(), "<color=#00FF00>" + Line(q, step + over) + "</color>");
  EXPECT_TRUE(q.IsCompleted);
  // Compares the whole list of crystal events, so a second payout or one of another amount fails
  // as well.
  EXPECT_EQ(w.events.With("Crystal"), std::vector<std::string>{"Crystal:5"});
  EXPECT_EQ(w.events.Count("Achievement:TotalQuestsCompleted:1"), 1);
  EXPECT_EQ(w.events.Count("Sound:Task"), 1);
  EXPECT_EQ(w.t.store.Get(keys::Crystal), 5);
  const std::string green = labels[1]->text();
  // The quest is already complete, so this count must change neither the label nor the balance.
  w.bus().SendCheckQuest(q.Name, 1);
  EXPECT_EQ(labels[1]->text(), green);
  EXPECT_EQ(w.t.store.Get(keys::Crystal), 5);
}

/// The shop with its five entries' labels and the character's sprite dressed by ChangeSkin.
struct ShopTest : ::testing::Test {
  TestEngine t;
  Shop* shop = nullptr;
  // Filled in the order of Shop::kSkins, as are `buy` and `wear`: index i is the same skin in all
  // four, so 0 is PlayerAngelSkin and 2 is PlayerAlienSkin.
  std::vector<eng::Text*> captions, costs;
  eng::Text* balance = nullptr;
  eng::SpriteRenderer* player = nullptr;
  std::vector<IsPurchasedSkin*> entries;
  std::vector<GameObject*> buy, wear;

  // The balance is stored before the scene loads, so the shop finds it when it starts. The store
  // belongs to the fixture's engine and keeps its keys from one Build to the next; the vectors
  // only grow, so a test that builds again clears them first.
  void Build(int crystals) {
    t.store.Set(keys::Crystal, crystals);
    t.Load([&](eng::Scene& s) {
      player = s.CreateObject("Body")->AddComponent<eng::SpriteRenderer>();
      eng::Set(*player->gameObject()->AddComponent<ChangeSkin>(), ChangeSkin::playerSkinField, player);
      std::vector<eng::Ref<eng::Text>> captionRefs, costRefs;
      for (int i = 0; i < 5; i++) {
        captions.push_back(s.CreateObject("Caption")->AddComponent<eng::Text>());
        // A recognisable caption, so a test can tell a label the shop has rewritten from one it
        // left alone.
        captions.back()->SetText("scene text");
        costs.push_back(s.CreateObject("Cost")->AddComponent<eng::Text>());
        captionRefs.emplace_back(captions.back());
        costRefs.emplace_back(costs.back());
        buy.push_back(s.CreateObject("Buy"));
        wear.push_back(s.CreateObject("Wear"));
        // The entry starts with its wear button hidden and its buy button shown; a purchase has to
        // swap the two.
        wear.back()->SetActive(false);
        auto* entry = s.CreateObject("Entry")->AddComponent<IsPurchasedSkin>();
        eng::Set(*entry, IsPurchasedSkin::buyButtonField, buy.back());
        eng::Set(*entry, IsPurchasedSkin::changeButtonField, wear.back());
        eng::Set(*entry, IsPurchasedSkin::prefsField, std::string(Shop::kSkins[i].first));
      }
      balance = s.CreateObject("Balance")->AddComponent<eng::Text>();
      shop = s.CreateObject("Shop")->AddComponent<Shop>();
      eng::Set(*shop, Shop::changeButtonTextField, captionRefs);
      eng::Set(*shop, Shop::skinCostField, costRefs);
      eng::Set(*shop, Shop::shardsTextField, balance);
    });
    t.Frames(1);
  }
  // Tests compare the returned pointer with the sprite being worn, so they check that it is the
  // same loaded object. This depends on repeated loads of one path giving the same sprite.
  std::shared_ptr<eng::Sprite> Skin(std::string_view name) {
    return t.context().resources().Load<eng::Sprite>("Players/" + std::string(name));
  }
  std::string Text(const char* id) { return CVSParser::Of(*t.engine).GetTextFromId(id, 0); }
};

// A balance of 40 is below the cheapest skin, 250, and nothing is owned or worn, so this is the
// shop's untouched state: scene captions, listed costs and the default look.
TEST_F(ShopTest, TheCatalogueAndItsCostsAreShown) {
  Build(40);
  const std::vector<std::pair<std::string, int>> catalogue = {{"PlayerAngelSkin", 250},
                                                              {"PlayerDevlSkin", 2000},
                                                              {"PlayerAlienSkin", 500},
                                                              {"PlayerGeishaSkin", 1500},
                                                              {"PlayerGirlSkin", 1000}};
  for (size_t i = 0; i < catalogue.size(); i++) {
    EXPECT_EQ(Shop::kSkins[i].first, catalogue[i].first);
    EXPECT_EQ(Shop::kSkins[i].second, catalogue[i].second);
    EXPECT_EQ(costs[i]->text(), std::to_string(catalogue[i].second));
    EXPECT_EQ(captions[i]->text(), "scene text") << "not owned: the scene's caption stays";
    EXPECT_TRUE(Skin(catalogue[i].first)) << "its picture";
  }
  EXPECT_EQ(balance->text(), "40");
  EXPECT_EQ(player->sprite, Skin("Player"));
}

// One skin's path from purchase to removal. Buying also puts the skin on, so after two purchases
// the later one is worn. The second costs exactly what is left, which fixes the rule that a
// balance equal to the price is enough.
TEST_F(ShopTest, BuyingWearingSwitchingAndTakingOff) {
  Build(750);
  shop->BuySkin("PlayerAlienSkin");  // 500: 250 left
  shop->BuySkin("PlayerAngelSkin");  // 250 exactly: 0 left
  EXPECT_EQ(t.store.Get(keys::Crystal), 0);
  EXPECT_EQ(balance->text(), "0");
  EXPECT_EQ(t.store.Get(keys::PlayerSkin), "PlayerAngelSkin");
  EXPECT_EQ(player->sprite, Skin("PlayerAngelSkin"));
  EXPECT_FALSE(buy[0]->activeSelf());
  EXPECT_TRUE(wear[0]->activeSelf());
  // Buying an owned skin charges nothing and wears it.
  shop->BuySkin("PlayerAlienSkin");
  EXPECT_EQ(t.store.Get(keys::Crystal), 0);
  // The caption names what the button would do next: the worn skin offers removal, an owned one
  // that is not worn offers to be put on.
  EXPECT_EQ(captions[2]->text(), Text("ID_REMOVE"));
  EXPECT_EQ(captions[0]->text(), Text("ID_ACTIVE"));
  EXPECT_EQ(player->sprite, Skin("PlayerAlienSkin"));
  // Taking it off: both keys go, the default look is back.
  shop->ChangeSkin("PlayerAlienSkin");
  EXPECT_FALSE(t.store.HasKey(keys::PlayerSkin));
  EXPECT_FALSE(t.store.HasKey(keys::ActiveSkinShop));
  EXPECT_EQ(player->sprite, Skin("Player"));
  EXPECT_EQ(captions[2]->text(), Text("ID_ACTIVE"));
}

TEST_F(ShopTest, APurchaseTheBalanceCannotPayIsRefused) {
  // 249 is one crystal short of the price of 250. The negative balance must be refused too, which
  // a comparison done in unsigned numbers would get wrong.
  for (int crystals : {249, -5000}) {
    SCOPED_TRACE(crystals);
    // Without this, `buy[0]` in the second round would still be the button of the first round's
    // scene.
    captions.clear(), costs.clear(), buy.clear(), wear.clear();
    Build(crystals);
    shop->BuySkin("PlayerAngelSkin");
    // A name outside the catalogue has no price; it must change nothing and must not be treated as
    // free.
    shop->BuySkin("NoSuchSkin");
    EXPECT_EQ(t.store.Get(keys::Crystal), crystals);
    EXPECT_NE(t.store.GetInt("PlayerAngelSkin"), 1);
    EXPECT_FALSE(t.store.HasKey(keys::PlayerSkin));
    EXPECT_TRUE(buy[0]->activeSelf());
  }
}

// Two components cooperate through the event bus: AddCrystal keeps the stored balance, and the
// open shop has to refresh its label without a purchase. 10 + 5 must show as 15.
TEST_F(ShopTest, CrystalsEarnedWhileTheShopIsOpenShowAtOnce) {
  Build(10);
  auto* keeper = t.scene().CreateObject("AddCrystal")->AddComponent<AddCrystal>();
  (void)keeper;
  // Gives the component added after the scene was built a frame to start before the event is sent.
  t.Frames(1);
  EventManager::Of(*t.engine).SendAddCrystal(5);
  EXPECT_EQ(balance->text(), "15");
}

TEST_F(ShopTest, AWornSkinWithoutAPictureFallsBackToTheDefault) {
  // The stored name becomes part of a resource path, so "../Ui/Logo" would point out of the
  // Players folder. It must end in the default look, just like a name that has no picture.
  for (auto stored : {std::string("PlayerNoSuchSkin"), std::string("../Ui/Logo"), std::string()}) {
    SCOPED_TRACE(stored);
    captions.clear(), costs.clear(), buy.clear(), wear.clear();
    t.store.Set(keys::PlayerSkin, stored);
    Build(0);
    EXPECT_EQ(player->sprite, Skin("Player"));
  }
  captions.clear(), costs.clear(), buy.clear(), wear.clear();
  // Stores an integer under a key that is otherwise text, so reading the skin's name has to cope
  // with the wrong type.
  t.store.SetInt(keys::PlayerSkin.name, 3);  // not even text
  Build(0);
  EXPECT_EQ(player->sprite, Skin("Player"));
}

}  // namespace

namespace {

// Cross-checks two independent records of one run: the totals the game stored and the events the
// recorder saw. The store starts with this engine and only one world is played, so the totals
// belong to this run alone.
TEST(RunConsistency, ASeededRunsCountersMatchWhatItDid) {
  TestEngine t(6);  // a seed whose run picks crystals up and completes a quest within its first minutes
  // Created before the systems and the scene, so that no event of the run is missed; the totals
  // below would otherwise be larger than the recorded counts.
  EventRecorder events{*t.engine};
  play::InstallSystems(*t.engine, {});
  play::Autoplay::Install(*t.engine);
  content::RegisterScenes(*t.engine);
  ASSERT_TRUE(t.engine->LoadSceneNow(scenes::World1));
  // The run as the bot plays it, each death continued after a watched advertisement (the score
  // carries on), until it has picked crystals up and completed a quest.
  for (int frame = 0; frame < 60 * 300 && t.engine->scenesLoaded().size() == 1; frame++) {
    t.Frames(1);
    if (FakeAdvertising::Ad* ad = t.ads.shown()) ad->End(true);
    // Crystal:5 is a completed quest's payout and Crystal:1 a pick-up. Both must have happened,
    // and more than 3600 frames must have passed, before the run is long enough to compare.
    if (events.Count("Crystal:5") > 0 && events.Count("Crystal:1") > 0 && frame > 60 * 60) break;
  }
  ASSERT_EQ(t.engine->scenesLoaded().size(), 1u) << "one run of one world";
  const Score* score = t.scene().FindObjectOfType<Score>();
  ASSERT_TRUE(score);
  ASSERT_GT(score->score(), 0);
  EXPECT_EQ(eng::ParseNumber(t.store.GetString("TotalPointsEarned")), score->score());
  const int jets = events.Count("Quest:TakeJets:1"), shields = events.Count("Quest:TakeShields:1");
  EXPECT_EQ(eng::ParseNumber(t.store.GetString("JetPacksTaken")), jets);
  EXPECT_EQ(eng::ParseNumber(t.store.GetString("ShieldsTaken")), shields);
  const int picked = events.Count("Crystal:1"), quests = events.Count("Crystal:5");
  // Seven pick-ups and one quest, for example, must leave 7 + 5 = 12 crystals.
  EXPECT_EQ(t.store.Get(keys::Crystal), picked + 5 * quests);
  EXPECT_EQ(events.Count("Achievement:TotalQuestsCompleted:1"), quests);
  EXPECT_GT(picked, 0) << "the run picked crystals up";
  EXPECT_GT(quests, 0) << "and completed a quest";
}

/// The names raised on the event bus as "Kind:name:amount" lines of the recorder, for one kind.
std::set<std::string> NamesRaised(const EventRecorder& events, const std::string& kind) {
  std::set<std::string> names;
  for (const std::string& line : events.With(kind + ":")) {
    const size_t begin = kind.size() + 1;
    names.insert(line.substr(begin, line.rfind(':') - begin));
  }
  return names;
}

// Every achievement and quest name the game raises while it is played has its row: a name spelled
// otherwise where it is raised would count toward nothing. The bot climbs each world for a while
// (bounces, pick-ups, points, shots, portals, completed quests), the photo after each world raises
// that world's portal achievement, and a scripted landing stomps an enemy.
TEST(RaisedNames, EveryAchievementAndQuestRaisedInPlayHasItsRow) {
  TestEngine t(6);
  EventRecorder events{*t.engine};
  play::InstallSystems(*t.engine, {});
  play::Autoplay::Install(*t.engine);
  content::RegisterScenes(*t.engine);
  t.store.Set(keys::StartInfo, 1);  // no first-start story before the climb
  std::vector<std::string> worlds{std::string(scenes::TutorialWorld)};
  for (int n = 1; n <= scenes::WorldCount; n++) worlds.push_back(scenes::World(n));
  for (const std::string& world : worlds) {
    ASSERT_TRUE(t.engine->LoadSceneNow(world));
    // Read after the world has loaded, so its own load is included and any later change means the
    // run has moved to another scene.
    const size_t loads = t.engine->scenesLoaded().size();
    // Until the run leaves the world (by its portal) or a few minutes have passed; each death is
    // continued after a watched advertisement.
    for (int frame = 0; frame < 60 * 300 && t.engine->scenesLoaded().size() == loads; frame++) {
      t.Frames(1);
      if (FakeAdvertising::Ad* ad = t.ads.shown()) ad->End(true);
    }
  }
  for (const std::string& world : worlds) {
    // The photo scene is the same for each world, so the stored name is what tells it whose
    // achievement to raise; it has to be set before the load.
    t.store.Set(keys::WorldName, world);
    ASSERT_TRUE(t.engine->LoadSceneNow(scenes::PhotoWorld));
    t.Frames(1);
  }
  // The bot never lands on an enemy: the character dropped onto one.
  t.Load([](eng::Scene& s) {
    content::RunTemplates templates = content::BuildRunTemplates(s);
    content::BuildCamera(s, 0, false);
    s.Instantiate(*templates.enemies[0], {0, 0, 0});
    content::BuildCharacter(s, templates, {0, 2.2f, 0});
  });
  for (int frame = 0; frame < 120 && events.Count("Quest:Enemy:1") == 0; frame++) t.Frames(1);

  // The transparent comparator lets names be looked up without first being converted to the set's
  // own string type.
  std::set<std::string, std::less<>> achievementRows, questRows;
  for (const Achievements::Row& row : Achievements::kTable) achievementRows.emplace(row.name);
  // Loaded only to read the quest catalogue, and only after all play is over, since it replaces
  // the scene. The recorder belongs to the engine's event bus and keeps what it has collected.
  t.Load([](eng::Scene& s) { s.CreateObject("MiniQuests")->AddComponent<MiniQuests>(); });
  for (const MiniQuests::Quest& q : t.scene().FindObjectOfType<MiniQuests>()->quests()) questRows.insert(q.Name);

  const std::set<std::string> achievements = NamesRaised(events, "Achievement");
  const std::set<std::string> quests = NamesRaised(events, "Quest");
  for (const std::string& name : achievements) EXPECT_TRUE(achievementRows.contains(name)) << name << ": no achievement row";
  for (const std::string& name : quests) EXPECT_TRUE(questRows.contains(name)) << name << ": no quest row";
  // And the other way round: this play reaches every row, so a row under a name nothing raises
  // shows too.
  for (const std::string& name : achievementRows) EXPECT_TRUE(achievements.contains(name)) << name << ": never raised";
  for (const std::string& name : questRows) EXPECT_TRUE(quests.contains(name)) << name << ": never raised";
}

}  // namespace

// The rule is derived from the key's name alone, so no engine or store is needed. The table takes
// a sample of each family of keys, built with the game's own key helpers where they exist, so that
// renaming a key shows up here.
TEST(StoredKeyRules, EachKeyIsKeptAndMergedAsTheGameWritesIt) {
  using eng::KeyType;
  using eng::MergeRule;
  struct Case {
    std::string key;
    KeyType type;
    MergeRule merge;
  };
  // Best and last score differ only in merging: the higher value wins for one, the later for the
  // other. The last two rows fix the fallback: "TutorialCountX" looks like a numbered counter but
  // has no number, so it is treated like an unknown key, with any type and the later value kept.
  const std::vector<Case> cases = {
      {keys::BestScore("World3").name, KeyType::NumberText, MergeRule::Higher},
      {keys::LastScore("World3").name, KeyType::NumberText, MergeRule::Later},
      {"GreenPlatformJumps", KeyType::NumberText, MergeRule::Higher},
      {"TotalPointsEarned", KeyType::NumberText, MergeRule::Higher},
      // Counter text first, then the integer 1 for good.
      {keys::PortalJumps("World2").name, KeyType::Any, MergeRule::Reached},
      {keys::PortalJumps(scenes::TutorialWorld).name, KeyType::Any, MergeRule::Reached},
      {keys::Achievement("EnemyJumps").name, KeyType::Int, MergeRule::Flag},
      {keys::GameServiceReported("EnemyJumps").name, KeyType::Int, MergeRule::Flag},
      {scenes::World(5), KeyType::Int, MergeRule::Flag},
      {std::string(scenes::TutorialWorld), KeyType::Int, MergeRule::Flag},
      {"PlayerGirlSkin", KeyType::Int, MergeRule::Flag},
      {keys::TutorialCount(3).name, KeyType::Int, MergeRule::Flag},
      {std::string(keys::StartInfo.name), KeyType::Int, MergeRule::Flag},
      {std::string(keys::Crystal.name), KeyType::Int, MergeRule::Later},
      {std::string(keys::LangId.name), KeyType::Int, MergeRule::Later},
      {std::string(keys::Volume.name), KeyType::Float, MergeRule::Later},
      {std::string(keys::ResetWorldName.name), KeyType::Any, MergeRule::Later},
      // Only the worn skin is ever deleted.
      {std::string(keys::PlayerSkin.name), KeyType::Any, MergeRule::Removable},
      {std::string(keys::ActiveSkinShop.name), KeyType::Any, MergeRule::Removable},
      {"TutorialCountX", KeyType::Any, MergeRule::Later},
      {"SomeRadioMessage", KeyType::Any, MergeRule::Later},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const eng::KeyRule rule = StoredKeyRule(c.key);
    EXPECT_EQ(rule.type, c.type);
    EXPECT_EQ(rule.merge, c.merge);
  }
}
