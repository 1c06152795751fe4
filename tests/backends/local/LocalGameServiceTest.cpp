// The local game service: sign-in answers, and reports kept in their file once each, whatever
// state the file is in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/local/LocalGameService.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary folder and runs the local game service there, moving its clock
// by hand with Advance. The report tests mix reports and sign-ins in different orders, then
// compare the file's lines, the ids from Recorded and the pending count. A report waits in the
// service until a sign-in has succeeded and the file can be written.
struct ReportFile : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    char tmpl[] = "/tmp/orvanta-games-XXXXXX";
    // mkdtemp writes the folder's real name over the X's, so the template has to be a writable
    // array.
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  /// Signs `games` in and waits for the answer; returns the status heard.
  static int SignIn(eng::LocalGameService& games) {
    // Answers here are 0 or 1, so -1 means that none came.
    int status = -1;
    games.Authenticate(eng::SignInPrompt::AtMostOnce, [&](int s) { status = s; });
    // Ten seconds is past even the 4 of a slow answer, so one step is enough.
    games.Advance(10);
    return status;
  }
  static std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    // A file that cannot be opened gives an empty list.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(ReportFile, SignInAnswersAsSetFromAThreadOfItsOwn) {
  struct Case {
    eng::SignInAnswer answer;
    double seconds;
    int status;
  };
  for (const Case& c : {Case{eng::SignInAnswer::Ok, 0.5, 0}, Case{eng::SignInAnswer::Slow, 4, 0},
                        Case{eng::SignInAnswer::Fail, 0.5, 1}}) {
    eng::LocalGameService games({.answer = c.answer});
    int status = -1;
    std::thread::id from;
    // Both locals are written on the service's thread and read without a lock, so the callback
    // must be done when Advance returns.
    games.Authenticate(eng::SignInPrompt::AtMostOnce, [&](int s) {
      status = s;
      from = std::this_thread::get_id();
    });
    // Stops a tenth short: a slow answer is still out at 3.9 seconds and arrives with the next
    // 0.1.
    games.Advance(c.seconds - 0.1);
    EXPECT_EQ(status, -1) << "not yet";
    games.Advance(0.1);
    EXPECT_EQ(status, c.status);
    EXPECT_NE(from, std::this_thread::get_id());
    EXPECT_EQ(games.IsAuthenticated(), c.status == 0);
  }
}

TEST_F(ReportFile, ReportsWaitForSignInAndAreWrittenOnce) {
  const fs::path file = dir / "reports.jsonl";
  eng::LocalGameService games({.reportFile = file.string()});
  games.ReportProgress("a", 100, {});
  EXPECT_FALSE(fs::exists(file)) << "signed out: the report waits";
  ASSERT_EQ(SignIn(games), 0);
  games.ReportProgress("b", 100, {});
  games.ReportProgress("a", 100, {});  // again: not doubled
  EXPECT_EQ(Lines(file), (std::vector<std::string>{R"({"id":"a","percent":100})", R"({"id":"b","percent":100})"}));
  EXPECT_EQ(games.Recorded(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(games.pending(), 0u);
}

TEST_F(ReportFile, ADamagedFileLosesItsBadLinesButNoReport) {
  const fs::path file = dir / "reports.jsonl";
  // One whole line, one cut off inside a field and one starting with a control byte; only the
  // first is kept.
  std::ofstream(file) << R"({"id":"a","percent":100})" << "\n{\"id\":\"b\",\"perc\n" << "\x01garbage\n";
  eng::LocalGameService games({.reportFile = file.string()});
  eng::LogCapture log;
  // Already in the file, so it must not be added again, while "c" is new; both wait for the
  // sign-in below.
  games.ReportProgress("a", 100, {});
  games.ReportProgress("c", 100, {});
  ASSERT_EQ(SignIn(games), 0);
  EXPECT_EQ(Lines(file), (std::vector<std::string>{R"({"id":"a","percent":100})", R"({"id":"c","percent":100})"}));
  EXPECT_NE(log.Text().find("damaged"), std::string::npos);
}

TEST_F(ReportFile, AnUnwritableFileKeepsReportsForTheNextSignIn) {
  const fs::path folder = dir / "later";
  const fs::path file = folder / "reports.jsonl";  // its folder is not there yet
  eng::LocalGameService games({.reportFile = file.string()});
  eng::LogCapture log;
  ASSERT_EQ(SignIn(games), 0);
  // Starts true so that the false expected below must come from the callback.
  bool ok = true;
  games.ReportProgress("a", 100, [&](bool took) { ok = took; });
  games.ReportProgress("b", 100, {});
  EXPECT_FALSE(ok);
  EXPECT_EQ(games.pending(), 2u);
  // With the folder there, signing in again, though already signed in, writes both waiting reports
  // in the order they were made.
  fs::create_directory(folder);
  ASSERT_EQ(SignIn(games), 0);
  EXPECT_EQ(games.Recorded(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(games.pending(), 0u);
}

}  // namespace
