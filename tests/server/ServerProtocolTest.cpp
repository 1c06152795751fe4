// The protocol of docs/protocol.md against a real orvanta-server on 127.0.0.1, on SQLite and on
// PostgreSQL (when ORVANTA_TEST_POSTGRES names a server): sign-in, achievements, saves merged from
// two devices, link codes, a bot's run verified and tampered ones rejected with their reasons,
// tokens, rate limits, TLS, a stop on SIGTERM, and a kill -9 under load.
#include <gtest/gtest.h>
#include <sched.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/replay/RunRecord.h"
#include "server/Crypto.h"
#include "server/DailyClimb.h"
#include "server/Database.h"
#include <ctime>
#include "ServerProcess.h"
#include "TcpProxy.h"
#include "common/LoopbackSocket.h"

using json = nlohmann::json;
using orv::server::Base64;

namespace {

// Rebuilds the bytes of a record from its parsed form, so that a test can alter a copy and send
// it. The order is that of the format: the start, the blocks of frames, the end. Without
// `withEnd`, or when `r.end` is empty, the bytes simply stop after the last frame.
std::string Encode(const eng::RunRecord& r, bool withEnd = true) {
  std::string out = eng::RunRecordEncoder::Begin(r.start);
  eng::RunRecordEncoder enc;
  for (const eng::RecordedFrame& f : r.frames) {
    // Each frame points at its own slice of the shared `r.events`. Frames may therefore be dropped
    // from the tail without touching `events`: the slices of the dropped frames are just never
    // written.
    enc.Add(f, r.events.data() + f.firstEvent, f.eventCount);
    if (enc.BlockFull()) out += enc.TakeBlock();
  }
  // The frames since the last full block are still in the encoder; without this they would be
  // lost, and they have to come before the end.
  out += enc.TakeBlock();
  if (withEnd && r.end) out += eng::RunRecordEncoder::End(*r.end);
  return out;
}

// A bot's run of World1 that reaches the world's portal, recorded by the game: made once.
struct BotRun {
  std::string bytes;
  eng::RunRecord record;
};
// A static local, so the game runs on the first call and later callers in this process share the
// result. It is const for that reason: a test that tampers with the record works on a copy.
const BotRun& TheBotRun() {
  static BotRun run = [] {
    orvtest::TempFolder dir;
    BotRun r;
    const int status = orvtest::RunQuietly({ORV_GAME_EXE, "--headless", "--autoplay", "--seed", "1", "--scene",
                                            "World1", "--frames", "14000", "--data-dir", dir.path.string()});
    // EXPECT and not ASSERT: the lambda returns a value, and ASSERT needs a function returning
    // void. A failed game run is reported, and the code goes on to read what there is.
    EXPECT_EQ(status, 0);
    std::ifstream f(dir / "replays/World1.latest.orvrec", std::ios::binary);
    // The whole file is read into memory here because `dir` removes the folder as the lambda ends.
    // A file that could not be opened gives empty bytes, which the parse below then judges.
    r.bytes.assign(std::istreambuf_iterator<char>(f), {});
    eng::RecordReadResult read = eng::ParseRunRecord(r.bytes);
    EXPECT_EQ(read.error, eng::RecordError::None) << read.message;
    r.record = read.record;
    return r;
  }();
  return run;
}

// Today's daily climb, played by the bot as the game plays it: seeded with the day's seed right
// before its world loads (--seed SEED --scene WORLD). The run ends in the pause panel's way back to
// the menu, pressed as soon as it shows, so that it ends whatever the day's world and seed.
struct DailyRun {
  orv::server::DailyClimb climb;
  std::string bytes;
  double score = 0;
};
// Like TheBotRun, played once per process. The day is fixed on the first call and kept in `climb`,
// so callers submit the run under that day instead of working it out again.
const DailyRun& TodaysClimb() {
  static DailyRun run = [] {
    DailyRun r;
    r.climb = orv::server::DailyFor(orv::server::DayOf(static_cast<int64_t>(std::time(nullptr))));
    orvtest::TempFolder dir;
    EXPECT_EQ(orvtest::RunQuietly({ORV_GAME_EXE, "--headless", "--autoplay", "--seed", std::to_string(r.climb.seed),
                                   "--scene", r.climb.world, "--frames", "900", "--press", "PauseButton", "--press",
                                   "PauseMenuButton", "--data-dir", dir.path.string()}),
              0);
    std::ifstream f(dir / ("replays/" + r.climb.world + ".latest.orvrec"), std::ios::binary);
    r.bytes.assign(std::istreambuf_iterator<char>(f), {});
    eng::RecordReadResult read = eng::ParseRunRecord(r.bytes);
    EXPECT_EQ(read.error, eng::RecordError::None) << read.message;
    // A record without an end leaves the score at 0.
    if (read.record.end) r.score = read.record.end->score;
    return r;
  }();
  return run;
}

// A blocking JSON client for one server. Call does the HTTP work and the other methods build on
// it. The load test gives each of its threads a Service of its own.
class Service {
 public:
  explicit Service(int port) : _cli("127.0.0.1", port) { _cli.set_read_timeout(30, 0); }
  struct Answer {
    int status = 0;
    json body;
    std::string raw;
    std::string retryAfter;
  };
  // `body` wins over `rawBody`; the latter is there to send text that is not valid JSON. A GET
  // sends neither, and an empty token sends no Authorization header.
  Answer Call(const std::string& method, const std::string& path, const std::string& token = "",
              const std::optional<json>& body = std::nullopt, const std::string& rawBody = "") {
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    // Starts out as "no response", so a method other than the three below ends as status 0.
    httplib::Result r{nullptr, httplib::Error::Unknown};
    const std::string text = body ? body->dump() : rawBody;
    if (method == "GET") r = _cli.Get(path.c_str(), h);
    else if (method == "POST") r = _cli.Post(path.c_str(), h, text, "application/json");
    else if (method == "PUT") r = _cli.Put(path.c_str(), h, text, "application/json");
    Answer a;
    // No HTTP response at all (refused, cut off, timed out) gives status 0, which matches no
    // status a test expects. The load test relies on it: a submission the kill interrupts counts
    // as neither 202 nor 429.
    if (!r) return a;
    a.status = r->status;
    a.raw = r->body;
    a.retryAfter = r->get_header_value("Retry-After");
    // With exceptions off, text that is not JSON, such as /metrics or a record's bytes, gives a
    // discarded value instead of throwing. Tests read `raw` for those.
    a.body = json::parse(r->body, nullptr, false);
    return a;
  }
  // Makes a player and returns its id and then its token, the order in which the tests unpack
  // them.
  std::pair<std::string, std::string> NewPlayer() {
    Answer a = Call("POST", "/v1/players", "", json::object());
    EXPECT_EQ(a.status, 201) << a.raw;
    return {a.body["player"]["id"], a.body["token"]};
  }
  // `score` is the player's claim, sent beside the record and not taken from it, so a test can
  // make the two agree or differ. `daily` is the day of the climb, and is left out of the body
  // when empty.
  Answer Submit(const std::string& token, const std::string& world, double score, const std::string& bytes,
                const std::string& daily = "") {
    json body = {{"world", world}, {"score", score}, {"record", Base64(bytes)}};
    if (!daily.empty()) body["daily"] = daily;
    return Call("POST", "/v1/runs", token, body);
  }
  /// The run once a verifier has settled it (a sanitizer build on two cores plays records slowly).
  json Settled(const std::string& id) {
    // 3000 tries 100 ms apart, so about five minutes at least. An answer other than 200 is tried
    // again just like "pending". When time runs out the result is null, and the caller's check on
    // the status or reason fails.
    for (int i = 0; i < 3000; i++) {
      Answer a = Call("GET", "/v1/runs/" + id);
      if (a.status == 200 && a.body["status"] != "pending") return a.body;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

 private:
  httplib::Client _cli;
};

// Gives every test a fresh folder, database, server and client, so that exact counts (one board
// entry, one metric) hold. Each test runs once for each engine named in the instantiation below.
class Protocol : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // The / binds tighter than the +, so the file's path is made first and the scheme is put in
    // front of it.
    std::string url = "sqlite:" + _dir / "service.sqlite3";
    if (GetParam() == "postgres") {
      // A skip in SetUp also keeps the test's body from running, so no test sees a null `_svc`.
      if (_pg.url.empty()) GTEST_SKIP() << "ORVANTA_TEST_POSTGRES names no PostgreSQL server";
      url = _pg.url;
    }
    // Start returns once the listening line is read, so `port` is set when the client is made.
    // Naming --work-dir here keeps Start from adding a folder of its own.
    ASSERT_TRUE(_server.Start({"--db", url, "--verifiers", "2", "--work-dir", _dir.path.string()}));
    _svc = std::make_unique<Service>(_server.port);
  }
  // The order of these members matters, as they are destroyed from the last to the first: the
  // client goes, the server is killed, and only then are its database dropped and its folder
  // removed.
  orvtest::TempFolder _dir;
  orvtest::PostgresDatabase _pg;
  orvtest::ServerProcess _server;
  std::unique_ptr<Service> _svc;
};

TEST_P(Protocol, SignInReportsAchievementsOnceInTwoRoundTrips) {
  auto [id, token] = _svc->NewPlayer();  // round trip 1
  auto a = _svc->Call("POST", "/v1/session", token, json{{"achievements", {"EnemyJumps", "ShieldsTaken"}}});  // 2
  ASSERT_EQ(a.status, 200) << a.raw;
  EXPECT_EQ(a.body["player"]["id"], id);
  ASSERT_EQ(a.body["achievements"].size(), 2u);
  // The time of the first unlock, kept for comparison: reporting EnemyJumps again must answer
  // `new` false, add no third entry and leave this time as it was.
  const int64_t first = a.body["achievements"][0]["unlocked"];
  auto again = _svc->Call("PUT", "/v1/me/achievements/EnemyJumps", token);
  ASSERT_EQ(again.status, 200) << again.raw;
  EXPECT_EQ(again.body["new"], false);
  auto list = _svc->Call("GET", "/v1/me/achievements", token);
  EXPECT_EQ(list.body["achievements"].size(), 2u);
  EXPECT_EQ(list.body["achievements"][0]["unlocked"], first);
  EXPECT_EQ(_svc->Call("PUT", "/v1/me/achievements/NoSuchThing", token).status, 400);
  // The three escaped bytes are U+200B, a zero-width space, which would make a name that looks
  // like another one. The next line shows that letters outside ASCII are accepted.
  EXPECT_EQ(_svc->Call("PUT", "/v1/me/name", token, json{{"name", "Zwei\xE2\x80\x8Bte"}}).body["error"], "bad-name");
  EXPECT_EQ(_svc->Call("PUT", "/v1/me/name", token, json{{"name", "Звезда 7"}}).body["name"], "Звезда 7");
}

TEST_P(Protocol, AWrongOrMissingTokenIsRefused) {
  auto [id, token] = _svc->NewPlayer();
  // Always differs from the real token: one that ends in A gets BBBB for its last four characters,
  // any other gets AAAA, so at least the last character changes.
  const std::string wrongSecret = token.substr(0, token.size() - 4) + (token.back() == 'A' ? "BBBB" : "AAAA");
  // Four ways to fail: no header, text without a token's layout, a made-up token in the right
  // layout, and a real player's token with its end changed. All get the same answer, so it does
  // not tell which part was wrong.
  for (const std::string& t : {std::string(), std::string("nonsense"), "orv1." + std::string(32, '0') + "." +
                                   std::string(43, 'A'), wrongSecret}) {
    auto a = _svc->Call("GET", "/v1/me", t);
    EXPECT_EQ(a.status, 401) << t;
    EXPECT_EQ(a.body["error"], "unauthorized");
  }
  // The real token still works after the refused ones.
  EXPECT_EQ(_svc->Call("GET", "/v1/me", token).status, 200);
  // Strict bodies: not JSON, an unknown member, a wrong type.
  EXPECT_EQ(_svc->Call("POST", "/v1/session", token, std::nullopt, "{\"achievements\":").status, 400);
  EXPECT_EQ(_svc->Call("POST", "/v1/session", token, json{{"extra", 1}}).status, 400);
  EXPECT_EQ(_svc->Call("POST", "/v1/session", token, json{{"achievements", "EnemyJumps"}}).status, 400);
}

TEST_P(Protocol, ASaveMergedFromTwoDevicesLosesNoBestCounterOrPurchase) {
  auto [id, tokenA] = _svc->NewPlayer();
  auto first = _svc->Call("POST", "/v1/me/save", tokenA,
                          json{{"version", 0},
                               {"settings",
                                {{"BestScoreWorld1", "500"}, {"GreenPlatformJumps", "40"}, {"PlayerAngelSkin", 1},
                                 {"Crystal", 100}}}});
  ASSERT_EQ(first.status, 200) << first.raw;
  // The second device: linked by a code, it played before it ever saw the server's copy.
  auto code = _svc->Call("POST", "/v1/me/link-codes", tokenA);
  ASSERT_EQ(code.status, 201) << code.raw;
  auto linked = _svc->Call("POST", "/v1/link", "", json{{"code", code.body["code"]}});
  ASSERT_EQ(linked.status, 200) << linked.raw;
  EXPECT_EQ(linked.body["player"]["id"], id);
  const std::string tokenB = linked.body["token"];
  auto merged = _svc->Call("POST", "/v1/me/save", tokenB,
                           json{{"version", 0},
                                {"settings",
                                 {{"BestScoreWorld1", "300"}, {"GreenPlatformJumps", "70"}, {"Crystal", 30},
                                  {"World1PortalJumps", 1}}}});
  ASSERT_EQ(merged.status, 200) << merged.raw;
  // This device sent no `base`, so its values are joined with the stored ones by kind: the higher
  // best score (500 over 300), the larger counter (70 over 40), the purchase kept though this
  // device lacks it, and the crystals added, 100 + 30 = 130.
  const json& s = merged.body["settings"];
  EXPECT_EQ(s["BestScoreWorld1"], "500");
  EXPECT_EQ(s["GreenPlatformJumps"], "70");
  EXPECT_EQ(s["PlayerAngelSkin"], 1);
  EXPECT_EQ(s["Crystal"], 130);
  EXPECT_EQ(s["World1PortalJumps"], 1);
  EXPECT_EQ(merged.body["version"], 2);
  // Device A spends 50 of the 100 it last saw: the 30 earned on B stay.
  auto spent = _svc->Call("POST", "/v1/me/save", tokenA,
                          json{{"version", 1}, {"settings", {{"Crystal", 50}}}, {"base", {{"Crystal", 100}}}});
  // With a `base`, the change is what counts: 50 - 100 = -50, applied to the stored 130, gives 80.
  // Taking the sent 50 as it stands would lose the crystals from device B.
  EXPECT_EQ(spent.body["settings"]["Crystal"], 80);
  EXPECT_EQ(_svc->Call("GET", "/v1/me/save", tokenB).body["settings"]["Crystal"], 80);
  EXPECT_EQ(_svc->Call("POST", "/v1/me/save", tokenA, json{{"version", 1}, {"settings", {{"LifeShield", 1}}}}).status,
            400);
  // The code served once.
  auto twice = _svc->Call("POST", "/v1/link", "", json{{"code", code.body["code"]}});
  // A used code answers 410, unlike one that was never given out, which answers 404 below.
  EXPECT_EQ(twice.status, 410);
  EXPECT_EQ(twice.body["error"], "expired");
  EXPECT_EQ(_svc->Call("POST", "/v1/link", "", json{{"code", "ZZZZ-ZZZZ"}}).status, 404);
}

TEST_P(Protocol, ABotRunIsVerifiedOnceAndTamperedOnesAreRejectedWithTheirReasons) {
  const BotRun& bot = TheBotRun();
  ASSERT_TRUE(bot.record.end);
  const double score = bot.record.end->score;
  auto [id, token] = _svc->NewPlayer();
  auto sent = _svc->Submit(token, "World1", score, bot.bytes);
  ASSERT_EQ(sent.status, 202) << sent.raw;
  EXPECT_EQ(sent.body["status"], "pending");
  const std::string runId = sent.body["id"];
  // A run's id is the SHA-256 of the record's bytes in hex. Sending the same bytes again therefore
  // finds the stored run and gets 200 instead of 202.
  EXPECT_EQ(runId, orv::server::Hex(orv::server::Sha256(bot.bytes)));
  auto resent = _svc->Submit(token, "World1", score, bot.bytes);
  EXPECT_EQ(resent.status, 200);  // stored once

  // One way to tamper: `tamper` changes a copy of the record, `claimDelta` is added to the score
  // claimed beside it, and `reason` is what the verifier must answer. `what` only labels failures.
  struct Case {
    const char* what;
    std::function<void(eng::RunRecord&)> tamper;
    double claimDelta;
    const char* reason;
    bool withEnd = true;
  };
  // In the first case the end and the claim both rise by 1000, so they agree and only playing the
  // record can refute them. In the second the inputs of frames 300 to 1499 change while the old
  // score is still claimed. The last loses half its frames and its end, which is "cut"; a record
  // shortened with its end kept is "not-ended" in the scale test below.
  const Case cases[] = {
      {"the score edited in its end", [](eng::RunRecord& r) { r.end->score += 1000; }, 1000, "score"},
      {"frames changed", [](eng::RunRecord& r) { for (size_t f = 300; f < 1500; f++) r.frames[f].tilt = 1; }, 0,
       "score"},
      {"extra life shields",
       [](eng::RunRecord& r) { r.start.settings.push_back({"LifeShield", 1000}); }, 0, "start-state"},
      {"another build's", [](eng::RunRecord& r) { r.start.build = "0.0.1"; }, 0, "build"},
      {"a cut record", [](eng::RunRecord& r) { r.frames.resize(r.frames.size() / 2); }, 0, "cut", false},
  };
  std::vector<std::pair<const Case*, std::string>> ids;
  for (const Case& c : cases) {
    eng::RunRecord r = bot.record;
    // For the start-state case the recorded LifeShield goes first, so that the tampered entry is
    // the only one with that key. The reason is compared as a std::string, since two char pointers
    // would compare by address.
    std::erase_if(r.start.settings, [&](const eng::RecordedSetting& s) {
      return c.reason == std::string("start-state") && s.key == "LifeShield";
    });
    c.tamper(r);
    auto a = _svc->Submit(token, "World1", score + c.claimDelta, Encode(r, c.withEnd));
    ASSERT_EQ(a.status, 202) << c.what << ": " << a.raw;
    // All cases are sent before any is waited for, so the verifiers work through them meanwhile.
    // The pointers stay good because `cases` outlives `ids`.
    ids.emplace_back(&c, a.body["id"]);
  }
  EXPECT_EQ(_svc->Settled(runId)["status"], "verified");
  for (const auto& [c, rid] : ids) {
    const json run = _svc->Settled(rid);
    EXPECT_EQ(run["status"], "rejected") << c->what;
    EXPECT_EQ(run["reason"], c->reason) << c->what;
  }
  // A record too big is refused at once; bytes that are no record too.
  EXPECT_EQ(_svc->Submit(token, "World1", 1, std::string(1100 * 1024, 'x')).status, 413);
  // Bytes that do not parse are refused in the answer itself, while the tampered records above do
  // parse, are taken with 202 and fail only when verified.
  EXPECT_EQ(_svc->Submit(token, "World1", 1, "not a record at all").status, 400);

  // On the boards, and its record can be watched.
  auto board = _svc->Call("GET", "/v1/boards/World1", token);
  ASSERT_EQ(board.status, 200) << board.raw;
  // The player sent six different runs, and only the verified one may be on the board.
  ASSERT_EQ(board.body["entries"].size(), 1u);
  EXPECT_EQ(board.body["entries"][0]["score"], score);
  EXPECT_EQ(board.body["entries"][0]["run"], runId);
  EXPECT_EQ(board.body["me"]["rank"], 1);
  auto today = _svc->Call("GET", "/v1/boards/World1?period=day", token);
  EXPECT_EQ(today.body["entries"].size(), 1u);
  auto record = _svc->Call("GET", "/v1/runs/" + runId + "/record");
  EXPECT_EQ(record.status, 200);
  EXPECT_EQ(record.raw, bot.bytes);
  // The record of a rejected run is not handed out.
  EXPECT_EQ(_svc->Call("GET", "/v1/runs/" + ids[0].second + "/record").status, 404);
  EXPECT_NE(_svc->Call("GET", "/metrics").raw.find("orvanta_verifications_total{outcome=\"start-state\"} 1"),
            std::string::npos);
}

TEST_P(Protocol, TheDailyClimbIsTheWrittenRulesAndHealthAnswers) {
  auto d = _svc->Call("GET", "/v1/daily?day=2027-01-04");
  ASSERT_EQ(d.status, 200);
  // Fixed values for a fixed day: a change to how the seed or the world is derived shows here,
  // even if the server and the test's own DailyFor changed together.
  EXPECT_EQ(d.body["seed"], 7435040985656271);
  EXPECT_EQ(d.body["world"], "World7");
  EXPECT_EQ(_svc->Call("GET", "/v1/daily?day=2027-13-01").status, 400);
  EXPECT_EQ(_svc->Call("GET", "/healthz").status, 200);
  // Today's climb as the game plays it is verified and on the day's daily board.
  const DailyRun& climb = TodaysClimb();
  auto today = _svc->Call("GET", "/v1/daily");
  EXPECT_EQ(today.body["seed"], climb.climb.seed);
  EXPECT_EQ(today.body["world"], climb.climb.world);
  auto [id, token] = _svc->NewPlayer();
  auto sent = _svc->Submit(token, climb.climb.world, climb.score, climb.bytes, climb.climb.day);
  ASSERT_EQ(sent.status, 202) << sent.raw;
  const json run = _svc->Settled(sent.body["id"]);
  EXPECT_EQ(run["status"], "verified") << run.dump();
  auto board = _svc->Call("GET", "/v1/boards/daily", token);
  ASSERT_EQ(board.body["entries"].size(), 1u) << board.raw;
  EXPECT_EQ(board.body["entries"][0]["run"], sent.body["id"]);
  EXPECT_EQ(board.body["me"]["rank"], 1);
  EXPECT_EQ(board.body["day"], climb.climb.day);
}

INSTANTIATE_TEST_SUITE_P(Engines, Protocol, ::testing::Values("sqlite", "postgres"));

// The port of the PostgreSQL database a URL names.
int PortOf(const std::string& url) {
  // For a URL ending in "host:5432/name" the last colon is the one before 5432, whatever colons
  // come earlier, and the next slash ends the number. The URL must spell its port out.
  const size_t at = url.rfind(':');
  return std::stoi(url.substr(at + 1, url.find('/', at) - at - 1));
}

// Adds up the samples whose line begins with `name`, whatever their labels: lines ending in "} 1"
// and "} 5" give 6. The newline in the search keeps out "#" lines that mention the name further
// in. `name` is matched as a prefix, so a longer metric name would count too.
int64_t Metric(Service& svc, const std::string& name) {
  const std::string text = svc.Call("GET", "/metrics").raw;
  int64_t sum = 0;
  for (size_t at = text.find("\n" + name); at != std::string::npos; at = text.find("\n" + name, at + 1)) {
    const size_t end = text.find('\n', at + 1);
    // The value is what stands between the line's last space and its end.
    sum += std::stoll(text.substr(text.rfind(' ', end) + 1, end - text.rfind(' ', end) - 1));
  }
  return sum;
}

TEST(ProtocolScale, TwoServersAndTwoVerifiersShareOnePostgresAndVerifyEachRunOnce) {
  orvtest::PostgresDatabase pg;
  if (pg.url.empty()) GTEST_SKIP() << "ORVANTA_TEST_POSTGRES names no PostgreSQL server";
  orvtest::TempFolder dir;
  orvtest::ServerProcess a, b;
  ASSERT_TRUE(a.Start({"--db", pg.url, "--verifiers", "1", "--work-dir", dir.path.string()}));
  ASSERT_TRUE(b.Start({"--db", pg.url, "--verifiers", "1", "--work-dir", dir.path.string()}));
  Service viaA(a.port), viaB(b.port);
  const BotRun& bot = TheBotRun();
  auto [id, token] = viaA.NewPlayer();
  std::vector<std::string> runs = {viaA.Submit(token, "World1", bot.record.end->score, bot.bytes).body["id"]};
  for (int i = 0; i < 5; i++) {
    eng::RunRecord r = bot.record;
    // Cuts 60, 120, 180, 240 and 300 frames, so the five records differ and get five ids. Encode
    // keeps the end, so each still claims to have finished.
    r.frames.resize(r.frames.size() - 60 * (i + 1));  // each a run cut before its end
    runs.push_back(viaB.Submit(token, "World1", bot.record.end->score, Encode(r)).body["id"]);
  }
  // Each run is asked for at the server that did not receive it, which works only if both read the
  // same store.
  EXPECT_EQ(viaB.Settled(runs[0])["status"], "verified");
  for (size_t i = 1; i < runs.size(); i++) EXPECT_EQ(viaA.Settled(runs[i])["reason"], "not-ended") << i;
  EXPECT_EQ(viaB.Call("GET", "/v1/boards/World1").body["entries"][0]["run"], runs[0]);
  // Each server counts the verifications it did itself, so the two together must come to 6. A run
  // taken by both verifiers would make it more.
  EXPECT_EQ(Metric(viaA, "orvanta_verifications_total") + Metric(viaB, "orvanta_verifications_total"),
            static_cast<int64_t>(runs.size()));
}

TEST(ProtocolReliability, ADatabaseThatGoesAwayAnswers503AndRecovers) {
  orvtest::PostgresDatabase pg;
  if (pg.url.empty()) GTEST_SKIP() << "ORVANTA_TEST_POSTGRES names no PostgreSQL server";
  orvtest::TcpProxy proxy(PortOf(pg.url));
  std::string url = pg.url;
  // Only the server goes through the proxy. `pg` keeps its direct URL, so dropping the database at
  // the end does not depend on the proxy.
  url.replace(url.rfind(':') + 1, std::to_string(PortOf(pg.url)).size(), std::to_string(proxy.port));
  orvtest::ServerProcess server;
  ASSERT_TRUE(server.Start({"--db", url, "--verifiers", "1"}));
  Service svc(server.port);
  auto [id, token] = svc.NewPlayer();
  proxy.Cut();
  auto away = svc.Call("GET", "/v1/me", token);
  // The token is a good one, so the answer must be 503 and not 401: a client must not take an
  // unreachable database for a refused sign-in.
  EXPECT_EQ(away.status, 503);
  EXPECT_EQ(away.body["error"], "unavailable");
  EXPECT_EQ(svc.Call("GET", "/healthz").status, 503);
  proxy.Mend();
  EXPECT_EQ(svc.Call("GET", "/healthz").status, 200);
  // The same server process and the same token work again, without a restart.
  EXPECT_EQ(svc.Call("GET", "/v1/me", token).status, 200);
}

TEST(ProtocolLimits, TooManyRequestsAnswer429WithRetryAfter) {
  orvtest::TempFolder dir;
  orvtest::ServerProcess server;
  ASSERT_TRUE(server.Start({"--db", "sqlite:" + dir / "s.sqlite3", "--verifiers", "0", "--cors-origin",
                            "https://play.orvanta.example"}));
  Service svc(server.port);
  // Cross-origin calls only from the configured origin.
  httplib::Client raw("127.0.0.1", server.port);
  auto allowed = raw.Options("/v1/players", {{"Origin", "https://play.orvanta.example"},
                                             {"Access-Control-Request-Method", "POST"}});
  ASSERT_TRUE(allowed);
  EXPECT_EQ(allowed->status, 204);
  EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "https://play.orvanta.example");
  // The request itself is still answered; without the header a browser keeps the answer from the
  // calling page.
  auto other = raw.Get("/healthz", {{"Origin", "https://elsewhere.example"}});
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
  int made = 0;
  Service::Answer last;
  // Twelve tries against a burst of ten: the eleventh should be refused and end the loop. With no
  // limit at all `made` would reach 12 and the check below fail.
  for (int i = 0; i < 12; i++) {
    last = svc.Call("POST", "/v1/players", "", json::object());
    if (last.status != 201) break;
    made++;
  }
  EXPECT_EQ(made, 10);  // the burst of new players an address may make
  EXPECT_EQ(last.status, 429);
  // A missing header counts as 0, so the check fails plainly instead of std::stoi throwing on
  // empty text.
  EXPECT_GE(std::stoi(last.retryAfter.empty() ? "0" : last.retryAfter), 1);
  EXPECT_EQ(last.body["error"], "rate-limited");
}

