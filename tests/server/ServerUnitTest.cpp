// The service's pieces on their own: the per-key merge of saves, display names, the daily climb,
// base64, the check of a record before it is played, the command line, and the store's boards and
// link codes on a real SQLite file (and on PostgreSQL when ORVANTA_TEST_POSTGRES names one).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "ServerProcess.h"
#include "platform/core/Random.h"
#include "platform/replay/RunRecord.h"
#include "server/Crypto.h"
#include "server/DailyClimb.h"
#include "server/Database.h"
#include "server/DisplayName.h"
#include "server/Migrations.h"
#include "server/RateLimiter.h"
#include "server/SaveMerge.h"
#include "server/ServerOptions.h"
#include "server/ServiceStore.h"
#include "server/StartState.h"
#include "server/Verifier.h"

using namespace orv::server;

namespace {

// The merge works key by key, so each entry stands for a different rule: a best or counter takes
// the higher of the two copies, an owned skin stays owned even where the device says 0, and the
// last score comes from the device.
TEST(SaveMerge, NeitherDeviceLosesABestACounterOrAPurchase) {
  const Settings server = {{"BestScoreWorld1", std::string("500")}, {"GreenPlatformJumps", std::string("40")},
                           {"PlayerAngelSkin", 1},                   {"Crystal", 100},
                           {"World2PortalJumps", 1},                 {"LastScoreWorld1", std::string("120")}};
  // The second device played from an older copy: a lower best, a higher counter, crystals earned
  // (base 60, now 90: +30), the portal counter still as text, a newer last score.
  const Settings device = {{"BestScoreWorld1", std::string("300")}, {"GreenPlatformJumps", std::string("70")},
                           {"PlayerAngelSkin", 0},                   {"Crystal", 90},
                           {"World2PortalJumps", std::string("3")}, {"LastScoreWorld1", std::string("80")},
                           {"BestScoreWorld2", std::string("900")}};
  // The third argument is the crystal count the device started from, and only the change since
  // then is added to the server's count: 100 + (90 - 60) = 130. Taking either copy whole would
  // lose what the other earned.
  const MergeOutcome m = MergeSave(server, device, 60);
  // An ASSERT, because the lines below read keys that a refused save need not hold.
  ASSERT_EQ(m.error, "");
  // std::get throws when the variant holds the other type, so these lines check the stored type as
  // well as the value: bests and counters are text, flags and crystals are int.
  EXPECT_EQ(std::get<std::string>(m.merged.at("BestScoreWorld1")), "500");
  EXPECT_EQ(std::get<std::string>(m.merged.at("GreenPlatformJumps")), "70");
  EXPECT_EQ(std::get<int>(m.merged.at("PlayerAngelSkin")), 1);
  EXPECT_EQ(std::get<int>(m.merged.at("Crystal")), 130);
  // The device sent this as the text "3", yet the result is the int 1: the merge has to turn the
  // old form into a flag, not pick the larger value.
  EXPECT_EQ(std::get<int>(m.merged.at("World2PortalJumps")), 1);
  EXPECT_EQ(std::get<std::string>(m.merged.at("LastScoreWorld1")), "80");
  EXPECT_EQ(std::get<std::string>(m.merged.at("BestScoreWorld2")), "900");
}

TEST(SaveMerge, CrystalsSpentElsewhereNeverGoBelowZero) {
  // 10 + (0 - 250) would be -240, so the result is held at 0. In the next line there is no server
  // copy and the base is 0, so the device's 40 comes through whole.
  EXPECT_EQ(std::get<int>(MergeSave({{"Crystal", 10}}, {{"Crystal", 0}}, 250).merged.at("Crystal")), 0);
  EXPECT_EQ(std::get<int>(MergeSave({}, {{"Crystal", 40}}, 0).merged.at("Crystal")), 40);
}

TEST(SaveMerge, RefusesWhatIsNoSaveOfTheGame) {
  struct Case {
    const char* key;
    StoredValue value;
  };
  const Case cases[] = {
      {"LifeShield", 1},              // the device's, not progress
      {"LangId", 2},                  // the device's
      {"Unknown", 1},                 // no key of the game
      {"BestScoreWorld9", std::string("1")},  // no such world
      {"BestScoreWorld1", 5},         // a best is decimal text
      {"BestScoreWorld1", std::string("1e400")},
      {"AchievementEnemyJumps", 2},   // a flag is 0 or 1
      {"Crystal", -5},
      {"PlayerSkin", std::string("PlayerRobotSkin")},
      {"TutorialCount01", 1},
  };
  // Each case is a save of one key merged into an empty one, so an error can only come from that
  // key or its value.
  for (const Case& c : cases) EXPECT_NE(MergeSave({}, {{c.key, c.value}}, 0).error, "") << c.key;
}

TEST(DisplayName, AcceptsLettersOfAnyScriptAndRefusesInvisibleOnes) {
  struct Case {
    const char* name;
    const char* expected;  // "" when refused
  };
  // The text is UTF-8 bytes. Outer spaces are trimmed, but a double space inside is refused, not
  // shortened. A hex escape in a C++ literal runs on over every hex digit after it, so a letter
  // from a to f straight after one would be swallowed; here the w of "width" and the m of "mark"
  // end it.
  const Case cases[] = {
      {"Brave Comet 42", "Brave Comet 42"},
      {"  Ana  ", "Ana"},
      {"Жук-прыгун", "Жук-прыгун"},
      {"星の旅人", "星の旅人"},
      {"O'Neil!", "O'Neil!"},
      {"", ""},
      {"   ", ""},
      {"two  spaces", ""},
      {"tab\there", ""},
      {"zero\xE2\x80\x8Bwidth", ""},    // U+200B
      {"rtl\xE2\x80\xAEmark", ""},      // U+202E
      {"emoji\xF0\x9F\x98\x80", ""},    // U+1F600
      {"<script>", ""},
      {"\xC0\xAF", ""},                 // an overlong form
      {"abcdefghijklmnopqrstuvwxy", ""},  // 25 code points
  };
  for (const Case& c : cases) EXPECT_EQ(CheckedDisplayName(c.name), c.expected) << c.name;
  // Generated names must pass the same check as typed ones. The values include both ends of the
  // 32-bit range, where picking words or digits from the number is most likely to slip.
  for (uint32_t r : {0u, 1u, 0xFFFFFFFFu, 123456789u}) EXPECT_NE(CheckedDisplayName(GeneratedDisplayName(r)), "");
}

TEST(DailyClimb, FollowsTheWrittenRule) {
  const DailyClimb c = DailyFor("2027-01-04");
  // Seed and world are written out as literals, so a change to how they are derived from the date
  // fails here even when the new rule agrees with itself.
  EXPECT_EQ(c.seed, 7435040985656271ull);
  EXPECT_EQ(c.world, "World7");
  EXPECT_NE(DailyFor("2027-01-05").seed, c.seed);
  // A day is 86400 seconds: offset 86399 is its last second and 86400 already belongs to the next
  // day.
  EXPECT_EQ(DayOf(StartOfDay("2027-01-04") + 86399), "2027-01-04");
  EXPECT_EQ(DayOf(StartOfDay("2027-01-04") + 86400), "2027-01-05");
  // The first has the right shape but names a day that doesn't exist, so checking digits and
  // dashes alone is not enough.
  for (const char* bad : {"2027-02-30", "2027-1-04", "27-01-04x", "2027/01/04", ""}) EXPECT_FALSE(IsDay(bad)) << bad;
}

TEST(Crypto, Base64RoundTripsAndRefusesWhatIsNot) {
  // Lengths 0 to 3 cover each padding form: one byte ends in two '=', two bytes in one, three in
  // none. The last string is built with its length because it begins with a zero byte, where a
  // plain C string would end.
  for (std::string s : {std::string(""), std::string("a"), std::string("ab"), std::string("abc"), std::string("\0\xff\x10", 3)})
    EXPECT_EQ(FromBase64(Base64(s), 100), s);
  // In order: a length that is no multiple of four, padding before a letter, too much padding, a
  // line break inside, and characters outside the alphabet.
  for (const char* bad : {"abc", "ab=c", "a===", "ab\ncd==", "@@@@"}) EXPECT_FALSE(FromBase64(bad, 100)) << bad;
  // One byte more than the limit of 100 given as the second argument.
  EXPECT_FALSE(FromBase64(Base64(std::string(101, 'x')), 100));
  EXPECT_TRUE(SameSecret("abc", "abc"));
  EXPECT_FALSE(SameSecret("abc", "abd"));
  // A secret that merely begins with the other one must not match, so the length counts too.
  EXPECT_FALSE(SameSecret("abc", "abcd"));
}

TEST(RateLimiter, EmptiesAfterItsBurstAndRefills) {
  // One token a second, with room for three. Take answers 0 when it grants and at least 1 when it
  // refuses.
  RateLimiter r(1, 3);
  for (int i = 0; i < 3; i++) EXPECT_EQ(r.Take("a", 100), 0);
  EXPECT_GE(r.Take("a", 100), 1);
  EXPECT_EQ(r.Take("b", 100), 0);  // another key has its own bucket
  // 1.01 seconds after the bucket ran dry it holds one token again. This also shows that the
  // refused call cost nothing: had it put the bucket in debt, this one would be refused too.
  EXPECT_EQ(r.Take("a", 101.01), 0);
}

TEST(ServerOptions, ServesPlainHttpOnlyOnLoopbackUnlessTold) {
  std::string error;
  EXPECT_TRUE(ParseServerOptions({"--listen", "127.0.0.1:9000", "--db", "sqlite:x"}, error));
  EXPECT_TRUE(ParseServerOptions({"--listen", "[::1]:9000", "--db", "sqlite:x"}, error));
  // The same address passes with --allow-plain-remote, or with a certificate and key, as the next
  // two calls show.
  EXPECT_FALSE(ParseServerOptions({"--listen", "0.0.0.0:9000", "--db", "sqlite:x"}, error));
  EXPECT_TRUE(ParseServerOptions({"--listen", "0.0.0.0:9000", "--db", "sqlite:x", "--allow-plain-remote"}, error));
  EXPECT_TRUE(
      ParseServerOptions({"--listen", "0.0.0.0:9000", "--db", "sqlite:x", "--tls-cert", "c", "--tls-key", "k"}, error));
  // Ports end at 65535. The two calls after this one leave out the database and pass an unknown
  // flag.
  EXPECT_FALSE(ParseServerOptions({"--listen", "127.0.0.1:99999", "--db", "sqlite:x"}, error));
  EXPECT_FALSE(ParseServerOptions({"--listen", "127.0.0.1:9000"}, error));
  EXPECT_FALSE(ParseServerOptions({"--db", "sqlite:x", "--bogus"}, error));
}

// A record as the game would write it for `world`, from `settings`.
eng::RunRecord SmallRecord(const std::string& world, double score) {
  eng::RunRecord r;
  r.start.build = ORVANTA_VERSION;
  r.start.scene = world;
  r.start.screenWidth = 540;
  r.start.screenHeight = 960;
  // The order matters: the cases in CheckBeforePlaying change LifeShield as settings[0] and
  // BestScoreWorld1 as settings[1].
  r.start.settings = {{"LifeShield", 0}, {"BestScoreWorld1", std::string("100")}, {"Crystal", 12}};
  // The case with the random source stuck at zero clears just this word, so no other word should
  // be set here.
  r.start.random[0] = 7;
  eng::RecordedFrame frame;
  frame.step = 1.0 / 60;
  r.frames.resize(10, frame);
  r.end = eng::RecordEnd{score};
  return r;
}

TEST(CheckBeforePlaying, NamesWhatIsWrongWithARecord) {
  RunInfo claim;
  claim.world = "World1";
  claim.score = 250;
  // The untouched pair must pass first; otherwise a case below could be refused for something it
  // did not change.
  EXPECT_EQ(CheckBeforePlaying(SmallRecord("World1", 250), claim, ORVANTA_VERSION), std::nullopt);
  struct Case {
    const char* what;
    std::function<void(eng::RunRecord&, RunInfo&)> tamper;
    const char* reason;
  };
  // Where a case is about one rule, the rest is kept consistent: "the menu" changes scene and
  // claim together, so that the refusal is for the world itself and not for a mismatch between the
  // two.
  const Case cases[] = {
      {"another build", [](eng::RunRecord& r, RunInfo&) { r.start.build = "0.0.1"; }, "build"},
      {"another world", [](eng::RunRecord&, RunInfo& c) { c.world = "World2"; }, "world"},
      {"the menu", [](eng::RunRecord& r, RunInfo& c) { r.start.scene = c.world = "MainMenu"; }, "world"},
      {"no end", [](eng::RunRecord& r, RunInfo&) { r.end.reset(); }, "cut"},
      {"a torn tail", [](eng::RunRecord& r, RunInfo&) { r.cutShort = true; }, "cut"},
      {"a thousand life shields", [](eng::RunRecord& r, RunInfo&) { r.start.settings[0].value = 1000; }, "start-state"},
      {"an unknown setting", [](eng::RunRecord& r, RunInfo&) { r.start.settings.push_back({"Cheat", 1}); },
       "start-state"},
      {"a best that is no number", [](eng::RunRecord& r, RunInfo&) { r.start.settings[1].value = std::string("x"); },
       "start-state"},
      {"a random source stuck at zero", [](eng::RunRecord& r, RunInfo&) { r.start.random[0] = 0; }, "start-state"},
      {"a clock running fast", [](eng::RunRecord& r, RunInfo&) { r.start.timeScale = 4; }, "start-state"},
      {"a claim above its end", [](eng::RunRecord&, RunInfo& c) { c.score = 251; }, "score"},
      {"not the day's seed",
       [](eng::RunRecord& r, RunInfo& c) {
         // World7 is that day's world, and record and claim both name it, which leaves the random
         // state of 7 as the only thing that does not fit the day.
         c.daily = "2027-01-04";
         r.start.scene = c.world = "World7";
       },
       "daily"},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case, so that no change carries over into the next.
    eng::RunRecord r = SmallRecord("World1", 250);
    RunInfo k = claim;
    c.tamper(r, k);
    EXPECT_EQ(CheckBeforePlaying(r, k, ORVANTA_VERSION), std::optional<std::string>(c.reason)) << c.what;
  }
  // The day's own seed and world pass.
  eng::RunRecord daily = SmallRecord("World7", 250);
  eng::Random random;
  random.InitState(DailyFor("2027-01-04").seed);
  // The state is copied straight after seeding. A single number drawn in between would move it on,
  // and the record would no longer start from the day's seed.
  random.GetState(daily.start.random);
  RunInfo k = claim;
  k.world = "World7";
  k.daily = "2027-01-04";
  EXPECT_EQ(CheckBeforePlaying(daily, k, ORVANTA_VERSION), std::nullopt);
}

// The store on each engine the machine has: SQLite always, PostgreSQL when given.
class StoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string url = GetParam();
    if (url == "postgres") {
      // GTEST_SKIP returns from SetUp and the test body is not run, so _db and _store may stay
      // null.
      if (_pg.url.empty()) GTEST_SKIP() << "ORVANTA_TEST_POSTGRES names no PostgreSQL server";
      url = _pg.url;
    } else {
      // The / binds before the +, so the path is joined first and the prefix put in front of it.
      url = "sqlite:" + _dir / "service.sqlite3";
    }
    _db = Database::Open(url);
    // The tables have to exist before a test uses the store.
    Migrate(*_db);
    _store = std::make_unique<ServiceStore>(*_db);
  }
  // Submits a run and marks it verified at once, which is what puts it on the boards. The id is a
  // hash of player, world, score and time, so a second call with the same four would be a
  // duplicate and fail the check on SubmitRun.
  std::string VerifiedRun(const Player& p, const std::string& world, double score, int64_t at) {
    RunInfo run;
    run.id = Hex(Sha256(p.id + world + std::to_string(score) + std::to_string(at)));
    run.player = p.id;
    run.world = world;
    run.score = score;
    run.submitted = at;
    RunInfo stored;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which doesn't compile in a
    // function that returns a string.
    EXPECT_TRUE(_store->SubmitRun(run, "AAAA", stored));
    _store->Verified(run.id, at);
    return run.id;
  }
  // Members are destroyed in reverse order: the store before the database it refers to, and the
  // database before the server or the folder that holds its file. Keep this order when adding
  // members.
  orvtest::TempFolder _dir;
  orvtest::PostgresDatabase _pg;
  std::unique_ptr<Database> _db;
  std::unique_ptr<ServiceStore> _store;
};

