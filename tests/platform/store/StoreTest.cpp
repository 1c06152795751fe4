/*
 * Checks a settings store from the outside: number text, value types, commit timing, damaged
 * files, merging of unsaved changes, folder locking, backups, full and slow disks, and a killed
 * writer process. The common path is to open a Store on a temporary folder, write settings, flush
 * or close it, and then look at the result through a second Store or through Query, which reads a
 * copy of the database. A folder takes one open Store at a time, so the inner braces that end a
 * store's life before the next one opens are part of the tests. Timing rules are driven by a fake
 * clock where the test sets one, and disk faults by a FaultVfs object shared by the whole process.
 */
#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "FaultVfs.h"
#include "platform/core/Log.h"
#include "platform/core/Number.h"

#ifndef ORV_STORE_WRITER
#error "ORV_STORE_WRITER must give the path of orv_store_writer"
#endif

// POSIX leaves the declaration of environ to the program. It is handed to posix_spawn so that the
// writer process runs in the same environment as the tests.
extern char** environ;

namespace fs = std::filesystem;
using eng::Store;

namespace {

/// A fresh folder under the system temp folder, removed afterwards.
class TempDir {
 public:
  // The counter keeps folders of one process apart, the process id keeps test programs running
  // side by side apart, and the random number covers a process id that comes round again while an
  // old folder is still there.
  TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    _path = fs::temp_directory_path() / ("orv_store_test_" + std::to_string(::getpid()) + "_" +
                                         std::to_string(counter++) + "_" + std::to_string(rd()));
    fs::create_directories(_path);
  }
  ~TempDir() {
    std::error_code ec;
    // A file system error goes into ec and is dropped. The overload without ec would throw from a
    // destructor, which ends the test program.
    fs::remove_all(_path, ec);
  }
  // A copy would remove the same folder a second time, possibly while the other owner still uses
  // it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return _path; }
  std::string Str() const { return _path.string(); }

 private:
  fs::path _path;
};

/// First column of the first row of `sql` on the file as it stands, committed changes in its -wal
/// included. An open store holds the file's lock for as long as it runs, so the query reads a copy
/// of the file and its -wal, made beside them and removed afterwards.
std::string Query(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result;
  // A number per call gives every copy a name of its own, so a query made while another one is
  // running does not touch the other's files.
  static std::atomic<int> copies{0};
  const fs::path copy = file.string() + ".query" + std::to_string(copies++);
  // Declared after `copy`, so it is destroyed before it and the reference stays good. It runs
  // after the connection is closed, on every way out, and also removes the side files SQLite may
  // have made for the copy.
  struct RemoveCopy {
    const fs::path& p;
    ~RemoveCopy() {
      std::error_code ec;
      for (const char* s : {"", "-wal", "-shm", "-journal"}) fs::remove(p.string() + s, ec);
    }
  } removeCopy{copy};
  std::error_code ec;
  fs::copy_file(file, copy, ec);
  // SQLite finds a -wal by adding the suffix to the database's own name, so the log has to be
  // copied under the copy's name. Without it, commits not yet checkpointed into the main file
  // would be absent from the answer.
  if (!ec && fs::exists(file.string() + "-wal")) fs::copy_file(file.string() + "-wal", copy.string() + "-wal", ec);
  if (ec) {
    // Failures come back as text in angle brackets, so the comparison in the calling test fails
    // and prints the reason.
    result = "<open failed: " + ec.message() + ">";
  } else if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // Opened for writing because SQLite may have to build a -shm file and recover the log before
    // it can read. The CREATE flag is left out, so a missing file is an error and not a new empty
    // database.
    result = std::string("<open failed: ") + sqlite3_errmsg(db) + ">";
  } else {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    // When preparing fails, st stays null, the step is skipped and rc falls through to the error
    // branch. Finalizing a null statement is a no-op.
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      // SQLite converts a number to text here, so an integer 7 is returned as "7"; a test that
      // cares about the type asks for typeof(value). The pointer is null for SQL NULL and ends
      // with the statement, hence the copy into result before finalizing.
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      result = t ? t : "<null>";
    } else if (rc == SQLITE_DONE) {
      result = "<no row>";
    } else {
      result = std::string("<error: ") + sqlite3_errmsg(db) + ">";
    }
    sqlite3_finalize(st);
  }
  // Needed after a failed open too, since SQLite usually hands out a handle even then. When the
  // file copy failed, db is still null and closing it does nothing.
  sqlite3_close(db);
  return result;
}

// A file that is missing or cannot be opened reads as an empty string. The damage tests use this:
// a removed backup gives "" before and after Open, and the two compare equal.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The default mode cuts the file to nothing first, so no tail of longer old contents remains. The
// file is created if it is missing.
void WriteBytes(const fs::path& p, const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream out(p, std::ios::binary | std::ios::out | mode);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// The file's inode: a file replaced by another (even of the same name) has another.
unsigned long long FileInode(const fs::path& p) {
  struct stat st {};
  // A failed stat gives 0, so two missing files would compare equal. The backup test makes a hard
  // link to the backup first, which throws if there is no backup.
  return ::stat(p.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

// The same seed gives the same bytes on every run, as the standard fixes the output of mt19937, so
// a failing case can be repeated. Callers use different seeds to keep the contents of different
// files distinct.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

// --- Numbers -------------------------------------------------------------------------------------

TEST(StoreNumbers, ParseAcceptsDecimalTextOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Forms such as 0x1A, inf and nan are refused although strtod would take them, and 1e400 is
  // refused because it does not fit a double. Refused text has the value 0 here, since that is
  // what ParseNumber is expected to return for it.
  const Case cases[] = {
      {"0", true, 0},          {"1234", true, 1234},      {"-5", true, -5},         {"+7", true, 7},
      {"12.5", true, 12.5},    {".5", true, 0.5},         {"5.", true, 5},          {"1e3", true, 1000},
      {"1E+15", true, 1e15},   {"1.5E-07", true, 1.5e-7}, {"  42\t\n", true, 42},   {"-0.25", true, -0.25},
      {"0.1", true, 0.1},      {"", false, 0},            {"   ", false, 0},        {"abc", false, 0},
      {"12abc", false, 0},     {"0x1A", false, 0},        {"inf", false, 0},        {"-infinity", false, 0},
      {"nan", false, 0},       {"1,000", false, 0},       {".", false, 0},          {"-", false, 0},
      {"1e", false, 0},        {"1e+", false, 0},         {"e5", false, 0},         {"+-1", false, 0},
      {"- 1", false, 0},       {"1 2", false, 0},         {"1e400", false, 0},      {"1.2.3", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    // Starts at a number that no case expects, so a parser that reports success without storing a
    // value is caught. What out holds after a refusal is left unchecked.
    double out = -99;
    EXPECT_EQ(eng::TryParseNumber(c.text, out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.value);
    }
    EXPECT_EQ(eng::ParseNumber(c.text), c.value);
  }
}

TEST(StoreNumbers, FormatGivesGeneralDecimalForm) {
  struct Case {
    double value;
    const char* text;
  };
  // The cases sit on both sides of the change of form: 999999999999999 has 15 digits and is
  // written out, 1e15 becomes 1E+15; 0.00001 is written out, 1.5e-7 becomes 1.5E-07 with two
  // exponent digits. Negative zero loses its sign.
  const Case cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1234, "1234"},
      {-5, "-5"},
      {5000000, "5000000"},
      {999999999999999, "999999999999999"},
      {0.1, "0.1"},
      {1234.5, "1234.5"},
      {-0.25, "-0.25"},
      {0.00001, "0.00001"},
      {1e15, "1E+15"},
      {-2.5e20, "-2.5E+20"},
      {1.5e-7, "1.5E-07"},
      {1e100, "1E+100"},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::FormatNumber(c.value), c.text) << "value " << c.value;

  // Whatever FormatNumber writes, ParseNumber reads back to the same double.
  for (double v : {0.1, 1.0 / 3.0, 123456789012345.6, 1e300, -4.9e-324, 2.5e-6, 98765.4321}) {
    EXPECT_EQ(eng::ParseNumber(eng::FormatNumber(v)), v) << eng::FormatNumber(v);
  }
}

// --- The store -----------------------------------------------------------------------------------

class StoreTest : public ::testing::Test {
 protected:
  // The name the store gives its file inside the folder it is opened on. Tests that damage,
  // replace or query the file depend on it, and the first store test compares it with Store::Path.
  fs::path File() const { return dir_.Path() / "prefs.sqlite3"; }
  // GoogleTest builds a new fixture object for each test, so each one has its own folder. It is
  // removed with the fixture, after the stores local to the test body are closed.
  TempDir dir_;
};

using Expected = std::variant<std::monostate, int, float, std::string>;  // monostate: absent

/// Checks `key` holds exactly `want`: its own getter returns it, every other getter its default.
void ExpectHolds(const Store& s, const std::string& key, const Expected& want) {
  SCOPED_TRACE("key " + key);
  // Index 0 is monostate, the absent key. HasKey asks about presence whatever the type, while the
  // getters below also depend on the type.
  EXPECT_EQ(s.HasKey(key), want.index() != 0);
  // get_if gives null unless the variant holds that very type, so at most one of the three
  // pointers is set. The getters for the other types must then return the default passed to them,
  // which shows that no value is converted.
  const int* i = std::get_if<int>(&want);
  const float* f = std::get_if<float>(&want);
  const std::string* t = std::get_if<std::string>(&want);
  EXPECT_EQ(s.GetInt(key, -777), i ? *i : -777);
  // Compared by bits because -0.0f == 0.0f is true; an ordinary comparison would not notice a lost
  // sign of zero.
  EXPECT_EQ(std::bit_cast<uint32_t>(s.GetFloat(key, -7.5f)), std::bit_cast<uint32_t>(f ? *f : -7.5f));
  EXPECT_EQ(s.GetString(key, "<default>"), t ? *t : "<default>");
}

TEST_F(StoreTest, ValuesOfEachTypeSurviveARestartExactly) {
  // The values are ones that a careless round trip would change: 1.0f could come back as an
  // integer, the text "1" as a number, and -0.0f without its sign. Strings holding a NUL are built
  // with an explicit length, as the plain constructor would stop at the NUL. "Coins" and "coins"
  // must stay two keys.
  const std::vector<std::pair<std::string, Expected>> values = {
      {"IntMin", std::numeric_limits<int>::min()},
      {"IntMax", std::numeric_limits<int>::max()},
      {"Zero", 0},
      {"Tenth", 0.1f},
      {"NegZero", -0.0f},
      {"Denormal", std::numeric_limits<float>::denorm_min()},
      {"FloatMax", std::numeric_limits<float>::max()},
      {"Infinity", -std::numeric_limits<float>::infinity()},
      {"Whole", 1.0f},
      {"Empty", std::string()},
      {"CounterText", std::string("1")},
      {"Unicode", std::string("Sk\xc3\xa9 \xe2\x9c\x93")},
      {"EmbeddedNul", std::string("a\0b", 3)},
      {"Long", std::string(100000, 'z')},
      {"Coins", 5},
      {"coins", std::string("lower case is another key")},
      {std::string("key\0nul", 7), 3},
  };
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str()));
    EXPECT_EQ(s.Path(), File().string());
    for (const auto& [key, v] : values) {
      if (auto* i = std::get_if<int>(&v)) s.SetInt(key, *i);
      if (auto* f = std::get_if<float>(&v)) s.SetFloat(key, *f);
      if (auto* t = std::get_if<std::string>(&v)) s.SetString(key, *t);
    }
    for (const auto& [key, v] : values) ExpectHolds(s, key, v);
    // No EndFrame, no Flush: closing on destruction must still save everything.
  }
  // The column type in the file carries the value's type across a restart, so it is checked
  // directly: a whole float must stay real and digits set as a string must stay text.
  EXPECT_EQ(Query(File(), "SELECT typeof(value) FROM prefs WHERE key='Whole'"), "real");
  EXPECT_EQ(Query(File(), "SELECT typeof(value) FROM prefs WHERE key='CounterText'"), "text");
  EXPECT_EQ(Query(File(), "SELECT typeof(value) FROM prefs WHERE key='Coins'"), "integer");

  // Capturing starts before the second Open, so a warning given while loading a sound file would
  // fail the final check as well.
  eng::LogCapture log;
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str()));
  for (const auto& [key, v] : values) ExpectHolds(s, key, v);
  ExpectHolds(s, "Missing", {});
  EXPECT_EQ(log.Text(), "");
}