TEST(ProtocolTls, ServesHttpsWithTheGivenCertificateAndStopsOnSigterm) {
  orvtest::TempFolder dir;
  // A self-signed certificate, so the same file can serve as the client's CA below. The address is
  // given as an IP subjectAltName because the client connects by IP and checks the certificate
  // against it.
  ASSERT_EQ(orvtest::RunQuietly({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                 dir / "key.pem", "-out", dir / "cert.pem", "-days", "1", "-subj", "/CN=127.0.0.1",
                                 "-addext", "subjectAltName=IP:127.0.0.1"}),
            0);
  orvtest::ServerProcess server;
  ASSERT_TRUE(server.Start({"--db", "sqlite:" + dir / "s.sqlite3", "--verifiers", "0", "--tls-cert",
                            dir / "cert.pem", "--tls-key", dir / "key.pem"}));
  httplib::SSLClient tls("127.0.0.1", server.port);
  tls.set_ca_cert_path((dir / "cert.pem").c_str());
  tls.enable_server_certificate_verification(true);
  auto r = tls.Get("/healthz");
  ASSERT_TRUE(r) << httplib::to_string(r.error());
  EXPECT_EQ(r->status, 200);
  httplib::Client plain("127.0.0.1", server.port);
  // A TLS server may leave a plain request waiting, so the wait is kept short. No answer and any
  // status but 200 both pass.
  plain.set_read_timeout(3, 0);
  auto p = plain.Get("/healthz");
  EXPECT_TRUE(!p || p->status != 200);
  EXPECT_EQ(server.Stop(SIGTERM), 0);
}