TEST_P(StoreTest, BoardsOrderByScoreThenTimeAndCountEachPlayersBestOnce) {
  // 100 seconds into the day, so that the runs below all fall on 2027-01-04, as the day's board at
  // the end needs.
  const int64_t t0 = StartOfDay("2027-01-04") + 100;
  const Player a = _store->CreatePlayer("A", t0).player;
  const Player b = _store->CreatePlayer("B", t0).player;
  const Player c = _store->CreatePlayer("C", t0).player;
  VerifiedRun(a, "World1", 300, t0 + 5);
  VerifiedRun(b, "World1", 500, t0 + 6);
  VerifiedRun(c, "World1", 300, t0 + 2);   // a tie with A, reached first
  VerifiedRun(a, "World1", 200, t0 + 9);   // not A's best: changes nothing
  VerifiedRun(a, "World2", 900, t0 + 9);   // another world's board
  const Board board = _store->ReadBoard(ServiceStore::AllTimeBoard("World1"), 100, a.id);
  ASSERT_EQ(board.entries.size(), 3u);
  // Four verified runs on World1, but three players.
  EXPECT_EQ(board.total, 3);
  EXPECT_EQ(board.entries[0].name, "B");
  EXPECT_EQ(board.entries[1].name, "C");
  EXPECT_EQ(board.entries[2].name, "A");
  EXPECT_EQ(board.entries[2].rank, 3);
  ASSERT_TRUE(board.me && board.me->rank);
  EXPECT_EQ(*board.me->rank, 3);
  // A pending or rejected run is on no board.
  RunInfo pending{"p" + std::string(63, '0'), c.id, "World1", "", "", 10000, "", t0};
  RunInfo stored;
  // Submitted but never verified. Its score of 10000 would lead the board if it counted.
  _store->SubmitRun(pending, "AAAA", stored);
  EXPECT_EQ(_store->ReadBoard(ServiceStore::AllTimeBoard("World1"), 1, "").entries[0].name, "B");
  // The day's board holds the day's runs.
  EXPECT_EQ(_store->ReadBoard(ServiceStore::DayBoard("World1", "2027-01-04"), 100, "").total, 3);
  EXPECT_EQ(_store->ReadBoard(ServiceStore::DayBoard("World1", "2027-01-05"), 100, "").total, 0);
}