// A key holds one value of one type. Setting an int over text replaces both, after which the
// string getter gives its default, "" or the one passed in, even though the key is present.
TEST_F(StoreTest, PortalKeySequenceGivesTheDefaultForTheOldType) {
  const std::string k = "World2PortalJumps";
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str()));
    s.SetString(k, "1");  // counter kept as text
    s.EndFrame();
    s.SetInt(k, 1);
    EXPECT_EQ(s.GetString(k), "");
    EXPECT_EQ(s.GetString(k, "none"), "none");
    EXPECT_EQ(s.GetInt(k), 1);
    EXPECT_TRUE(s.HasKey(k));
    s.EndFrame();
  }
  EXPECT_EQ(Query(File(), "SELECT typeof(value) || ':' || value FROM prefs WHERE key='World2PortalJumps'"),
            "integer:1");
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str()));
  EXPECT_EQ(s.GetString(k), "");
  EXPECT_EQ(s.GetInt(k), 1);
  // The default differs from the stored 1, so an integer widened to 1.0f would be seen.
  EXPECT_EQ(s.GetFloat(k, 2.0f), 2.0f);
}

// --- Typed keys ----------------------------------------------------------------------------------

template <class K, class V>
concept Settable = requires(Store& s, const K& k, const V& v) { s.Set(k, v); };
// A requires expression turns a call that would not compile into false, which lets the
// static_asserts below check refusals without breaking the build. The calls inside are never run.
template <class K, class D>
concept ReadableWithDefault = requires(const Store& s, const K& k, const D& d) { s.Get(k, d); };
// The getters by name must not accept a typed key: if it converted to a plain name, a float key
// could be read as an int without a compile error.
template <class K>
concept TakenByThePlainGetters = requires(const Store& s, const K& k) { s.GetInt(k); };

// A value of another type than the key's is refused when the code is compiled, never converted.
static_assert(Settable<eng::StoredKey<int>, int> && Settable<eng::RuntimeKey<int>, int>);
// bool and char convert to int implicitly in C++, so a Set that merely took an int would let them
// through. These lines check that such conversions are refused as well.
static_assert(!Settable<eng::StoredKey<int>, float> && !Settable<eng::StoredKey<int>, bool>);
static_assert(!Settable<eng::StoredKey<int>, char> && !Settable<eng::RuntimeKey<int>, double>);
static_assert(!Settable<eng::StoredKey<float>, int> && !Settable<eng::StoredKey<float>, double>);
static_assert(!Settable<eng::StoredKey<int>, std::string> && !Settable<eng::RuntimeKey<std::string>, int>);
// Text keys take a const char* besides std::string, so that a string literal can be passed
// directly.
static_assert(Settable<eng::StoredKey<std::string>, std::string> && Settable<eng::StoredKey<std::string>, const char*>);
static_assert(ReadableWithDefault<eng::StoredKey<float>, float> && !ReadableWithDefault<eng::StoredKey<float>, int>);
static_assert(!ReadableWithDefault<eng::StoredKey<int>, float> && !ReadableWithDefault<eng::StoredKey<std::string>, int>);
// decltype looks at the type of the call without making it, so no store is needed. Get must return
// the key's own type exactly.
static_assert(std::is_same_v<decltype(std::declval<const Store&>().Get(eng::StoredKey<float>{})), float>);
static_assert(std::is_same_v<decltype(std::declval<const Store&>().Get(eng::RuntimeKey<std::string>{})), std::string>);
static_assert(!TakenByThePlainGetters<eng::StoredKey<float>> && !TakenByThePlainGetters<eng::RuntimeKey<int>>);

TEST_F(StoreTest, TypedKeysReachTheSameSettingsAsTheirNames) {
  constexpr eng::StoredKey<int> lang{"LangId"};
  constexpr eng::StoredKey<float> volume{"Volume"};
  // Joined at run time into "BestScoreWorld2", the name read back by plain string further down.
  // The two keys above are compile-time constants.
  const eng::RuntimeKey<std::string> best{std::string("BestScore") + "World2"};
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str()));
    s.Set(lang, 3);
    s.Set(volume, 0.5f);
    s.Set(best, "120");
    EXPECT_EQ(s.Get(lang), 3);
    EXPECT_EQ(s.Get(best, "none"), "120");
    // The typed key restricts only the code that uses it. A write by name can still change the
    // type in the store, and the typed read must then fall back to its default, 0.0f when none is
    // given.
    s.SetString("Volume", "loud");  // a tool writes another type under the name
    EXPECT_EQ(s.Get(volume), 0.0f);
    EXPECT_EQ(s.Get(volume, 0.25f), 0.25f) << "another type reads as the default, as by name";
    EXPECT_TRUE(s.HasKey(volume));
    s.DeleteKey(volume);
    EXPECT_FALSE(s.HasKey("Volume"));
  }
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str()));
  EXPECT_EQ(s.GetInt("LangId"), 3);
  EXPECT_EQ(s.GetString("BestScoreWorld2"), "120");
  EXPECT_EQ(s.Get(best), "120");
  EXPECT_FALSE(s.HasKey(volume));
}

TEST_F(StoreTest, WritesAndDeletesApplyInOrderWithinAndAcrossFrames) {
  using Step = std::function<void(Store&)>;
  const Step endFrame = [](Store& s) { s.EndFrame(); };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Expected want;
  };
  const std::string k = "Key";
  // Each list of steps is run on a store of its own, and the result is checked twice: in the
  // running store and after reopening. The order matters across the hand-over to the writer too:
  // in "set again after a flushed delete", a delete applied late would remove the 2.
  const std::vector<Case> cases = {
      {"set then delete", {[&](Store& s) { s.SetInt(k, 1); }, [&](Store& s) { s.DeleteKey(k); }}, {}},
      {"delete then set in one frame",
       {[&](Store& s) { s.SetInt(k, 1); }, [&](Store& s) { s.DeleteKey(k); }, [&](Store& s) { s.SetString(k, "x"); }},
       std::string("x")},
      {"delete then set across frames",
       {[&](Store& s) { s.SetInt(k, 1); }, endFrame, [&](Store& s) { s.DeleteKey(k); }, endFrame,
        [&](Store& s) { s.SetFloat(k, 2.5f); }},
       2.5f},
      {"set across frames then delete",
       {[&](Store& s) { s.SetString(k, "a"); }, endFrame, [&](Store& s) { s.SetInt(k, 3); }, endFrame,
        [&](Store& s) { s.DeleteKey(k); }},
       {}},
      {"last of many writes wins",
       {[&](Store& s) { s.SetFloat(k, 1.0f); }, [&](Store& s) { s.SetString(k, "b"); }, endFrame,
        [&](Store& s) { s.SetInt(k, 9); }, [&](Store& s) { s.SetInt(k, 10); }},
       10},
      {"delete of an absent key", {[&](Store& s) { s.DeleteKey(k); }}, {}},
      {"set again after a flushed delete",
       {[&](Store& s) { s.SetInt(k, 1); }, [&](Store& s) { s.DeleteKey(k); }, [&](Store& s) { s.Flush(); },
        [&](Store& s) { s.SetInt(k, 2); }, endFrame},
       2},
      {"NaN is refused and keeps the old value",
       {[&](Store& s) { s.SetFloat(k, 4.0f); }, [&](Store& s) { s.SetFloat(k, std::nanf("")); }}, 4.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder per case, not the fixture's, so a key left by one case cannot make the next one
    // pass.
    TempDir dir;
    {
      eng::LogCapture quiet;
      Store s;
      ASSERT_TRUE(s.Open(dir.Str()));
      for (const Step& step : c.steps) step(s);
      // Checked before the store closes, so the values in memory must already be right while
      // changes may still be waiting to be written.
      ExpectHolds(s, k, c.want);
    }
    Store s;
    ASSERT_TRUE(s.Open(dir.Str()));
    ExpectHolds(s, k, c.want);
  }
}

