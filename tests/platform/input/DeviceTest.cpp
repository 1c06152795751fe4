/*
 * Tests the application object of an engine context: which addresses are handed to the URL opener,
 * the form of the system language, focus reports, and the frame rate and sleep settings. Addresses
 * go through a recording opener, so nothing is really opened and a test can read what arrived.
 * Focus is reported by hand, and listeners hear it only when the state changes. The last tests
 * check that a reset restores the defaults and that two contexts share none of this state.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/input/Device.h"

namespace {

// OpenURL takes the services as an argument and not from the context, so SetUp only has to point
// them at the recorder. `app` refers to an object obtained through `context` and so must be
// declared after it.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { services.urlOpener = &opener; }
  RecordingUrlOpener opener;
  eng::Services services;
  eng::Context context;
  eng::Application& app = eng::Application::Of(context);
};

TEST_F(DeviceTest, OnlyWebAddressesAreOpened) {
  struct Case {
    // A std::string and not a C string, so that an address can hold a zero byte. The last case
    // passes its length: 19 characters of address, the zero and "/x" make 22.
    std::string url;
    bool opens;
  } cases[] = {
      {"http://example.com", true},
      {"https://example.com/path?q=1#top", true},
      {"HTTPS://Example.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
      {"https://", false},
      {"http:///etc/passwd", false},
      {"ftp://x", false},
      {"httpsx://x", false},
      {"https://exa mple.com", false},
      {"https://example.com/\nx", false},
      {std::string("https://example.com\0/x", 22), false},
  };
  for (const Case& c : cases) {
    opener.opened.clear();
    // A new capture for each address, so the counts below belong to this case alone.
    eng::LogCapture log;
    EXPECT_EQ(eng::Application::OpenURL(services, c.url), c.opens) << c.url;
    if (c.opens) {
      EXPECT_EQ(opener.opened, std::vector<std::string>{c.url});
      EXPECT_EQ(log.Count("refused"), 0) << c.url;
    } else {
      EXPECT_TRUE(opener.opened.empty()) << c.url;
      EXPECT_EQ(log.Count("refused"), 1) << c.url;
      // The first line break is also the last character, so a break inside a refused address can't
      // start a log line of its own.
      EXPECT_EQ(log.Text().find('\n'), log.Text().size() - 1) << "one line, whatever the address holds";
    }
  }
}

TEST_F(DeviceTest, TheOpenersAnswerIsPassedOn) {
  opener.answer = false;
  EXPECT_FALSE(eng::Application::OpenURL(services, "https://example.com"));
  // The address did reach the opener; the false result is its answer and not a refusal.
  EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(DeviceTest, SystemLanguage) {
  app.OverrideSystemLanguage("zh-TW");
  EXPECT_EQ(app.SystemLanguage(), "zh-TW");
  app.OverrideSystemLanguage("");
  // Whatever this machine says: "ll", "lll" or either with "-RR" (letters or digits).
  std::string lang = app.SystemLanguage();
  size_t dash = lang.find('-');
  // Without a dash the position is npos, so substr returns the whole string as the code and the
  // region stays empty.
  std::string code = lang.substr(0, dash), region = dash == std::string::npos ? "" : lang.substr(dash + 1);
  EXPECT_TRUE(code.size() >= 2 && code.size() <= 3 && code.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos &&
              (dash == std::string::npos ||
               (region.size() >= 2 && region.size() <= 3 &&
                region.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string::npos)))
      << lang;

#ifdef __linux__
  // SDL reads the locale from the environment on Linux.
  const char* names[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};
  // An empty optional means the variable was not set at all, which differs from set but empty, so
  // the restore at the end brings back exactly those that existed.
  std::optional<std::string> saved[4];
  for (int i = 0; i < 4; i++)
    if (const char* v = std::getenv(names[i])) saved[i] = v;
  // All four are removed so that LANG alone decides in the cases below. A leftover LC_ALL from the
  // machine could otherwise override it.
  for (const char* n : names) unsetenv(n);
  struct Case {
    const char* lang;
    const char* expected;
  } cases[] = {{"pt_BR.UTF-8", "pt-BR"}, {"de_DE", "de-DE"}, {"fr", "fr"}, {"C", "en"}, {"POSIX", "en"}};
  for (const Case& c : cases) {
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(app.SystemLanguage(), c.expected) << c.lang;
  }
  unsetenv("LANG");
  EXPECT_EQ(app.SystemLanguage(), "en") << "no locale at all";
  for (int i = 0; i < 4; i++)
    if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
#endif
}

TEST_F(DeviceTest, FocusListenersHearChangesOnly) {
  std::vector<bool> heard;
  app.OnFocusChanged([&](bool f) { heard.push_back(f); });
  EXPECT_TRUE(app.isFocused());
  // The application starts out focused, so this report is no change and must not be heard.
  app.ReportFocus(true);
  app.ReportFocus(false);
  app.ReportFocus(false);
  EXPECT_FALSE(app.isFocused());
  app.ReportFocus(true);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));

  app.ResetForTests();
  app.ReportFocus(false);
  EXPECT_EQ(heard.size(), 2u) << "reset drops the listeners";
}

TEST_F(DeviceTest, FocusListenersCanBeRemoved) {
  std::vector<std::string> heard;
  // Captured by reference, because the first listener is registered before the second one's id is
  // known.
  eng::Application::FocusListenerId second = 0;
  const auto first = app.OnFocusChanged([&](bool f) {
    heard.push_back(f ? "first in" : "first out");
    app.RemoveFocusListener(second);  // this report still reaches it
  });
  second = app.OnFocusChanged([&](bool f) { heard.push_back(f ? "second in" : "second out"); });
  // An empty listener is not registered, and 0 is returned in place of an id.
  EXPECT_EQ(app.OnFocusChanged(nullptr), 0u);
  app.ReportFocus(false);
  app.ReportFocus(true);
  // The first listener removes the second during the first report, which still reaches both. The
  // second report reaches the first listener alone, and removing the same id again does nothing.
  EXPECT_EQ(heard, (std::vector<std::string>{"first out", "second out", "first in"}));

  app.RemoveFocusListener(first);
  app.RemoveFocusListener(12345);  // unknown: nothing happens
  app.ReportFocus(false);
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(DeviceTest, ResetRestoresTheDefaults) {
  app.SetTargetFrameRate(30);
  app.SetSleepTimeout(-1);
  app.OverrideSystemLanguage("es");
  app.ReportFocus(false);
  EXPECT_EQ(app.targetFrameRate(), 30);
  EXPECT_EQ(app.sleepTimeout(), -1);
  app.ResetForTests();
  EXPECT_EQ(app.targetFrameRate(), 60);
  EXPECT_EQ(app.sleepTimeout(), 0);
  EXPECT_NE(app.SystemLanguage(), "es");
  EXPECT_TRUE(app.isFocused());
}

TEST_F(DeviceTest, EachEngineHasAnApplicationOfItsOwn) {
  eng::Context other;
  eng::Application& second = eng::Application::Of(other);
  // Asking twice for the same context gives the same object, not a new one.
  EXPECT_EQ(&eng::Application::Of(context), &app);
  int heard = 0;
  second.OnFocusChanged([&](bool) { heard++; });
  app.SetTargetFrameRate(30);
  app.OverrideSystemLanguage("es");
  app.ReportFocus(false);
  EXPECT_EQ(heard, 0) << "another engine's focus";
  EXPECT_TRUE(second.isFocused());
  EXPECT_EQ(second.targetFrameRate(), 60);
  // The override belongs to the first application, so the second still answers with the machine's
  // language.
  EXPECT_NE(second.SystemLanguage(), "es");
}

}  // namespace