TEST_P(StoreTest, BeyondTheTopTenThousandAPlayerGetsAPercentile) {
  const int64_t t0 = 1799000000;
  const int others = 30000;
  _db->Transact(
      [&](Transaction& t) {
        // The rows go straight into the tables, past the store, so the board's size has to be
        // written by hand below. The scores run from 1000 to 30999, one apart.
        for (int i = 0; i < others; i++) {
          const std::string id = Hex(Sha256("p" + std::to_string(i))).substr(0, 32);
          t.Run("INSERT INTO players (id, name, created) VALUES ($1, 'x', 0)", {id});
          t.Run("INSERT INTO bests (board, player, score, at, run) VALUES ('all:World1', $1, $2, 0, 'r')",
                {id, 1000.0 + i});
        }
        t.Run("INSERT INTO board_sizes (board, total) VALUES ('all:World1', $1)", {int64_t{others}});
      },
      true);
  struct Case {
    const char* who;
    double score;
    std::optional<int64_t> rank;
    double percentileFrom, percentileTo;
  };
  // The half points avoid ties, so a rank is one more than the number of scores above. 21000.5 has
  // 21001 to 30999 above it, 9999 scores, hence rank 10000. 20999.5 has 10000 above it, which is
  // rank 10001 and past the exact ranks: 10001 of 30001 is about 33.3 percent. 16000.5 has 14999
  // above it, about 50 percent.
  const Case cases[] = {
      {"near the top", 1000.0 + others - 50.5, 51, 0, 0},           // counted exactly
      {"just inside", 1000.0 + others - 9999.5, 10000, 0, 0},       // the last exact rank
      {"just beyond", 1000.0 + others - 10000.5, std::nullopt, 33.3, 33.5},   // counted, then the spread
      {"in the middle", 1000.0 + others / 2 + 0.5, std::nullopt, 49.5, 50.5},  // by the spread alone
      {"at the bottom", 10, std::nullopt, 100, 100},
  };
  for (const Case& c : cases) {
    const Player p = _store->CreatePlayer(c.who, t0).player;
    VerifiedRun(p, "World1", c.score, t0);
    // The previous round deleted its row directly in the table, so what the store remembers of the
    // board must go before it is read.
    _store->ForgetBoards();
    // Only ten entries are asked for, so the player's own standing has to come through `me`.
    const Board b = _store->ReadBoard(ServiceStore::AllTimeBoard("World1"), 10, p.id);
    ASSERT_TRUE(b.me) << c.who;
    EXPECT_EQ(b.me->rank, c.rank) << c.who;
    if (!c.rank) {
      ASSERT_TRUE(b.me->percentile) << c.who;
      EXPECT_GE(*b.me->percentile, c.percentileFrom) << c.who;
      EXPECT_LE(*b.me->percentile, c.percentileTo) << c.who;
    }
    // Each one is taken off again, so that the next sees the board as it was.
    _db->Transact([&](Transaction& t) { t.Run("DELETE FROM bests WHERE player = $1", {p.id}); }, true);
  }
}

