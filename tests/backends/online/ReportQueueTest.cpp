// The online service's files in the data folder (the queue of reports, the player's account) and
// the addresses the game agrees to sign in to.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "backends/online/OnlineGameService.h"
#include "backends/online/ReportQueue.h"
#include "backends/online/ServiceAccount.h"
#include "platform/core/Log.h"
#include "server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using Entry = eng::ReportQueue::Entry;

std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned Mode(const std::string& file) {
  struct stat s{};
  lstat(file.c_str(), &s);
  return s.st_mode & 0777;
}

const eng::ServiceAccount kAccount{"0123456789abcdef0123456789abcdef",
                                   "orv1.0123456789abcdef0123456789abcdef.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ"};

TEST(ReportQueue, KeepsItsEntriesOnceEachAcrossARestartInAFileOfThePlayersOwn) {
  orvtest::TempFolder dir;
  const std::string file = dir / "queue.json";
  {
    eng::ReportQueue q(file);
    EXPECT_TRUE(q.Add({"achievement", "A"}));
    EXPECT_TRUE(q.Add({"achievement", "B"}));
    EXPECT_TRUE(q.Add({"achievement", "A"}));
  }
  EXPECT_EQ(Mode(file), 0600u);
  eng::ReportQueue again(file);
  ASSERT_EQ(again.entries(), (std::vector<Entry>{{"achievement", "A"}, {"achievement", "B"}}));
  again.Remove({"achievement", "A"});
  EXPECT_EQ(eng::ReportQueue(file).entries(), (std::vector<Entry>{{"achievement", "B"}}));
  // No new file is left behind by the writes.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.path)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(ReportQueue, AnUnreadableQueueIsSetAsideAndStartedAnewLeavingWhatItPointsToAlone) {
  struct Case {
    const char* what;
    std::function<void(const std::string& file, const std::string& dir)> make;
  };
  const std::vector<Case> cases = {
      {"damaged", [](const std::string& f, const std::string&) { std::ofstream(f) << "{\"entries\":[{\"kind\":"; }},
      {"other JSON", [](const std::string& f, const std::string&) { std::ofstream(f) << "[1,2,3]"; }},
      {"a folder", [](const std::string& f, const std::string&) { fs::create_directory(f); }},
      {"a link", [](const std::string& f, const std::string& d) {
         std::ofstream(d + "/elsewhere") << "{\"entries\":[]}";
         fs::create_symlink(d + "/elsewhere", f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orvtest::TempFolder dir;
    const std::string file = dir / "queue.json";
    c.make(file, dir.path.string());
    eng::LogCapture log;
    eng::ReportQueue q(file);
    EXPECT_TRUE(q.empty());
    EXPECT_FALSE(q.setAside().empty());
    EXPECT_EQ(log.Count("set aside"), 1);
    EXPECT_TRUE(q.Add({"achievement", "A"}));
    EXPECT_EQ(Mode(file), 0600u);  // a plain file again, in its place
    EXPECT_EQ(eng::ReportQueue(file).entries().size(), 1u);
    if (fs::exists(dir / "elsewhere")) {
      EXPECT_EQ(Read(dir / "elsewhere"), "{\"entries\":[]}");
    }
  }
}

TEST(ServiceAccount, IsKeptReadableByThePlayerOnlyAndNeverThroughALink) {
  orvtest::TempFolder dir;
  const std::string file = dir / "account.json";
  std::string error;
  ASSERT_TRUE(kAccount.Save(file, error)) << error;
  EXPECT_EQ(Mode(file), 0600u);
  ASSERT_TRUE(eng::ServiceAccount::Load(file));
  EXPECT_EQ(eng::ServiceAccount::Load(file)->token, kAccount.token);

  // A link put in its place is not read, and a save replaces the link, not what it points to.
  fs::remove(file);
  std::ofstream(dir / "other") << "theirs";
  fs::create_symlink(dir / "other", file);
  EXPECT_FALSE(eng::ServiceAccount::Load(file));
  ASSERT_TRUE(kAccount.Save(file, error)) << error;
  EXPECT_EQ(Read(dir / "other"), "theirs");
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(Mode(file), 0600u);
}

TEST(ServiceAccount, ATokenOfAnotherShapeIsNoAccount) {
  const std::vector<std::string> bad = {
      "", "orv1.0123456789abcdef0123456789abcdef.short",
      "orv2.0123456789abcdef0123456789abcdef.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ",
      "orv1.ffffffffffffffffffffffffffffffff.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ",  // another id
      "orv1.0123456789abcdef0123456789abcdef.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP\n"};
  for (const std::string& token : bad) EXPECT_FALSE((eng::ServiceAccount{kAccount.id, token}.Valid())) << token;
  EXPECT_TRUE(kAccount.Valid());
}

TEST(OnlineGameService, TakesOnlyAServersAddressAndPlainHttpOnlyOnThisMachine) {
  struct Case {
    const char* url;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"https://play.example.org", true},   {"https://play.example.org:8443/", true},
      {"http://127.0.0.1:8080", true},      {"http://localhost:9", true},
      {"http://[::1]:8080", true},          {"http://play.example.org", false},
      {"ftp://127.0.0.1", false},           {"https://", false},
      {"https://host/v1/players", false},   {"https://user@host", false},
      {"https://host name", false},         {"127.0.0.1:8080", false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(eng::OnlineGameService::CheckServerUrl(c.url, error), c.ok) << c.url;
    EXPECT_EQ(error.empty(), c.ok) << c.url;
  }
}

}  // namespace