TEST_F(StoreTest, FlushCommitsToTheFileWithTheDeclaredLayout) {
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str()));
  s.SetInt("Best", 120);
  s.SetFloat("Volume", 0.8f);
  s.SetString("Score", "1234.5");
  s.EndFrame();
  s.SetInt("Best", 121);  // not handed over yet: Flush must take it too
  s.Flush();

  // Another connection sees the committed rows while the store stays open.
  EXPECT_EQ(Query(File(), "SELECT group_concat(key || '=' || typeof(value) || ':' || value, ' ') "
                          "FROM (SELECT * FROM prefs ORDER BY key)"),
            "Best=integer:121 Score=text:1234.5 Volume=real:0.800000011920929");  // the float widened
  // WAL mode is recorded in the database header, so the copy that Query makes reports the mode of
  // the original.
  EXPECT_EQ(Query(File(), "PRAGMA journal_mode"), "wal");
  // SQLite keeps the CREATE statement as text, and the checks look for literal pieces of it. A
  // change of spacing or word order in the declaration fails here even if the table means the
  // same.
  const std::string sql = Query(File(), "SELECT sql FROM sqlite_schema WHERE name='prefs'");
  EXPECT_NE(sql.find("key TEXT PRIMARY KEY NOT NULL"), std::string::npos) << sql;
  EXPECT_NE(sql.find("value ANY NOT NULL"), std::string::npos) << sql;
  EXPECT_NE(sql.find("STRICT, WITHOUT ROWID"), std::string::npos) << sql;
}

TEST_F(StoreTest, WritesWithoutAFileOnlyLiveInMemory) {
  Store early;
  early.SetInt("Early", 1);  // before Open
  early.EndFrame();
  early.Flush();
  early.Backup();
  EXPECT_EQ(early.GetInt("Early"), 1);
  EXPECT_EQ(early.Path(), "");
  // Opening starts from what the folder holds and drops what was set before. The row count is
  // therefore "0" from a table that exists, not the "<no row>" an empty result would give.
  ASSERT_TRUE(early.Open(dir_.Str()));
  early.Close();
  EXPECT_EQ(Query(File(), "SELECT count(*) FROM prefs WHERE key='Early'"), "0");

  Store memory;
  memory.OpenInMemory();
  memory.SetString("Name", "pilot");
  memory.EndFrame();
  memory.Flush();
  EXPECT_EQ(memory.GetString("Name"), "pilot");
  // An empty path means that no file is behind the store, here and in the tests where Open fails.
  EXPECT_EQ(memory.Path(), "");
}

TEST_F(StoreTest, UnusableFolderReturnsFalseAndKeepsWorkingInMemory) {
  // A regular file stands where a parent folder is needed, so the folder cannot be created by
  // anyone, root included. Taking away permissions would not stop root.
  const fs::path blocker = dir_.Path() / "not-a-folder";
  WriteBytes(blocker, "x");
  eng::LogCapture log;
  Store s;
  EXPECT_FALSE(s.Open((blocker / "data").string()));
  EXPECT_EQ(log.Count("[store] error:"), 1) << log.Text();
  EXPECT_EQ(s.Path(), "");
  // After the failed Open the usual calls must still work without a file, so the game needs no
  // separate path for this state.
  s.SetInt("Coins", 3);
  s.EndFrame();
  s.Flush();
  s.Backup();
  EXPECT_EQ(s.GetInt("Coins"), 3);
}

TEST_F(StoreTest, BackupIsASoundSnapshotReplacedWhole) {
  const fs::path backup = dir_.Path() / "prefs.backup.sqlite3";
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str()));
  s.SetInt("Coins", 10);
  s.EndFrame();
  s.SetString("Name", "a");  // same frame as the backup
  s.Backup();
  // Committed after Backup has returned, so the backup must still show Coins=10. "Name" was set
  // just before it without EndFrame and must be in it.
  s.SetInt("Coins", 11);  // after it
  s.Flush();
  EXPECT_EQ(Query(backup, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Query(backup, "SELECT group_concat(key || '=' || value, ' ') FROM (SELECT * FROM prefs ORDER BY key)"),
            "Coins=10 Name=a");

  // A deleted key shows whether the second backup replaces the first or is merged into it: a merge
  // would leave Name=a behind.
  s.DeleteKey("Name");
  s.Backup();
  EXPECT_EQ(Query(backup, "SELECT group_concat(key || '=' || value, ' ') FROM prefs"), "Coins=11");
  // The backup must leave no file with .tmp in its name in the folder once it is done.
  for (const auto& entry : fs::directory_iterator(dir_.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// --- Commit policies -----------------------------------------------------------------------------

TEST_F(StoreTest, TheWriterThreadIsWokenByEndFrame) {
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str()));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the writer is asleep by now
  s.SetInt("Coins", 7);
  s.EndFrame();  // no Flush: the hand-over alone must get it committed
  // Polling ends as soon as the row appears, and the ten seconds only limit a failing run.
  // steady_clock is used so that a change of the system time cannot shorten the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::string coins;
  while ((coins = Query(File(), "SELECT value FROM prefs WHERE key='Coins'")) != "7" &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(coins, "7");
}

TEST_F(StoreTest, TheWriterCommitsAtMostEveryIntervalAndAtOnceWhenTheGameAsks) {
  double now = 100;
  eng::StoreOptions options;
  options.writerInterval = 1.0;
  // The clock reads the local variable by reference, so the test moves time by assigning to now.
  // It is declared before the store and so outlives it.
  options.clock = [&now] { return now; };
  auto best = [&] { return Query(File(), "SELECT value FROM prefs WHERE key='BestWorld1'"); };
  // The writer commits on its own thread: a commit is awaited for a while, its absence for a
  // tenth of a second (each frame's writes are committed within microseconds when handed over).
  auto becomes = [&](const std::string& want) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string seen;
    while ((seen = best()) != want && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return seen;
  };
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str(), options));
  // 59 frames of 1/60 s bring the clock to about 100.98, just short of one second after Open at
  // 100, so nothing may be committed yet.
  for (int frame = 1; frame <= 59; ++frame) {
    now += 1.0 / 60;
    s.SetString("BestWorld1", std::to_string(frame));
    s.EndFrame();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(best(), "<no row>") << "within a second of the start";
  // Set outright, not reached by adding a sixtieth once more: 60 rounded additions could end
  // slightly below 101 and miss the interval.
  now = 101;
  s.SetString("BestWorld1", "60");
  s.EndFrame();
  EXPECT_EQ(becomes("60"), "60");
  // Only a tenth of a second after the last commit, so the interval cannot explain the commit
  // expected below; SaveNow must.
  now += 0.1;
  s.SetString("BestWorld1", "70");
  s.SaveNow();  // a death, a new best, a pause
  s.EndFrame();
  EXPECT_EQ(becomes("70"), "70");
  now += 0.1;
  // The same small step without SaveNow. The row has to stay at "70", which shows that the request
  // did not outlast the frame it was made in.
  s.SetString("BestWorld1", "80");
  s.EndFrame();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(best(), "70") << "SaveNow counts for one frame";
}

TEST_F(StoreTest, InlineCommitsAtMostEveryIntervalAndAtOnceOnFlush) {
  double now = 100;
  eng::StoreOptions inlineCommits;
  // With this policy the commit happens inside EndFrame, so the rows are read right after it with
  // no waiting or polling.
  inlineCommits.commit = eng::CommitPolicy::Inline;
  inlineCommits.clock = [&now] { return now; };
  auto row = [&](const char* key) { return Query(File(), std::string("SELECT value FROM prefs WHERE key='") + key + "'"); };
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str(), inlineCommits));
    s.SetInt("Coins", 1);
    s.EndFrame();
    // 1.75 and the 0.25 added below are exact in binary, so the clock stands at exactly 102
    // afterwards and the two-second limit is not blurred by rounding. No interval is set in the
    // options, so the test relies on the default one.
    now += 1.75;
    s.SetInt("Coins", 2);
    s.SetString("Name", "a");
    s.EndFrame();
    EXPECT_EQ(row("Coins"), "<no row>") << "within two seconds of the last commit";
    now += 0.25;
    s.EndFrame();  // no new writes this frame: the waiting ones go now
    EXPECT_EQ(row("Coins"), "2");
    EXPECT_EQ(row("Name"), "a");

    // Half a second after the commit at 102, so EndFrame must hold these changes back. The Flush
    // that follows takes them without regard to the interval, the deletion included.
    now += 0.5;
    s.SetInt("Coins", 3);
    s.DeleteKey("Name");
    s.EndFrame();
    EXPECT_EQ(row("Coins"), "2");
    s.Flush();  // focus loss, quit, scene loads
    EXPECT_EQ(row("Coins"), "3");
    EXPECT_EQ(row("Name"), "<no row>");

    s.SetInt("Coins", 4);
    // Neither EndFrame nor Flush came before it, so Backup has to commit the waiting value itself
    // for the copy to hold 4.
    s.Backup();
    EXPECT_EQ(Query(dir_.Path() / "prefs.backup.sqlite3", "SELECT value FROM prefs WHERE key='Coins'"), "4");
    s.SetString("Name", "b");  // neither EndFrame nor Flush: Close takes it
  }
  EXPECT_EQ(row("Name"), "b");

  Store s;
  ASSERT_TRUE(s.Open(dir_.Str(), inlineCommits));
  EXPECT_EQ(s.GetInt("Coins"), 4);
  EXPECT_EQ(s.GetString("Name"), "b");
}