TEST_P(StoreTest, ALinkCodeWorksOnceAndOnlyForTenMinutes) {
  const int64_t t0 = 1799000000;
  const Player p = _store->CreatePlayer("P", t0).player;
  NewPlayer linked;
  const std::string code = _store->MakeLinkCode(p.id, t0);
  EXPECT_EQ(_store->UseLinkCode(code, t0 + 60, linked), LinkOutcome::Linked);
  EXPECT_EQ(linked.player.id, p.id);
  ASSERT_TRUE(_store->Authenticate(linked.token));
  // A used code answers Expired, the same as one that ran out; Unknown is for a code that was
  // never made.
  EXPECT_EQ(_store->UseLinkCode(code, t0 + 61, linked), LinkOutcome::Expired);
  const std::string late = _store->MakeLinkCode(p.id, t0);
  EXPECT_EQ(_store->UseLinkCode(late, t0 + ServiceStore::kLinkCodeSeconds + 1, linked), LinkOutcome::Expired);
  EXPECT_EQ(_store->UseLinkCode("ZZZZZZZZ", t0, linked), LinkOutcome::Unknown);
}

TEST_P(StoreTest, ATokenProvenOnceStillLetsNoOtherSecretInForItsPlayer) {
  const int64_t t0 = 1799000000;
  const NewPlayer first = _store->CreatePlayer("P", t0);
  NewPlayer second;
  ASSERT_EQ(_store->UseLinkCode(_store->MakeLinkCode(first.player.id, t0), t0, second), LinkOutcome::Linked);
  // The player's id with a secret of the right shape that was never given out.
  std::string forged = first.token;
  // Swaps the last character for a different one whatever it was, so the length and form stay
  // those of a real token.
  forged.back() = forged.back() == 'A' ? 'B' : 'A';
  for (int round = 0; round < 2; round++) {  // the second round answers from what the first proved
    // Coming back to the first token after the second shows that remembering one for a player does
    // not push out the other.
    for (const std::string& token : {first.token, second.token, first.token})
      EXPECT_EQ(_store->PlayerOfToken(token), first.player.id) << round;
    EXPECT_EQ(_store->PlayerOfToken(forged), std::nullopt) << round;
    // The player's id alone, with no secret behind it.
    EXPECT_EQ(_store->PlayerOfToken("orv1." + first.player.id), std::nullopt) << round;
  }
}