// A stop that comes the moment the server says it listens, before its listener has started to
// accept, still stops it (it once waited in accept for ever). On one processor, the test reading
// the line and the server going on to accept take turns, so the signal often lands in between.
TEST(ProtocolReliability, SigtermRightAfterTheListeningLineStopsTheServer) {
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);  // the server started below inherits it
  // Gives the test process its processors back however the test ends, also when an ASSERT returns
  // early; otherwise later tests would stay on one processor.
  struct Restore {
    cpu_set_t set;
    ~Restore() { sched_setaffinity(0, sizeof set, &set); }
  } restore{all};
  orvtest::TempFolder dir;
  // Whether the signal lands in the gap is a matter of chance, hence the many starts.
  for (int i = 0; i < 300; i++) {
    orvtest::ServerProcess server;
    ASSERT_TRUE(server.Start({"--db", "sqlite:" + dir / "s.sqlite3", "--verifiers", "0"}));
    // StopWithin and not Stop: a server that misses the signal gives -2 after ten seconds, where
    // Stop would wait for ever.
    ASSERT_EQ(server.StopWithin(SIGTERM, 10), 0) << "start " << i;
  }
}

TEST(ProtocolReliability, SigtermLetsARequestInFlightFinish) {
  orvtest::TempFolder dir;
  orvtest::ServerProcess server;
  ASSERT_TRUE(server.Start({"--db", "sqlite:" + dir / "s.sqlite3", "--verifiers", "0"}));
  std::string token;
  {
    Service svc(server.port);
    token = svc.NewPlayer().second;
  }
  // A request half sent when the stop comes: its answer still arrives, then the server ends.
  const std::string body = json{{"name", "Late Comet 12"}}.dump();
  const std::string head = "PUT /v1/me/name HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
                           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                           "\r\nConnection: close\r\n\r\n";
  const int fd = orvtest::ConnectToLoopback(server.port);
  ASSERT_GE(fd, 0);
  // Content-Length promises the whole body but only five bytes of it go out, so the server has to
  // wait for the rest.
  const std::string first = head + body.substr(0, 5);
  ASSERT_EQ(write(fd, first.data(), first.size()), static_cast<ssize_t>(first.size()));
  // Time for the server to accept the connection and begin reading before the signal comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Stop blocks until the process ends, and the process should not end before the rest of the body
  // arrives. It therefore needs a thread of its own while this one sends the rest.
  std::thread stopper([&] { EXPECT_EQ(server.Stop(SIGTERM), 0); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string rest = body.substr(5);
  ASSERT_EQ(write(fd, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  std::string answer;
  char buf[4096];
  // The request asked for "Connection: close", so reading until the other side closes gives the
  // whole answer.
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) answer.append(buf, static_cast<size_t>(n));
  close(fd);
  stopper.join();
  EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
  EXPECT_NE(answer.find("Late Comet 12"), std::string::npos);
}

// A minimal record of its own for each submission: a valid record the verifier is never asked about.
std::string TinyRecord(uint32_t n) {
  eng::RunRecord r;
  r.start.build = ORVANTA_VERSION;
  r.start.scene = "World1";
  // The number goes into the start state, so each `n` gives different bytes and with them a
  // different run id.
  r.start.random[0] = n;
  r.start.screenWidth = 540;
  r.start.screenHeight = 960;
  eng::RecordedFrame f;
  f.step = 1.0 / 60;
  r.frames.assign(30, f);
  r.end = eng::RecordEnd{0};
  return Encode(r);
}

TEST(ProtocolLoad, AKillUnderLoadLosesNoAcknowledgedSubmissionAndDuplicatesNone) {
  orvtest::TempFolder dir;
  const std::string db = "sqlite:" + dir / "s.sqlite3";
  orvtest::ServerProcess server;
  // With no verifiers nothing takes jobs from the queue, which the count of jobs at the end
  // depends on.
  ASSERT_TRUE(server.Start({"--db", db, "--verifiers", "0"}));
  std::vector<std::string> tokens;
  {
    Service svc(server.port);
    for (int i = 0; i < 4; i++) tokens.push_back(svc.NewPlayer().second);
  }
  std::mutex mutex;
  std::set<std::string> acknowledged;
  std::atomic<uint32_t> next{1};
  std::atomic<bool> stop{false};
  std::vector<std::thread> clients;
  for (int c = 0; c < 4; c++)
    clients.emplace_back([&, c] {
      Service svc(server.port);
      // At most 400 submissions each, and never past the kill.
      for (int i = 0; i < 400 && !stop; i++) {
        // The counter is shared by the four threads, so no two submissions carry the same record.
        const std::string bytes = TinyRecord(next++);
        auto a = svc.Submit(tokens[c], "World1", 0, bytes);
        if (a.status == 202) {
          std::lock_guard lock(mutex);
          acknowledged.insert(a.body["id"]);
        } else if (a.status == 429) {
          // A refused record is not sent again: the next round makes a new one, and the refused
          // try still counts towards the 400.
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  server.Stop(SIGKILL);
  // Set only after the kill, so that the clients are still sending when it strikes.
  stop = true;
  for (auto& t : clients) t.join();
  // Makes sure there was real load; with few or no acknowledged runs the checks below would prove
  // little.
  ASSERT_GT(acknowledged.size(), 20u);

  orvtest::ServerProcess again;
  ASSERT_TRUE(again.Start({"--db", db, "--verifiers", "0"}));
  Service svc(again.port);
  for (const std::string& id : acknowledged) {
    auto a = svc.Call("GET", "/v1/runs/" + id);
    EXPECT_EQ(a.status, 200) << id;
  }
  again.Stop(SIGTERM);
  // The test reads the tables itself, once the second server has stopped.
  auto store = orv::server::Database::Open(db);
  int64_t rows = 0, distinct = 0;
  store->Transact(
      [&](orv::server::Transaction& t) {
        rows = t.Run("SELECT COUNT(*) FROM runs").at(0).Int(0);
        distinct = t.Run("SELECT COUNT(DISTINCT id) FROM runs").at(0).Int(0);
        // Each run must have its job: a kill between storing the two would show as different
        // counts.
        EXPECT_EQ(t.Run("SELECT COUNT(*) FROM jobs").at(0).Int(0), rows);
      },
      false);
  EXPECT_EQ(rows, distinct);
  // There may be more rows than acknowledged runs, since the kill can come after a run is stored
  // and before its answer is read. There cannot be more than records were made, which `next`
  // bounds.
  EXPECT_GE(rows, static_cast<int64_t>(acknowledged.size()));
  EXPECT_LE(rows, static_cast<int64_t>(next.load()));
}

}  // namespace