TEST_F(StoreTest, InlineCommitsTellTheirListenerOnceTheFileHoldsThem) {
  double now = 100;
  std::vector<std::string> seen;  // what the file held each time the listener ran
  eng::StoreOptions inlineCommits;
  inlineCommits.commit = eng::CommitPolicy::Inline;
  inlineCommits.clock = [&now] { return now; };
  // The listener reads the file at the moment it is called. Were it called before the commit, the
  // first entry would be "<no row>" instead of "1".
  inlineCommits.committed = [&] { seen.push_back(Query(File(), "SELECT value FROM prefs WHERE key='Coins'")); };
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str(), inlineCommits));
  s.SetInt("Coins", 1);
  s.EndFrame();
  EXPECT_TRUE(seen.empty()) << "nothing committed within the interval";
  now += 2;
  s.EndFrame();
  s.EndFrame();  // nothing new: no commit, no call
  s.SetInt("Coins", 2);
  s.Flush();
  s.Flush();
  // Two entries for two commits: the repeated EndFrame and the repeated Flush had nothing to write
  // and must not call the listener.
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
}

// --- Damage --------------------------------------------------------------------------------------

enum class Damage { Garbage, GarbageWithSidecars, Short, CorruptPages };
// Good is an older sound backup with Coins=10, Garbage is random bytes, and None means the file is
// removed.
enum class BackupState { None, Good, Garbage };

// The name becomes part of the GoogleTest test name, so it must be unique and made of letters,
// digits and underscores.
struct DamageCase {
  const char* name;
  Damage damage;
  BackupState backup;
};

class StoreDamageTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

// The main file last held Coins=99 and the good backup holds Coins=10, so the value after Open
// tells where it came from: 10 means the backup was restored, an absent key means a new start. 99
// would mean that the damaged file was read.
TEST_P(StoreDamageTest, DamagedFileIsSetAsideWholeAndTheGameGoesOn) {
  const DamageCase& c = GetParam();
  const fs::path backup = dir_.Path() / "prefs.backup.sqlite3";
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str()));
    s.SetInt("Coins", 10);
    // About 30,000 bytes of text make the file span many pages, which the corrupt-pages case
    // needs; the size is asserted there.
    for (int i = 0; i < 300; ++i) s.SetString("Filler" + std::to_string(i), std::string(100, 'f'));
  }
  const std::string goodBackup = ReadBytes(backup);  // taken at Close
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str()));
    s.SetInt("Coins", 99);  // newer than the backup in play: lost with the damaged file
  }
  if (c.backup == BackupState::Good) WriteBytes(backup, goodBackup);
  if (c.backup == BackupState::Garbage) WriteBytes(backup, RandomBytes(8192, 7));
  if (c.backup == BackupState::None) fs::remove(backup);
  // Read after the chosen backup state is in place, for the check further down that Open left the
  // backup as it was.
  const std::string backupBytes = ReadBytes(backup);

  std::string mainBytes;
  switch (c.damage) {
    case Damage::Garbage:
    case Damage::GarbageWithSidecars:
      mainBytes = RandomBytes(16384, 1);
      break;
    case Damage::Short:
      mainBytes = "not a database";
      break;
    case Damage::CorruptPages:
      mainBytes = ReadBytes(File());
      ASSERT_GT(mainBytes.size(), 3u * 4096u);
      // The first 4096 bytes stay, so the file still begins like a valid SQLite database of the
      // right size. The damage shows only when later pages are read, unlike random bytes from the
      // start.
      mainBytes.replace(4096, mainBytes.size() - 4096, RandomBytes(mainBytes.size() - 4096, 3));
      break;
  }
  WriteBytes(File(), mainBytes);
  const std::string walBytes = RandomBytes(20000, 2);
  if (c.damage == Damage::GarbageWithSidecars) {
    WriteBytes(File().string() + "-wal", walBytes);
    WriteBytes(File().string() + "-shm", RandomBytes(32768, 4));
  }

  eng::LogCapture log;
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str()));
  // The captured text must hold exactly one newline. A corruption report from SQLite can run over
  // several lines, so it has to be joined into one.
  EXPECT_EQ(log.Count("\n"), 1) << log.Text();  // one line, even for a multi-line check report
  EXPECT_EQ(log.Count("[store] error:"), 1) << log.Text();
  EXPECT_EQ(log.Count("was damaged"), 1) << log.Text();

  // The damaged file is kept, byte for byte, under a new name that the log line gives.
  std::vector<std::string> aside;
  for (const auto& entry : fs::directory_iterator(dir_.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("prefs.sqlite3.damaged-", 0) == 0) aside.push_back(name);
  }
  std::sort(aside.begin(), aside.end());
  ASSERT_FALSE(aside.empty());
  const fs::path moved = dir_.Path() / aside.front();
  EXPECT_EQ(ReadBytes(moved), mainBytes);
  EXPECT_NE(log.Text().find(moved.string()), std::string::npos) << log.Text();
  // In sorted order, the bare name first and -shm before -wal. That matches the sorted list found
  // in the folder, and std::includes needs both of its ranges sorted.
  const std::vector<std::string> all = {aside.front(), aside.front() + "-shm", aside.front() + "-wal"};
  if (c.damage == Damage::GarbageWithSidecars) {
    EXPECT_EQ(aside, all);
    EXPECT_EQ(ReadBytes(moved.string() + "-wal"), walBytes);
    // The stale log must not stay beside the replacement file, where SQLite would take it as
    // belonging to the new database. A missing -wal reads as "" and passes too.
    EXPECT_NE(ReadBytes(File().string() + "-wal"), walBytes);
  } else {
    // Only the sidecars SQLite itself may have made while checking the file, under the same name.
    EXPECT_TRUE(std::includes(all.begin(), all.end(), aside.begin(), aside.end())) << ::testing::PrintToString(aside);
  }

  // The backup is never consumed or altered, good or bad.
  EXPECT_EQ(ReadBytes(backup), backupBytes);
  if (c.backup == BackupState::Good) {
    EXPECT_EQ(log.Count("restored the last backup"), 1) << log.Text();
    EXPECT_EQ(s.GetInt("Coins"), 10);
    // The last of the 300 fillers, to show that the backup came back in full and not just its
    // first rows.
    EXPECT_EQ(s.GetString("Filler299"), std::string(100, 'f'));
  } else {
    EXPECT_EQ(log.Count("no usable backup"), 1) << log.Text();
    EXPECT_FALSE(s.HasKey("Coins"));
    EXPECT_FALSE(s.HasKey("Filler0"));
  }

  // The replacement file takes writes and reopens cleanly.
  s.SetInt("After", 1);
  s.Close();
  // Drops the line about the damage, so the last check covers the second start alone: the repair
  // must not be reported again.
  log.Clear();
  Store again;
  ASSERT_TRUE(again.Open(dir_.Str()));
  EXPECT_EQ(again.GetInt("After"), 1);
  EXPECT_EQ(log.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreDamageTest,
                         ::testing::Values(DamageCase{"GarbageNoBackup", Damage::Garbage, BackupState::None},
                                           DamageCase{"GarbageWithWalAndShm", Damage::GarbageWithSidecars,
                                                      BackupState::Good},
                                           DamageCase{"ShortGarbage", Damage::Short, BackupState::Good},
                                           DamageCase{"CorruptPages", Damage::CorruptPages, BackupState::Good},
                                           DamageCase{"CorruptPagesBadBackup", Damage::CorruptPages,
                                                      BackupState::Garbage}),
                         [](const auto& param) { return std::string(param.param.name); });

// --- Bad files at start ---------------------------------------------------------------------------

/// Runs `sql` on a connection of its own (made, then closed) to `file`.
void Exec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates a missing file, which callers use to build a database from nothing. A
  // failed ASSERT leaves this function but not the calling test.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message is allocated by SQLite and has to be freed by it; with no error the pointer is
  // null and freeing it does nothing.
  sqlite3_free(error);
  sqlite3_close(db);
}

/// Leaves a folder whose settings file holds Coins=99 and whose backup holds Coins=10.
void PrepareFolder(const fs::path& dir) {
  const fs::path backup = dir / "prefs.backup.sqlite3";
  {
    Store s;
    ASSERT_TRUE(s.Open(dir.string()));
    s.SetInt("Coins", 10);
  }
  // Closing the second store replaces the backup with one holding 99. The bytes from the first
  // close are saved here and put back at the end, so that file and backup differ.
  const std::string older = ReadBytes(backup);
  {
    Store s;
    ASSERT_TRUE(s.Open(dir.string()));
    s.SetInt("Coins", 99);
  }
  WriteBytes(backup, older);
}