TEST_P(StoreTest, AJobClaimedByAVerifierThatDiedIsClaimedAgainAfterItsLease) {
  const Player p = _store->CreatePlayer("P", 100).player;
  RunInfo run{std::string(64, 'a'), p.id, "World1", "", "", 5, "", 100};
  RunInfo stored;
  ASSERT_TRUE(_store->SubmitRun(run, "AAAA", stored));
  EXPECT_FALSE(_store->SubmitRun(run, "AAAA", stored));  // stored once
  // Claimed at 200 for 300 seconds, so v1 holds the job until 500. v2 is turned away at 250 and
  // gets it at 501, as the second try.
  ASSERT_TRUE(_store->ClaimJob("v1", 200, 300));
  EXPECT_FALSE(_store->ClaimJob("v2", 250, 300));        // v1 holds it
  const std::optional<Job> again = _store->ClaimJob("v2", 501, 300);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->tries, 2);
  // With the tries at the limit the run is rejected instead of queued again, so the queue ends up
  // empty.
  _store->RetryOrReject(run.id, ServiceStore::kMaxTries, "crashed");
  EXPECT_EQ(_store->FindRun(run.id)->status, "rejected");
  EXPECT_EQ(_store->QueueDepth(), 0);
}

// SetUp reads these names through GetParam; anything other than "postgres" takes the SQLite
// branch.
INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values("sqlite", "postgres"));

}  // namespace

