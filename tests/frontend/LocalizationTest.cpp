// The localization table: the line splitter's cell rules, lookups, the first language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "TestEngine.h"
#include "content/Story.h"
#include "core/Contract.h"
#include "core/EventManager.h"
#include "frontend/CVSParser.h"
#include "frontend/LanguageCheck.h"
#include "frontend/LocalizationText.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/input/Device.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"

namespace {

using Cells = std::vector<std::string>;

// The whole cell vector is compared, so one missing or extra empty cell fails a case just as a
// wrong text does. Commas are not symmetric: ",a" gives an empty cell first, while the last comma
// of "ID,a," adds nothing.
TEST(SplitLine, FollowsTheCellRules) {
  struct Case {
    const char* rule;
    std::string line;
    Cells cells;
  } cases[] = {
      {"plain cells", "ID_A,Hello,Hallo", {"ID_A", "Hello", "Hallo"}},
      {"spaces are kept", " a , b", {" a ", " b"}},
      {"a quoted cell keeps its comma", "ID,\"Hello, world\",x", {"ID", "Hello, world", "x"}},
      {"a doubled quote stays doubled", "ID,\"say \"\"hi\"\"\"", {"ID", "say \"\"hi\"\""}},
      {"two commas give an empty cell", "ID,,word", {"ID", "", "word"}},
      {"a leading comma gives an empty cell", ",a", {"", "a"}},
      {"a trailing comma adds no cell", "ID,a,", {"ID", "a"}},
      {"two quotes alone read as two quotes", "ID,\"\",b", {"ID", "\"\"", "b"}},
      {"a carriage return adds one empty cell", "ID,a\r", {"ID", "a", ""}},
      {"an id alone is one cell", "ID_ONLY", {"ID_ONLY"}},
      {"a blank line has no cells", "", {}},
      {"an unclosed quote is plain text", "ID,\"open", {"ID", "\"open"}},
      {"text after a closing quote starts a new cell", "\"ab\"cd,e", {"ab", "cd", "e"}},
      {"a quoted cell before a carriage return", "ID,\"x,y\"\r", {"ID", "x,y", ""}},
  };
  // The rule's name goes into the failure message, and EXPECT lets the remaining cases run after a
  // mismatch.
  for (auto& c : cases) EXPECT_EQ(CVSParser::SplitLine(c.line), c.cells) << c.rule;
}

class Table : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // root is set again. Binary mode keeps "\n" and "\r\n" exactly as the test wrote them.
  void Write(const std::string& text) {
    std::ofstream(root / "Localization.csv", std::ios::binary) << text;
    resources.SetRoot(root);
    // The table keeps what it has read, so without this reset a second Write in the same test
    // would still answer from the first text.
    table.ResetForTests();
  }
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // directories.
    root = std::filesystem::temp_directory_path() /
           ("orv-loc-" + std::to_string(::getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(root);
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  std::filesystem::path root;
  // Declared before the table because members are built in this order and the table's initializer
  // uses it.
  eng::Resources resources;
  CVSParser table{resources};
};

TEST_F(Table, LooksUpTextsByIdAndLanguage) {
  for (const char* eol : {"\n", "\r\n"}) {
    // Besides a full row, the text has a row with an empty first language, a row with an id alone
    // and a blank last line.
    Write(std::string("ID_HEAD,English,German") + eol + "ID_A,Hello,Hallo" + eol + "ID_B,,Wort" + eol +
          "ID_ONLY" + eol + eol);
    EXPECT_EQ(table.GetTextFromId("ID_A", 0), "Hello") << "eol " << (eol[0] == '\r' ? "CRLF" : "LF");
    EXPECT_EQ(table.GetTextFromId("ID_A", 1), "Hallo");
    // Language 0 is the cell right after the id: "ID_B,,Wort" splits into "ID_B", "" and "Wort",
    // so language 0 is empty and language 1 is "Wort".
    EXPECT_EQ(table.GetTextFromId("ID_B", 0), "");
    EXPECT_EQ(table.GetTextFromId("ID_B", 1), "Wort");
    EXPECT_EQ(table.GetTextFromId("ID_HEAD", 0), "") << "the header is never a row";
    EXPECT_EQ(table.GetTextFromId("ID_ONLY", 0), "");
    EXPECT_EQ(table.GetTextFromId("ID_MISSING", 0), "");
    EXPECT_EQ(table.GetTextFromId("ID_A", 7), "") << "beyond the row's cells";
    EXPECT_EQ(table.GetTextFromId("ID_A", -1), "");
    // A carriage return adds one harmless empty cell to the header too.
    Cells languages = eol[0] == '\r' ? Cells{"English", "German", ""} : Cells{"English", "German"};
    // The header's id cell is left out, so a position in this list is the same number that
    // GetTextFromId takes as its language.
    EXPECT_EQ(table.GetAvalibleLanguages(), languages);
  }
}

TEST_F(Table, AMissingTableLeavesTextsEmptyWithOneLogLine) {
  resources.SetRoot(root / "nowhere");
  table.ResetForTests();
  // The capture starts after the reset and still sees the line, because the table is read at the
  // first lookup and not in ResetForTests.
  eng::LogCapture log;
  EXPECT_EQ(table.GetTextFromId("ID_SCORE", 0), "");
  // A different id on purpose: the failed read is remembered for the whole table, not for each id.
  EXPECT_EQ(table.GetTextFromId("ID_BEST", 0), "");
  EXPECT_EQ(log.Count("Localization"), 1);
}

TEST_F(Table, ATableWithoutRowsIsReadOnceWithOneLogLine) {
  // An id without any text does not count as a row, so this table has a header and nothing to look
  // up.
  Write("ID_HEAD,English\nID_ONLY\n\n");
  eng::LogCapture log;
  for (int i = 0; i < 3; i++) EXPECT_EQ(table.GetTextFromId("ID_A", 0), "");
  // The header's languages stay available even though no row was found.
  EXPECT_EQ(table.GetAvalibleLanguages(), Cells{"English"});
  EXPECT_EQ(log.Count("Localization"), 1) << log.Text();
  // Kept for the run: the resource is not read again, even once it would give rows.
  std::ofstream(root / "Localization.csv", std::ios::binary) << "ID_HEAD,English\nID_A,Hello\n";
  resources.SetRoot(root);  // drops the cached text
  // The file now holds "Hello" for this id, but ResetForTests was not called, so the table keeps
  // its earlier empty result.
  EXPECT_EQ(table.GetTextFromId("ID_A", 0), "");
  EXPECT_EQ(log.Count("Localization"), 1);
}

TEST(GameTable, EveryRowHasARealTextInEveryLanguage) {
  CVSParser table;
  const auto& languages = table.GetAvalibleLanguages();
  // This has to stop the test, since the loop below indexes the list up to 10.
  ASSERT_EQ(languages.size(), 11u);
  eng::Resources assets;
  const std::string* text = assets.LoadText("Localization");
  ASSERT_NE(text, nullptr);
  // The ids are listed by hand, so a new text is checked only once its id is added here.
  std::vector<std::string> ids = {"ID_SCORE", "ID_BEST", "ID_TAP_TO_NEXT", "ID_TAP_TO_CLOSE", "ID_ACTIVE", "ID_REMOVE"};
  for (int q = 1; q <= 15; q++) ids.push_back("ID_QUEST_" + std::to_string(q));
  // The story: the radio messages, the history pages and the tutorial's hints.
  for (auto pages : {content::StartRadioPages(), content::EndRadioPages(), content::HistoryPages()})
    ids.insert(ids.end(), pages.begin(), pages.end());
  ids.push_back(content::kHistoryLocked);
  for (int n = 1; n <= 5; n++) ids.push_back("ID_TUTORIAL_" + std::to_string(n));
  for (const char* id : {"ID_TUTORIAL_1_DESKTOP", "ID_TUTORIAL_3_DESKTOP"}) ids.push_back(id);
  for (auto& id : ids) {
    std::string english = table.GetTextFromId(id, 0);
    EXPECT_FALSE(english.empty()) << id;
    // Starts at 1 because language 0 is the English text the others are compared with.
    for (int lang = 1; lang < 11; lang++) {
      std::string t = table.GetTextFromId(id, lang);
      EXPECT_FALSE(t.empty()) << id << " in " << languages[lang];
      // Only languages that share the word may repeat the English (Menu, Score, ...).
      if (lang == 1 || lang == 3 || lang == 5 || lang == 7) {
        // LanguageCheck gives these four indexes for ru, uk, ja and zh-TW. None of them is written
        // in Latin letters, so a text equal to the English one was not translated.
        EXPECT_NE(t, english) << id << " in " << languages[lang];
      }
    }
  }
}

TEST(LanguageCheck, MapsTheSystemLanguageOnTheFirstStartOnly) {
  // The region is ignored for most codes ("de-AT" gives 2), but Chinese depends on it: "zh-TW" and
  // "zh-Hant-HK" give 7, "zh-CN" falls back to 0. Languages without an index, such as "it", also
  // give 0. No case here yields 8.
  struct Case {
    const char* system;
    int index;
  } cases[] = {{"en", 0}, {"en-GB", 0}, {"ru", 1}, {"de-AT", 2}, {"uk", 3}, {"pl", 4}, {"ja", 5}, {"fr-CA", 6},
               {"zh-TW", 7}, {"zh-Hant-HK", 7}, {"zh-CN", 0}, {"tr", 9}, {"es-MX", 10}, {"pt-BR", 0}, {"it", 0}};
  for (auto& c : cases) EXPECT_EQ(LanguageCheck::LanguageIndexFor(c.system), c.index) << c.system;

  TestEngine t;
  // Must come before the load, because the component has already stored its choice when Load
  // returns; no frame is run before the check.
  eng::Application::Of(t.engine->context()).OverrideSystemLanguage("es");
  t.Load([](eng::Scene& s) { s.CreateObject("check")->AddComponent<LanguageCheck>(); });
  EXPECT_EQ(t.store.Get(keys::LangId), 10);
  // A second start on the same store: "tr" alone would map to 9, but the 10 from the first start
  // wins.
  eng::Application::Of(t.engine->context()).OverrideSystemLanguage("tr");
  t.Load([](eng::Scene& s) { s.CreateObject("check")->AddComponent<LanguageCheck>(); });
  EXPECT_EQ(t.store.Get(keys::LangId), 10) << "a stored language is kept";
}

TEST(LocalizationText, ShowsItsIdAndFollowsLanguageChangesWhileActive) {
  TestEngine t;
  // Stored before the scene loads so that the labels start in language 2, the index LanguageCheck
  // gives for German.
  t.store.Set(keys::LangId, 2);
  eng::Text* shown = nullptr;
  eng::Text* hidden = nullptr;
  t.Load([&](eng::Scene& s) {
    auto label = [&](const char* name) {
      eng::GameObject* o = s.CreateObject(name);
      eng::Text* text = o->AddComponent<eng::Text>();
      eng::SetField(*o->AddComponent<LocalizationText>(), "key", std::string("ID_BEST"));
      return text;
    };
    shown = label("shown");
    hidden = label("hidden");
  });
  t.Frames(1);
  EXPECT_EQ(shown->text(), "Rekord");
  hidden->gameObject()->SetActive(false);
  // The labels take the new index from the event; the test itself leaves the stored language at 2.
  EventManager::Of(*t.engine).SendChangeLanguage(6);
  EXPECT_EQ(shown->text(), "Record");
  // Switching the object on again does not look the text up anew, so the label still shows the
  // word of language 2.
  hidden->gameObject()->SetActive(true);
  EXPECT_EQ(hidden->text(), "Rekord") << "an inactive label misses the change";
}

}  // namespace