/// Names in `dir` that start with `prefix`.
std::vector<std::string> Named(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the whole name.
    if (n.rfind(prefix, 0) == 0) names.push_back(n);
  }
  // A folder is listed in no particular order, so the names are sorted to give a stable result.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(StoreTest, BadFilesAtStartAreSetAsideAndTheGameStartsOnTheBackup) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& main)> damage;
    int coins;         // what the store holds after Open
    const char* says;  // in the one log line
    bool setAside;     // the odd entry is kept under a "damaged" name
  };
  const auto replaceWith = [](const std::string& sql) {
    // sql is captured by value because the returned function runs long after the parameter is
    // gone.
    return [sql](const fs::path& main) {
      fs::remove(main);
      Exec(main, sql);
    };
  };
  // 10 means the backup was used and 99 that the settings file itself was kept, as when only the
  // -wal is odd. The table without a primary key holds Coins=5, so reading it by mistake would
  // show as 5. A missing file leaves nothing to set aside.
  const std::vector<Case> cases = {
      {"a table with other columns", replaceWith("CREATE TABLE prefs(key TEXT, value ANY, extra INT) STRICT"), 10,
       "another layout", true},
      {"a view named prefs",
       replaceWith("CREATE TABLE t(key TEXT PRIMARY KEY, value); CREATE VIEW prefs AS SELECT key, value FROM t"), 10,
       "is a view", true},
      {"a table without a primary key",
       replaceWith("CREATE TABLE prefs(key TEXT NOT NULL, value ANY NOT NULL) STRICT; INSERT INTO prefs VALUES('Coins', 5)"),
       10, "another layout", true},
      {"a folder", [](const fs::path& main) { fs::remove(main); fs::create_directory(main); }, 10, "a folder", true},
      {"a dangling symbolic link",
       [](const fs::path& main) { fs::remove(main); fs::create_symlink(main.parent_path() / "gone", main); }, 10,
       "dangling", true},
      {"a named pipe", [](const fs::path& main) { fs::remove(main); ASSERT_EQ(::mkfifo(main.c_str(), 0644), 0); }, 10,
       "named pipe", true},
      {"a -wal that is a folder", [](const fs::path& main) { fs::create_directory(main.string() + "-wal"); }, 99,
       "-wal was a folder", true},
      {"a missing file", [](const fs::path& main) { fs::remove(main); }, 10, "was missing", false},
      {"an empty file", [](const fs::path& main) { WriteBytes(main, ""); }, 10, "was empty", true},
      {"a file with no settings", [](const fs::path& main) { Exec(main, "DELETE FROM prefs"); }, 10, "holds no settings",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path main = dir.Path() / "prefs.sqlite3";
    PrepareFolder(dir.Path());
    c.damage(main);
    {
      eng::LogCapture log;
      Store s;
      ASSERT_TRUE(s.Open(dir.Str()));  // on disk, not in memory only
      EXPECT_EQ(log.Count("\n"), 1) << log.Text();
      EXPECT_EQ(log.Count(c.says), 1) << log.Text();
      EXPECT_EQ(s.GetInt("Coins"), c.coins);
      // The list of set-aside names must be empty exactly when the case expects nothing to be
      // kept.
      EXPECT_EQ(Named(dir.Path(), "prefs.sqlite3.damaged-").empty(), !c.setAside) << log.Text();
      s.SetInt("After", 1);
    }
    // The second start must be silent and find both the recovered value and the new one, so the
    // repair has to be complete in the file and not just in memory.
    eng::LogCapture log;
    Store again;
    ASSERT_TRUE(again.Open(dir.Str()));
    EXPECT_EQ(again.GetInt("After"), 1);
    EXPECT_EQ(again.GetInt("Coins"), c.coins);
    EXPECT_EQ(log.Text(), "");
  }
}

// --- The game's rules: types and merges -----------------------------------------------------------

using eng::KeyRule;
using eng::KeyType;
using eng::MergeRule;

/// A small table in the shape of the game's: bests and counters grow, flags stay set, a balance
/// and a name are the later ones, and only the skin worn is ever deleted.
KeyRule TestRules(std::string_view key) {
  // Matching by prefix gives whole families one rule: BestWorld1 and BestWhole both count as
  // number text of which the higher is kept. Exact names such as Volume and Skin have their own
  // lines, and a key matched by no line may hold a value of any type and takes the later one.
  if (key.starts_with("Best")) return {KeyType::NumberText, MergeRule::Higher};
  if (key.starts_with("Crystal")) return {KeyType::Int, MergeRule::Later};
  if (key == "Volume") return {KeyType::Float, MergeRule::Later};
  if (key.starts_with("Unlocked")) return {KeyType::Int, MergeRule::Flag};
  if (key == "Skin") return {KeyType::Any, MergeRule::Removable};
  return {KeyType::Any, MergeRule::Later};
}

TEST(StoreRules, EachRuleKeepsWhatTheGameWouldHaveWritten) {
  using V = eng::StoredValue;
  // A default StoredValue stands for an absent or deleted key.
  const V none;
  struct Case {
    MergeRule rule;
    V earlier, later, kept;
  };
  // Each row gives the earlier value, the later one and the one to keep. Under Higher, the text
  // "36036" beats the float 100.5, and text that is no number loses to "7". Under Flag, a 1
  // survives a later 0 and a later deletion. Under Reached, the integer 1 beats counter text on
  // either side of it, while of two texts the later is kept.
  const std::vector<Case> cases = {
      {MergeRule::Later, 5, 3, 3},
      {MergeRule::Later, 5, none, 5},  // a deletion never wins
      {MergeRule::Removable, V("Angel"), none, none},
      {MergeRule::Higher, V("36036"), V("13055"), V("36036")},
      {MergeRule::Higher, V("13055"), V("36036"), V("36036")},
      {MergeRule::Higher, V("100"), 36036, 36036},       // compared as numbers, whatever the type
      {MergeRule::Higher, V("36036"), 100.5f, V("36036")},
      {MergeRule::Higher, V("not a number"), V("7"), V("7")},
      {MergeRule::Higher, V("7"), none, V("7")},
      {MergeRule::Flag, 1, 0, 1},
      {MergeRule::Flag, 0, 1, 1},
      {MergeRule::Flag, none, 0, 0},
      {MergeRule::Flag, 1, none, 1},
      {MergeRule::Reached, 1, V("3"), 1},  // the counter's text after the flag: the flag stays
      {MergeRule::Reached, V("1"), 1, 1},
      {MergeRule::Reached, V("1"), V("2"), V("2")},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_EQ(eng::MergeValues(cases[i].rule, cases[i].earlier, cases[i].later), cases[i].kept);
  }
}

TEST_F(StoreTest, NumbersInAnotherFormAreReadInTheirKeysTypeAndWrittenBackSo) {
  {
    // This first session exists to create the file and its table, so that the rows below can be
    // inserted by plain SQL.
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str()));
    s.SetInt("Filler", 1);
  }
  // As a hand edit or an older tool leaves them.
  Exec(File(),
       "INSERT INTO prefs VALUES('BestWhole', 36036), ('BestReal', 36036.5), ('BestSpaced', ' 3.6036e4'),"
       " ('BestWord', 'lots'), ('Crystal', '120'), ('CrystalReal', 119.6), ('CrystalWord', 'many'),"
       " ('Volume', 1), ('Other', 7)");
  struct Case {
    const char* key;
    Expected read;
    const char* stored;  // typeof(value) in the file afterwards
  };
  // Rows in another form are turned into their key's type: the integer 36036 into text, the text
  // '120' into 120, the real 119.6 into 120 by rounding, and the integer 1 into 1.0 for Volume.
  // Words that are no number stay as text rather than being lost.
  const std::vector<Case> cases = {
      {"BestWhole", std::string("36036"), "text"},  {"BestReal", std::string("36036.5"), "text"},
      {"BestSpaced", std::string(" 3.6036e4"), "text"},  // number text the game reads as it is
      {"BestWord", std::string("lots"), "text"},
      {"Crystal", 120, "integer"},                  {"CrystalReal", 120, "integer"},
      {"CrystalWord", std::string("many"), "text"}, {"Volume", 1.0f, "real"},
      {"Other", 7, "integer"},
  };
  eng::StoreOptions options;
  options.rules = &TestRules;
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str(), options));
  for (const Case& c : cases) ExpectHolds(s, c.key, c.read);
  // The converted values must reach the file as well, so the writer is made to finish before the
  // column types are read.
  s.Flush();
  for (const Case& c : cases)
    EXPECT_EQ(Query(File(), std::string("SELECT typeof(value) FROM prefs WHERE key='") + c.key + "'"), c.stored) << c.key;
}