namespace {

// The child a verification runs in is held to its limits: whatever the record makes the game do,
// the verifier gets an answer or a failure, in bounded time.
TEST(PlayInChild, HoldsTheChildToItsLimits) {
  orvtest::TempFolder dir;
  struct Case {
    const char* what;
    const char* script;  // stands in for the server's child
    bool answered;
    const char* failure;
    int wallSeconds = 60;  // the CPU limit (1 s) comes first, however busy the machine
  };
  // The hang uses no CPU, so only the 2-second wall limit can end it; exec makes sleep the child
  // itself, with no shell left in between. The zeros contain no line break, so tail must hold 400
  // MB as one line against a limit of 200, and its failure becomes exit code 9.
  const Case cases[] = {
      {"an answer", "echo '{\"score\":42,\"ended\":true,\"frames\":9}'", true, ""},
      {"a hang", "exec sleep 30", false, "timed out", 2},
      {"a busy loop", "while :; do :; done", false, "killed by signal"},
      {"eating memory", "head -c 400000000 /dev/zero | tail -n 1 > /dev/null || exit 9", false, "exited with 9"},
      {"a crash", "kill -SEGV $$", false, "killed by signal 11"},
      {"garbage", "echo '{\"score\":\"lots\"}'", false, "no answer"},
  };
  for (const Case& c : cases) {
    // Without a cap on address space tail would succeed and the script would end normally, so the
    // expected failure could not occur.
    if (!kLimitsAddressSpace && std::string(c.what) == "eating memory") continue;
    const std::string script = dir / "child.sh";
    {
      // The inner block closes the file before it is run: until then the text may not be fully
      // written, and Linux can refuse to execute a file that is open for writing.
      std::ofstream f(script);
      f << "#!/bin/sh\n" << c.script << "\n";
    }
    // A file made by ofstream has no execute permission.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    VerifierOptions o;
    o.executable = script;
    o.workDir = dir.path.string();
    o.cpuSeconds = 1;
    o.wallSeconds = c.wallSeconds;
    o.memoryMegabytes = 200;
    const auto t0 = std::chrono::steady_clock::now();
    const ChildOutcome out = PlayInChild(dir / "none.orvrec", o);
    // Two seconds of slack over the wall limit for starting and ending the child, on a clock that
    // adjusting the system time does not move.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(c.wallSeconds + 2)) << c.what;
    EXPECT_EQ(out.answered, c.answered) << c.what << ": " << out.failure;
    // An empty expected text is found in any string, so the answered case asks nothing of the
    // failure message.
    EXPECT_NE(out.failure.find(c.failure), std::string::npos) << c.what << ": " << out.failure;
    if (c.answered) {
      EXPECT_EQ(out.score, 42);
    }
  }
}

}  // namespace
