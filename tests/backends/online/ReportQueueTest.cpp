// The online service's files in the data folder (the queue of reports, the player's account) and
// the addresses the game agrees to sign in to.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "backends/online/OnlineGameService.h"
#include "backends/online/ReportQueue.h"
#include "backends/online/RunQueue.h"
#include "backends/online/SaveSlot.h"
#include "backends/online/ServiceAccount.h"
#include "platform/core/Log.h"
#include "server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;
using Entry = eng::ReportQueue::Entry;

// A file that cannot be opened reads as an empty string, so a check against text fails instead of
// throwing.
std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Uses lstat, so a link gives its own bits and not those of its target. The struct starts zeroed:
// a missing file gives 0, which never equals 0600.
unsigned Mode(const std::string& file) {
  struct stat s{};
  lstat(file.c_str(), &s);
  return s.st_mode & 0777;
}

// The token's middle part repeats the id, and its last part is 43 characters long. The tests of
// bad tokens vary one of these at a time.
const eng::ServiceAccount kAccount{"0123456789abcdef0123456789abcdef",
                                   "orv1.0123456789abcdef0123456789abcdef.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ"};

TEST(ReportQueue, KeepsItsEntriesOnceEachAcrossARestartInAFileOfThePlayersOwn) {
  orvtest::TempFolder dir;
  const std::string file = dir / "queue.json";
  {
    // The block ends this queue before the file is opened again, so the entries checked below can
    // only come from disk.
    eng::ReportQueue q(file);
    EXPECT_TRUE(q.Add({"achievement", "A"}));
    EXPECT_TRUE(q.Add({"achievement", "B"}));
    // A repeated entry is still answered with true but not stored again: A, B, A leaves A, B, in
    // the order first added.
    EXPECT_TRUE(q.Add({"achievement", "A"}));
  }
  EXPECT_EQ(Mode(file), 0600u);
  eng::ReportQueue again(file);
  ASSERT_EQ(again.entries(), (std::vector<Entry>{{"achievement", "A"}, {"achievement", "B"}}));
  again.Remove({"achievement", "A"});
  // `again` is still alive here, so the removal has to be on disk by the time Remove returns, not
  // when the queue is destroyed.
  EXPECT_EQ(eng::ReportQueue(file).entries(), (std::vector<Entry>{{"achievement", "B"}}));
  // No new file is left behind by the writes.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.path)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(ReportQueue, AnUnreadableQueueIsSetAsideAndStartedAnewLeavingWhatItPointsToAlone) {
  struct Case {
    const char* what;
    // Gets the queue's own path and the folder around it, and puts there what the queue will find
    // when it opens.
    std::function<void(const std::string& file, const std::string& dir)> make;
  };
  const std::vector<Case> cases = {
      {"damaged", [](const std::string& f, const std::string&) { std::ofstream(f) << "{\"entries\":[{\"kind\":"; }},
      {"other JSON", [](const std::string& f, const std::string&) { std::ofstream(f) << "[1,2,3]"; }},
      {"a folder", [](const std::string& f, const std::string&) { fs::create_directory(f); }},
      {"a link", [](const std::string& f, const std::string& d) {
         // The target is well-formed JSON with an empty list of entries, so the link itself is the
         // reason for setting it aside.
         std::ofstream(d + "/elsewhere") << "{\"entries\":[]}";
         fs::create_symlink(d + "/elsewhere", f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orvtest::TempFolder dir;
    const std::string file = dir / "queue.json";
    c.make(file, dir.path.string());
    // The capture has to start before the queue is made, because the constructor is what reads the
    // file and logs.
    eng::LogCapture log;
    eng::ReportQueue q(file);
    EXPECT_TRUE(q.empty());
    EXPECT_FALSE(q.setAside().empty());
    EXPECT_EQ(log.Count("set aside"), 1);
    EXPECT_TRUE(q.Add({"achievement", "A"}));
    EXPECT_EQ(Mode(file), 0600u);  // a plain file again, in its place
    EXPECT_EQ(eng::ReportQueue(file).entries().size(), 1u);
    // Only the link case makes this file. It is read after the Add, so a write that followed the
    // link would show here.
    if (fs::exists(dir / "elsewhere")) {
      EXPECT_EQ(Read(dir / "elsewhere"), "{\"entries\":[]}");
    }
  }
}

TEST(RunQueue, KeepsTheNewestRunsUpToItsBoundAndSetsAsideWhatIsNoQueuedRun) {
  orvtest::TempFolder dir;
  const std::string folder = dir / "runs";
  fs::create_directories(folder);
  std::vector<std::string> names;
  // Each file holds its own index as text, so the bytes read back later tell which run it is.
  for (size_t i = 0; i < eng::RunQueue::kMaxRuns + 2; i++) {
    names.push_back(eng::RunQueue::NewName(i));
    std::ofstream(folder + "/" + names.back()) << i;
  }
  // What the queue never writes: a link to a record elsewhere, a folder under a run's name, a
  // file of another name. Each is set aside, and what the link points to is left alone.
  std::ofstream(dir / "elsewhere") << "mine";
  // The link and the folder take the next two indexes, so their names have the form of real runs
  // and only their kind gives them away.
  fs::create_symlink(dir / "elsewhere", folder + "/" + eng::RunQueue::NewName(eng::RunQueue::kMaxRuns + 2));
  fs::create_directory(folder + "/" + eng::RunQueue::NewName(eng::RunQueue::kMaxRuns + 3));
  std::ofstream(folder + "/notes.txt") << "x";
  eng::LogCapture log;
  eng::RunQueue q(folder);
  q.Scan();
  // Of the kMaxRuns + 2 real runs, indexes 0 and 1 go. The link, the folder and the notes take no
  // place in the bound, or more than two would have been dropped.
  ASSERT_EQ(q.names().size(), eng::RunQueue::kMaxRuns);
  EXPECT_EQ(q.front(), names[2]);  // the two oldest went at the bound
  EXPECT_EQ(q.names().back(), names.back());
  EXPECT_EQ(q.dropped(), 2u);
  EXPECT_EQ(log.Count("oldest runs are dropped"), 1);
  EXPECT_EQ(log.Count("set aside"), 3);
  EXPECT_EQ(Read(dir / "elsewhere"), "mine");
  std::string bytes;
  EXPECT_TRUE(q.Read(q.front(), bytes));
  // The front is names[2], whose file was written with its index, hence "2".
  EXPECT_EQ(bytes, "2");
  q.Remove(q.front());
  eng::RunQueue again(folder);
  again.Scan();
  // One less than the bound: the run removed through `q` is gone from the folder too, and the two
  // dropped ones do not come back.
  EXPECT_EQ(again.names().size(), eng::RunQueue::kMaxRuns - 1);
  EXPECT_EQ(log.Count("set aside"), 3);  // what was set aside stays aside
}

TEST(SaveSlot, KeepsWhereTheDeviceStandsThroughARestartAndStartsAnewFromADamagedFile) {
  orvtest::TempFolder dir;
  const std::string file = dir / "save.json";
  {
    eng::SaveSlot slot(file);
    EXPECT_EQ(slot.version(), 0);
    // Marks a save as wanted; the mark has to reach the file, since the next slot made from it
    // must read as pending.
    slot.Want();
  }
  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_TRUE(eng::SaveSlot(file).pending());
  // Works on a temporary slot loaded from the file, so 7, 120 and the cleared pending mark reach
  // `read` only through the disk.
  eng::SaveSlot(file).Received(7, 120, false);
  eng::SaveSlot read(file);
  EXPECT_EQ(read.version(), 7);
  EXPECT_EQ(read.base(), 120);
  EXPECT_FALSE(read.pending());
  // Version and pending are the values just accepted; the negative base alone makes the file
  // damaged, and the base starts again from 0.
  std::ofstream(file) << "{\"version\": 7, \"base\": -5, \"pending\": false}";
  eng::LogCapture log;
  eng::SaveSlot damaged(file);
  EXPECT_EQ(damaged.base(), 0);
  EXPECT_EQ(log.Count("set aside"), 1);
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

// Each token breaks the shape in its own way. The last one swaps its final character for a
// newline, so its length is still right and only a check of the characters refuses it.
TEST(ServiceAccount, ATokenOfAnotherShapeIsNoAccount) {
  const std::vector<std::string> bad = {
      "", "orv1.0123456789abcdef0123456789abcdef.short",
      "orv2.0123456789abcdef0123456789abcdef.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ",
      "orv1.ffffffffffffffffffffffffffffffff.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ",  // another id
      "orv1.0123456789abcdef0123456789abcdef.abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP\n"};
  // The id stays the good one, so the token alone decides. The extra parentheses keep the macro
  // from splitting the braces at their comma.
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
    // The error text is filled exactly when the address is refused; it is made new for each case
    // so no earlier message carries over.
    EXPECT_EQ(error.empty(), c.ok) << c.url;
  }
}

}  // namespace