TEST_F(StoreTest, AFileWithLargePagesIsRebuiltOnceWithSmallOnes) {
  // As an earlier version made it: 4 KB pages, so that each commit wrote 4 KB.
  Exec(File(),
       "PRAGMA page_size=4096; PRAGMA journal_mode=WAL;"
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID;"
       "INSERT INTO prefs VALUES('BestScoreWorld1', '36036'), ('Coins', 7)");
  // Confirms the starting point. If the file did not have large pages, the check for 512 below
  // would prove nothing about a rebuild.
  ASSERT_EQ(Query(File(), "PRAGMA page_size"), "4096");
  {
    eng::LogCapture log;
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str()));
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(s.GetString("BestScoreWorld1"), "36036");
    EXPECT_EQ(s.GetInt("Coins"), 7);
    // Written in the same session that rebuilt the file, to show that the store saves to the
    // rebuilt file.
    s.SetInt("Coins", 8);
  }
  EXPECT_EQ(Query(File(), "PRAGMA page_size"), "512");
  // SQLite cannot change the page size of a database while it is in WAL mode, so a rebuild in
  // place has to leave that mode for a time. The file must be back in it afterwards, with no
  // rollback journal left over.
  EXPECT_EQ(Query(File(), "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(Query(File(), "SELECT value FROM prefs WHERE key='Coins'"), "8");
  EXPECT_FALSE(fs::exists(File().string() + "-journal"));
}

TEST_F(StoreTest, WhatASessionCouldNotSaveIsPlayedOnAndMergedByEachKeysRule) {
  eng::StoreOptions options;
  options.rules = &TestRules;
  // Keeps the attempts against the locked file short, so the test does not sit through a long wait
  // for each one.
  options.busyTimeoutMs = 50;
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str(), options));
    s.SetString("BestWorld1", "100");
    s.SetInt("Crystal", 5);
  }
  // Another program holds the file's lock over two sessions: neither can write the file.
  sqlite3* other = nullptr;
  // BEGIN IMMEDIATE takes SQLite's write lock without changing anything. Others can still read the
  // file in WAL mode, but a write to it fails until the ROLLBACK below.
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const fs::path pending = dir_.Path() / "prefs.pending.sqlite3";
  {
    Store s;
    EXPECT_FALSE(s.Open(dir_.Str(), options));
    s.SetString("BestWorld1", "36036");
    s.SetInt("Crystal", 50);
    s.SetInt("Unlocked1", 1);
  }
  // The changes of a session that could not write are kept in this second file when the store
  // closes.
  ASSERT_TRUE(fs::exists(pending));
  {
    Store s;
    EXPECT_FALSE(s.Open(dir_.Str(), options));
    // The first session's changes are this one's starting point...
    EXPECT_EQ(s.GetString("BestWorld1"), "36036");
    EXPECT_EQ(s.GetInt("Crystal"), 50);
    EXPECT_EQ(s.GetInt("Unlocked1"), 1);
    // ...and what it writes is merged with them by each key's rule.
    s.SetString("BestWorld1", "13055");
    s.SetInt("Crystal", 40);  // spent 10
    s.SetInt("Unlocked1", 0);
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  {
    // The file is free now, and three sessions come together. BestWorld1 saw 100, 36036 and 13055
    // and keeps the highest; Crystal saw 5, 50 and 40 and keeps the latest; Unlocked1 saw 1 and
    // then 0 and stays set.
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str(), options));
    EXPECT_EQ(s.GetString("BestWorld1"), "36036");
    EXPECT_EQ(s.GetInt("Crystal"), 40);
    EXPECT_EQ(s.GetInt("Unlocked1"), 1);
  }
  // Once its changes are in the main file the pending file has to go, or a later start would merge
  // them again over newer values.
  EXPECT_FALSE(fs::exists(pending));
  EXPECT_EQ(Query(File(), "SELECT value FROM prefs WHERE key='BestWorld1'"), "36036");
}

TEST_F(StoreTest, APlantedPendingFileNeitherDeletesNorLowersWhatTheFileHolds) {
  eng::StoreOptions options;
  options.rules = &TestRules;
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str(), options));
    s.SetString("BestWorld1", "500");
    s.SetInt("Crystal", 30);
    s.SetInt("UnlockedSkin", 1);
    s.SetString("Skin", "Angel");
    s.SetString("Name", "pilot");
  }
  // NULL in this table stands for a deletion. It is allowed for Skin alone, so the one for Crystal
  // is skipped, as is the blob for UnlockedSkin, which makes the two rows in the log. BestWorld1
  // loses with 10 against 500, Name takes the later text, and Volume's '0.5' is read as a float.
  Exec(dir_.Path() / "prefs.pending.sqlite3",
       "CREATE TABLE changes(key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, WITHOUT ROWID;"
       "INSERT INTO changes VALUES('Crystal', NULL), ('UnlockedSkin', x'01'), ('Skin', NULL), ('BestWorld1', '10'),"
       " ('Name', 'ace'), ('Volume', '0.5')");
  eng::LogCapture log;
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str(), options));
  EXPECT_EQ(log.Count("skipped 2 rows"), 1) << log.Text();
  EXPECT_EQ(log.Count("\"Crystal\", \"UnlockedSkin\""), 1) << log.Text();
  EXPECT_EQ(s.GetInt("Crystal"), 30);
  EXPECT_EQ(s.GetInt("UnlockedSkin"), 1);
  EXPECT_FALSE(s.HasKey("Skin"));  // the one key the game deletes
  EXPECT_EQ(s.GetString("BestWorld1"), "500");
  EXPECT_EQ(s.GetString("Name"), "ace");
  EXPECT_EQ(s.GetFloat("Volume"), 0.5f);
  s.Close();
  EXPECT_FALSE(fs::exists(dir_.Path() / "prefs.pending.sqlite3"));
  // Opened without the pending file, so the merged result must come from the settings file itself.
  Store again;
  ASSERT_TRUE(again.Open(dir_.Str(), options));
  EXPECT_EQ(again.GetInt("Crystal"), 30);
  EXPECT_FALSE(again.HasKey("Skin"));
}

// --- The folder's lock ----------------------------------------------------------------------------

TEST_F(StoreTest, ASecondStoreOnTheFolderIsRefusedUntilTheFirstCloses) {
  Store first;
  ASSERT_TRUE(first.Open(dir_.Str()));
  EXPECT_FALSE(first.FolderInUse());
  first.SetInt("Best", 42302);
  first.Flush();
  {
    eng::LogCapture log;
    Store second;
    EXPECT_FALSE(second.Open(dir_.Str()));
    // Tells this refusal apart from a folder that cannot be used, where Open returns false as
    // well. The caller needs it because the store logs nothing here.
    EXPECT_TRUE(second.FolderInUse());
    EXPECT_EQ(log.Text(), "");  // the caller says it
    // The refused store starts empty and does not show what the folder holds, although the value
    // was flushed to the file.
    EXPECT_FALSE(second.HasKey("Best"));
    second.SetInt("Best", 3408);  // a write of the refused store goes nowhere
  }
  first.Close();
  Store third;
  ASSERT_TRUE(third.Open(dir_.Str()));
  EXPECT_FALSE(third.FolderInUse());
  // The value flushed by the first store, not the 3408 set on the refused one, which must not turn
  // up later through a pending file either.
  EXPECT_EQ(third.GetInt("Best"), 42302);
}

TEST_F(StoreTest, TheLockIsOnTheFolderWhateverStandsAtTheOldLockFilesName) {
  // The lock was once a file by name: removed, or put in place as a folder or a link, it let a
  // second game play on the folder (and a dangling link made the game create its target).
  const fs::path lockName = dir_.Path() / "prefs.lock";
  const fs::path target = dir_.Path() / "elsewhere";
  struct Case {
    const char* name;
    std::function<void()> before;  // before the first store opens
    std::function<void()> during;  // while it runs
  };
  const std::vector<Case> cases = {
      {"removed while the game runs", [&] { WriteBytes(lockName, ""); }, [&] { fs::remove(lockName); }},
      {"a folder", [&] { fs::create_directory(lockName); }, [] {}},
      {"a dangling link", [&] { fs::create_symlink(target, lockName); }, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Clears what the case before left at this name. remove_all takes a file, a folder or a link,
    // and removes a link without following it.
    fs::remove_all(lockName, ec);
    c.before();
    Store first;
    ASSERT_TRUE(first.Open(dir_.Str()));
    c.during();
    Store second;
    EXPECT_FALSE(second.Open(dir_.Str()));
    EXPECT_TRUE(second.FolderInUse());
    // Creating a file through a dangling link would make its target appear; here the target must
    // stay absent.
    EXPECT_FALSE(fs::exists(target));
    first.Close();
    Store third;
    EXPECT_TRUE(third.Open(dir_.Str()));
  }
}

// --- Backups --------------------------------------------------------------------------------------

TEST_F(StoreTest, CloseTakesABackupButNeverEmptiesOne) {
  const fs::path backup = dir_.Path() / "prefs.backup.sqlite3";
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str()));
    s.SetInt("Coins", 5);
  }
  EXPECT_EQ(Query(backup, "SELECT group_concat(key || '=' || value) FROM prefs"), "Coins=5");
  eng::LogCapture log;
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str()));
    // Deletes the only key, so both the Backup call and the close that follows have nothing to
    // store. The older backup must survive both, with a single line in the log for the two.
    s.DeleteKey("Coins");
    s.Backup();
  }
  EXPECT_EQ(Query(backup, "SELECT group_concat(key || '=' || value) FROM prefs"), "Coins=5");
  EXPECT_EQ(log.Count("kept the backup"), 1) << log.Text();
}

// --- A full disk ----------------------------------------------------------------------------------

class StoreDiskTest : public StoreTest {
 protected:
  // The fault settings belong to one object for the whole process, so a limit left by one test
  // would act on the next. They are reset here and again in the destructor, which covers a test
  // that stops early at a failed ASSERT.
  StoreDiskTest() {
    FaultVfs::Get().Reset();
    // Makes the store use the file system that injects the faults. Query opens its copies with
    // SQLite's default one, so the limits and delays do not act on it.
    options_.vfs = FaultVfs::kName;
    options_.busyTimeoutMs = 50;
  }
  ~StoreDiskTest() override { FaultVfs::Get().Reset(); }
  eng::StoreOptions options_;
};

TEST_F(StoreTest, ABackupIsTakenOnlyWhenItWouldHoldSomethingNew) {
  const fs::path backup = dir_.Path() / "prefs.backup.sqlite3";
  const fs::path taken = dir_.Path() / "taken";  // a second name of a backup holds its inode
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str()));
  s.Backup();  // a first start holds nothing worth keeping
  EXPECT_FALSE(fs::exists(backup));

  s.SetInt("Coins", 1);
  s.Backup();
  // The link keeps the first backup's inode in use. Without it, the system could give the same
  // number to the next backup, and a replaced file might look unchanged.
  fs::create_hard_link(backup, taken);
  s.Backup();  // nothing committed since: the same file stays
  s.StartBackup();
  s.Flush();
  EXPECT_EQ(FileInode(backup), FileInode(taken));

  s.SetInt("Coins", 2);
  s.Backup();
  // A different inode shows that a new file was put in place of the old one, not that the old one
  // was written over.
  EXPECT_NE(FileInode(backup), FileInode(taken));
  EXPECT_EQ(Query(backup, "SELECT value FROM prefs WHERE key='Coins'"), "2");

  fs::remove(backup);  // somebody else's doing: the next backup puts it back
  s.Backup();
  EXPECT_EQ(Query(backup, "SELECT value FROM prefs WHERE key='Coins'"), "2");
}

TEST_F(StoreDiskTest, ASceneLoadsBackupIsTakenWhileTheGameGoesOn) {
  const fs::path backup = dir_.Path() / "prefs.backup.sqlite3";
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str(), options_));
  s.SetInt("Coins", 1);
  s.Flush();
  FaultVfs::Get().writeDelayUs = 100'000;  // every page of the copy waits a tenth of a second
  s.StartBackup();
  // With a tenth of a second per write the copy cannot be finished yet, so a backup already
  // present would mean that StartBackup had waited for it.
  EXPECT_FALSE(fs::exists(backup)) << "the game waited for the backup";
  s.SetInt("Coins", 2);  // play goes on meanwhile
  s.EndFrame();
  s.Flush();  // waits for the backup too (which may or may not have taken the new value)
  // Lifted before Close, whose own backup would otherwise be just as slow.
  FaultVfs::Get().writeDelayUs = 0;
  EXPECT_EQ(Query(backup, "PRAGMA integrity_check"), "ok");
  s.Close();
  EXPECT_EQ(Query(backup, "SELECT value FROM prefs WHERE key='Coins'"), "2");
}

TEST_F(StoreDiskTest, ANewFileIsSetUpWithoutWaitingForTheDisk) {
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str(), options_));
  // A new file holds no settings yet, so waiting for the disk during setup would protect nothing
  // and only delay the start.
  EXPECT_EQ(FaultVfs::Get().syncs.load(), 0);
  s.SetInt("Coins", 1);
  s.Close();
  // The same object is opened again after Close, so a closed store has to be fit for another Open.
  ASSERT_TRUE(s.Open(dir_.Str(), options_));
  EXPECT_EQ(s.GetInt("Coins"), 1);
  EXPECT_EQ(Query(File(), "PRAGMA journal_mode"), "wal");
  s.Close();
}

TEST_F(StoreDiskTest, AFullDiskGetsTheWalsSpaceBackAndSavingGoesOn) {
  FaultVfs& vfs = FaultVfs::Get();
  eng::LogCapture log;
  {
    {
      Store s;
      ASSERT_TRUE(s.Open(dir_.Str(), options_));
      s.SetString("Name", "pilot");
    }
    // The file holds all its pages (closing checkpointed them); the -wal gets room for a dozen
    // commits' pages, no more.
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str(), options_));
    // The limit is counted from what the folder takes up at this moment, so it leaves 12 × 536 =
    // 6432 bytes. The 200 commits below need far more than that unless the space of the -wal is
    // used again.
    vfs.capacity = FaultVfs::FolderBytes(dir_.Path()) + 12 * (512 + 24);  // a page and its -wal header
    for (int frame = 1; frame <= 200; ++frame) {
      s.SetString("BestScoreWorld1", std::to_string(frame * 10));
      s.EndFrame();
      s.Flush();
    }
  }
  // Makes sure that the disk really refused writes; otherwise the test would pass without having
  // tried the recovery.
  EXPECT_GT(vfs.refused.load(), 0) << "the disk never filled up";
  // Each report of a failed save must be matched by one of saving again, so no failure is left
  // standing at the end.
  EXPECT_EQ(log.Count("being saved again"), log.Count("could not save settings")) << log.Text();
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str(), options_));
  EXPECT_EQ(s.GetString("BestScoreWorld1"), "2000");
  EXPECT_EQ(s.GetString("Name"), "pilot");
}

TEST_F(StoreDiskTest, TheWalNeverFillsADiskThatHasRoomForTheSettings) {
  // Each frame's commit adds a page to the -wal; a -wal left to grow to SQLite's default of 1000
  // pages (half a megabyte of small pages) fills this disk, and then cannot be checkpointed: the
  // file needs a page more.
  FaultVfs& vfs = FaultVfs::Get();
  // 307,200 bytes have room for about 570 log pages of 536 bytes. The 1500 commits below would
  // write at least 804,000 bytes, so the log must be checkpointed and reused several times to stay
  // within it.
  vfs.capacity = 300 * 1024;
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str(), options_));
    for (int frame = 1; frame <= 1500; ++frame) {
      s.SetString("BestScoreWorld1", std::to_string(frame));
      s.Flush();
    }
  }
  // Unlike the test above, not one write may be refused here: the log has to be kept short before
  // the disk fills, not emptied afterwards.
  EXPECT_EQ(vfs.refused.load(), 0);
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str(), options_));
  EXPECT_EQ(s.GetString("BestScoreWorld1"), "1500");
}

TEST_F(StoreDiskTest, AFullDiskAtStartPlaysInMemoryAndSavesAtExitIfItCan) {
  FaultVfs& vfs = FaultVfs::Get();
  // Each round has its own folder and sets the limit anew, as the round before may have lifted it.
  for (bool roomAtExit : {false, true}) {
    SCOPED_TRACE(roomAtExit ? "room at exit" : "still full at exit");
    TempDir dir;
    vfs.capacity = 0;  // not a byte more
    eng::LogCapture log;
    {
      Store s;
      EXPECT_FALSE(s.Open(dir.Str(), options_));
      EXPECT_EQ(log.Count("in memory"), 1) << log.Text();
      s.SetInt("Coins", 3);
      s.EndFrame();
      EXPECT_EQ(s.GetInt("Coins"), 3);
      // A capacity of -1 lifts the limit. It is done just before the closing brace, where the
      // store's destructor makes its last attempt to save.
      if (roomAtExit) vfs.capacity = -1;
    }
    if (roomAtExit) {
      EXPECT_EQ(log.Count("saved the 1 settings"), 1) << log.Text();
      Store again;
      ASSERT_TRUE(again.Open(dir.Str(), options_));
      EXPECT_EQ(again.GetInt("Coins"), 3);
    } else {
      EXPECT_EQ(log.Count("could not save 1 settings: \"Coins\""), 1) << log.Text();
    }
  }
}

// --- Damage in play -------------------------------------------------------------------------------

TEST_F(StoreTest, AFileDamagedInPlayIsRewrittenFromMemory) {
  enum class FoundBy { Close, Backup, SceneLoad };  // a backup and a scene load's go on playing after
  struct Case {
    const char* name;
    std::function<void(const fs::path& main)> damage;
    FoundBy foundBy;
    bool atCommit = false;  // a file that is not the one opened is noticed by the next commit
  };
  // Opened for reading and writing without truncation, so the bytes change in place while size and
  // inode stay the same. The store's open handle sees the damage itself.
  const auto garbage = [](const fs::path& main) {
    std::fstream f(main, std::ios::in | std::ios::out | std::ios::binary);
    const std::string bytes = RandomBytes(fs::file_size(main), 9);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  // On a POSIX system the store's open handle goes on working after the name is removed. Writes
  // through it succeed but would vanish at exit, so the store has to notice that the name no
  // longer leads to its file.
  const auto removed = [](const fs::path& main) { fs::remove(main); };
  // The name now leads to a sound database that is not the one the store has open, so a check of
  // either file's contents alone would find nothing wrong.
  const auto replaced = [](const fs::path& main) {
    fs::remove(main);
    Exec(main, "CREATE TABLE other(x)");
  };
  const std::vector<Case> cases = {
      {"overwritten, found at a backup", garbage, FoundBy::Backup},
      {"overwritten, found at close", garbage, FoundBy::Close},
      {"overwritten, found at a scene load", garbage, FoundBy::SceneLoad},
      {"removed, found at a backup", removed, FoundBy::Backup},
      {"removed, found at close", removed, FoundBy::Close},
      {"removed, found at a scene load", removed, FoundBy::SceneLoad, true},
      {"replaced, found at close", replaced, FoundBy::Close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path main = dir.Path() / "prefs.sqlite3";
    {
      // Closed once, so that the file itself holds the pages (not only its -wal).
      Store s;
      ASSERT_TRUE(s.Open(dir.Str()));
      for (int i = 0; i < 50; ++i) s.SetString("Filler" + std::to_string(i), std::string(200, 'f'));
    }
    eng::LogCapture log;
    {
      Store s;
      ASSERT_TRUE(s.Open(dir.Str()));
      s.SetInt("Coins", 1);
      s.Flush();
      c.damage(main);
      // Set after the damage, so these values can come only from the store's memory.
      s.SetInt("Coins", 2);
      s.SetString("Name", "after the damage");
      s.EndFrame();
      if (c.foundBy == FoundBy::Backup) s.Backup();
      if (c.foundBy == FoundBy::SceneLoad) {
        if (c.atCommit) {
          s.Flush();        // the commit finds the file gone...
          s.StartBackup();  // ...and the scene load, the writer idle, writes the fresh file at once
        } else {
          s.StartBackup();  // the writer finds the damage while the game goes on...
          s.Flush();
          EXPECT_EQ(log.Count("found damaged while the game ran"), 0) << log.Text();
          s.StartBackup();  // ...and the next scene load writes the fresh file
        }
      }
      if (c.foundBy != FoundBy::Close) {
        EXPECT_EQ(log.Count("found damaged while the game ran"), 1) << log.Text();
        s.SetInt("Coins", 3);  // saved to the fresh file
      }
    }
    EXPECT_EQ(log.Count("found damaged while the game ran"), 1) << log.Text();
    EXPECT_EQ(log.Count("fresh file"), 1) << log.Text();
    log.Clear();
    Store again;
    ASSERT_TRUE(again.Open(dir.Str()));
    EXPECT_EQ(log.Text(), "");
    // When the damage is found at close, the 3 was never set, so 2 is the last value. In the other
    // cases play went on and 3 must have reached the fresh file.
    EXPECT_EQ(again.GetInt("Coins"), c.foundBy == FoundBy::Close ? 2 : 3);
    EXPECT_EQ(again.GetString("Name"), "after the damage");
    EXPECT_EQ(again.GetString("Filler49"), std::string(200, 'f'));
  }
}

TEST_F(StoreDiskTest, ALockHeldPastExitKeepsTheChangesForTheNextStart) {
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str(), options_));
    s.SetInt("Coins", 1);
  }
  {
    // Another program holds the write lock from before the game starts to past its exit (while
    // the game runs, the file's lock is the game's).
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    eng::LogCapture log;
    Store s;
    EXPECT_FALSE(s.Open(dir_.Str(), options_));
    // The lock stops writing, not reading, so the store still starts from the saved value although
    // Open returns false.
    EXPECT_EQ(s.GetInt("Coins"), 1);
    s.SetInt("Coins", 2);
    s.SetString("BestScoreWorld1", "42302");
    // Deleting a key that does not exist is no change, so the log below must count 2 settings and
    // not 3.
    s.DeleteKey("Missing");
    s.Close();
    EXPECT_EQ(log.Count("could not save 2 settings: \"BestScoreWorld1\", \"Coins\""), 1) << log.Text();
    EXPECT_EQ(log.Count("prefs.pending.sqlite3 for the next start"), 1) << log.Text();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
  }
  eng::LogCapture log;
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str(), options_));
    EXPECT_EQ(log.Count("saved 2 settings left from the last session"), 1) << log.Text();
    EXPECT_EQ(s.GetInt("Coins"), 2);
    EXPECT_EQ(s.GetString("BestScoreWorld1"), "42302");
  }
  EXPECT_FALSE(fs::exists(dir_.Path() / "prefs.pending.sqlite3"));
  EXPECT_EQ(Query(File(), "SELECT value FROM prefs WHERE key='Coins'"), "2");
}

// --- A slow disk ----------------------------------------------------------------------------------

TEST_F(StoreDiskTest, FramesFasterThanTheDiskMergeTheirChangesPerKey) {
  // Three milliseconds per write make the commits slower than the loop, so frames pile up behind
  // the writer.
  FaultVfs::Get().writeDelayUs = 3000;
  size_t most = 0;
  {
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str(), options_));
    for (int frame = 1; frame <= 300; ++frame) {
      s.SetString("BestScoreWorld1", std::to_string(frame));
      s.SetString("LastScoreWorld1", std::to_string(frame));
      s.SetString("TotalPointsEarned", std::to_string(frame * 7));
      s.EndFrame();
      // Sampled after each hand-over to catch the peak. Three keys in the writer's batch and three
      // waiting make 6; without merging, 300 frames could queue up to 900 changes.
      most = std::max(most, s.QueuedChanges());
    }
  }
  EXPECT_LE(most, 6u) << "three keys, written each frame: one batch with the writer, one waiting";
  FaultVfs::Get().writeDelayUs = 0;
  Store s;
  ASSERT_TRUE(s.Open(dir_.Str(), options_));
  EXPECT_EQ(s.GetString("BestScoreWorld1"), "300");
  EXPECT_EQ(s.GetString("TotalPointsEarned"), "2100");
}

// --- Kill ----------------------------------------------------------------------------------------

/// The writer process and what it has acknowledged so far on its stdout.
class WriterProcess {
 public:
  // Starts the program with its standard output connected to a pipe that is read here. If the pipe
  // or the start fails, _pid stays or becomes -1, which Started reports.
  explicit WriterProcess(const std::string& dataDir) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // After the duplication the child keeps the write end as its standard output alone, and the
    // parent closes its own below. Were a write end left open here, the end of the stream would
    // never arrive and Kill would loop for ever.
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::string exe = ORV_STORE_WRITER;
    std::string dir = dataDir;
    // posix_spawn wants pointers to writable characters, hence the local string copies. The list
    // must end with a null pointer.
    char* argv[] = {exe.data(), dir.data(), nullptr};
    if (posix_spawn(&_pid, exe.c_str(), &actions, nullptr, argv, environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    _fd = fds[0];
  }
  ~WriterProcess() {
    // Kill sets _pid to -1, so a process already killed and reaped is not signalled again; its
    // number could by then belong to another process.
    if (_pid > 0) Kill();
    if (_fd >= 0) ::close(_fd);
  }
  // A copy would signal the same process and close the same descriptor a second time.
  WriterProcess(const WriterProcess&) = delete;
  WriterProcess& operator=(const WriterProcess&) = delete;

  bool Started() const { return _pid > 0 && _fd >= 0; }
  int LastAck() const { return _lastAck; }
  // True once the pipe has ended or failed, which also stops the test from waiting for a writer
  // that died by itself.
  bool Exited() const { return _eof; }

  /// Reads whatever arrives within `timeout`.
  void Pump(std::chrono::milliseconds timeout) {
    if (_eof) return;
    pollfd p{_fd, POLLIN, 0};
    // A timeout and a failed poll both return with nothing changed; the caller decides whether to
    // go on waiting.
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return;
    char buf[4096];
    ssize_t n = ::read(_fd, buf, sizeof buf);
    if (n <= 0) {
      _eof = true;
      return;
    }
    _partial.append(buf, static_cast<size_t>(n));
    // Only complete lines count. If "12\n13\n1" has arrived, _lastAck becomes 13 and the "1" stays
    // in _partial until the rest of its line is read.
    for (size_t nl; (nl = _partial.find('\n')) != std::string::npos; _partial.erase(0, nl + 1))
      _lastAck = std::stoi(_partial.substr(0, nl));
  }

  /// SIGKILL, reap, then read the lines it printed before dying.
  void Kill() {
    ::kill(_pid, SIGKILL);
    // Waiting for the process removes its zombie entry and makes sure that it is gone, with its
    // locks released, before the test opens the folder.
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
    while (!_eof) Pump(std::chrono::milliseconds(1000));
  }

 private:
  pid_t _pid = -1;
  int _fd = -1;
  int _lastAck = 0;
  bool _eof = false;
  // Bytes after the last newline, kept from one Pump to the next because a read can end in the
  // middle of a line.
  std::string _partial;
};

TEST_F(StoreTest, KillAtAnyMomentKeepsEveryAcknowledgedFrame) {
  const fs::path backup = dir_.Path() / "prefs.backup.sqlite3";
  // All runs share one folder, and the counter is expected to go on from run to run. A new writer
  // has shown progress only when it acknowledges a number above the last one found in the file.
  int previous = 0;
  for (int delayMs : {0, 7, 25, 60, 110}) {
    SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms after the first acknowledged frame");
    WriterProcess writer(dir_.Str());
    ASSERT_TRUE(writer.Started());
    const auto startDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Leaves the loop at the first new acknowledgement, at the writer's exit or at the deadline.
    // The ASSERT below tells success from the other two.
    while (writer.LastAck() <= previous && !writer.Exited() && std::chrono::steady_clock::now() < startDeadline)
      writer.Pump(std::chrono::milliseconds(5));
    ASSERT_GT(writer.LastAck(), previous) << "the writer acknowledged no frame";
    const auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    while (std::chrono::steady_clock::now() < killAt) writer.Pump(std::chrono::milliseconds(1));
    writer.Kill();
    // Read after Kill, which empties the pipe, so frames acknowledged just before death count as
    // well. Reading it earlier would make the bounds below wrong.
    const int acked = writer.LastAck();

    eng::LogCapture log;
    Store s;
    ASSERT_TRUE(s.Open(dir_.Str()));
    EXPECT_EQ(log.Count("damaged"), 0) << log.Text();
    EXPECT_EQ(log.Count("[store] error:"), 0) << log.Text();
    // The default of -1 is below any acknowledged frame, so a lost key fails the next check.
    const int counter = s.GetInt("Counter", -1);
    // Every acknowledged frame is kept; at most the one in flight got further.
    EXPECT_GE(counter, acked);
    EXPECT_LE(counter, acked + 1);
    // A frame is committed whole or not at all.
    EXPECT_EQ(s.GetString("Text"), eng::FormatNumber(counter));
    EXPECT_EQ(s.GetFloat("Half"), static_cast<float>(counter) * 0.5f);
    EXPECT_EQ(Query(File(), "PRAGMA integrity_check"), "ok");
    // The kill may have come before the first backup or in the middle of one. A backup that exists
    // must be whole in either case.
    if (fs::exists(backup)) {
      EXPECT_EQ(Query(backup, "PRAGMA integrity_check"), "ok");
    }
    // Taken from the file and not from acked, since the frame in flight may have been committed
    // without being acknowledged.
    previous = counter;
  }
  EXPECT_TRUE(fs::exists(backup)) << "no run lasted long enough to take a backup";
}

}  // namespace
