// orvanta-server-bench: the service's figures on this machine, over loopback.
//   verify     bot runs across the worlds recorded by the game, each played by the verifier's
//              child: how many reach the game's own score, and the verifier's speed against real time
//   submit     submissions accepted into the queue per second (verifiers off)
//   boards     leaderboard reads (top 100 and the asker's own rank) per second and their p99, on a
//              database of --players players and --runs runs made here
// Usage: orvanta-server-bench verify|submit|boards --server EXE [--game EXE|NODE.js] [--db URL] [options]
#include <httplib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "core/Contract.h"
#include "platform/replay/RunRecord.h"
#include "server/Crypto.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ServiceStore.h"
#include "server/Verifier.h"

using namespace orv::server;
namespace fs = std::filesystem;

namespace {

// The options of all three modes with their defaults, which main overwrites from name and value
// pairs. `serverCores` is used on both sides: the server is pinned to cores 0 to serverCores - 1,
// and the clients to the rest.
struct Args {
  std::string mode, server, game, db;
  int runs = 100, frames = 20000, seconds = 5, clients = 8, serverCores = 4;
  long players = 1000000, boardRuns = 10000000;
  std::string tmp = fs::temp_directory_path().string();
};

// The steady clock is not moved when the system time is set, so differences between two calls are
// true durations; a single value means nothing by itself.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// RUSAGE_CHILDREN counts children that have ended and been waited for, summed since this process
// began. A caller therefore takes the difference around one child, after that child has been
// reaped.
double ChildCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// Runs a program to its end and gives its exit code: 127 when it could not be executed, -1 when a
// signal ended it.
int Run(const std::vector<std::string>& args) {
  const pid_t pid = fork();
  if (pid == 0) {
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    // SDL's dummy drivers let the game start on a machine with no display or sound device.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv;
    // `a` is a copy that dies with each turn of the loop, so the argument needs storage of its
    // own. It is not freed: exec replaces the whole process, or _exit ends it.
    for (auto a : args) argv.push_back(strdup(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Not exit(): that would run the parent's exit handlers in the child and flush the stdio
    // buffers copied by fork a second time.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The command that plays the game: the native program, or the browser build linked for node (a
// .js file, run by node; it finds the assets through ORVANTA_ASSETS), so that records made by
// either can be verified.
std::vector<std::string> GameCommand(const std::string& game) {
  // The size test keeps the start position of compare from wrapping below zero on names shorter
  // than the suffix.
  if (game.size() > 3 && game.compare(game.size() - 3, 3, ".js") == 0) return {"node", "--no-experimental-fetch", game};
  return {game};
}

// A server of this bench, on a free port, pinned to the first `cores` cores.
struct Server {
  pid_t pid = 0;
  int port = 0;
  bool Start(const Args& a, const std::vector<std::string>& extra) {
    int out[2];
    if (pipe(out) != 0) return false;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int c = 0; c < a.serverCores; c++) CPU_SET(c, &set);
      // The affinity survives exec and is inherited by new threads, so the server's whole worker
      // pool stays on these cores.
      sched_setaffinity(0, sizeof set, &set);
      std::vector<std::string> args = {a.server, "--listen", "127.0.0.1:0", "--db", a.db, "--no-rate-limits"};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (auto& s : args) argv.push_back(s.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // The parent must give up its own write end: otherwise a server that dies before printing its
    // line would leave the read below waiting for ever instead of seeing the end of the pipe.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    if (line.find("listening") == std::string::npos) return false;
    port = std::stoi(line.substr(line.rfind(':') + 1));
    return true;
  }
  // SIGTERM lets the server finish its requests and remove its work folder; waiting for it leaves
  // no process behind. This also runs after a Start that returned false, since `pid` is already
  // set by then.
  ~Server() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// Clients on the cores the server does not use.
void PinClient(const Args& a) {
  cpu_set_t set;
  CPU_ZERO(&set);
  const int n = static_cast<int>(std::thread::hardware_concurrency());
  for (int c = a.serverCores; c < n; c++) CPU_SET(c, &set);
  // With no core left over the set is empty, which the system would refuse, so the thread stays
  // unpinned. With 4 server cores, a 16-core machine gives clients cores 4 to 15, and a 4-core
  // machine makes them share.
  if (CPU_COUNT(&set) > 0) sched_setaffinity(0, sizeof set, &set);
}

// Needs neither a server nor a database: it has the game write a record, reads it back, and calls
// the verifier's own CheckBeforePlaying and PlayInChild directly. `a.server` serves here as the
// program the child runs.
int Verify(const Args& a) {
  if (a.game.empty()) {
    std::fprintf(stderr, "verify needs --game\n");
    return 2;
  }
  VerifierOptions vo;
  vo.executable = a.server;
  const fs::path dir = fs::path(a.tmp) / ("orv-bench-verify-" + Hex(RandomBytes(4)));
  fs::create_directories(dir);
  vo.workDir = dir.string();
  int equal = 0, ended = 0, passed = 0;
  double cpu = 0, game = 0;
  for (int i = 0; i < a.runs; i++) {
    // Worlds go round from 1 to 8: run 0 plays 1, run 7 plays 8, run 8 plays 1 again. The seed
    // depends on `i` alone, so two benches with the same options ask for the same runs.
    const std::string world = keys::World(1 + i % 8);
    const fs::path data = dir / ("run" + std::to_string(i));
    std::vector<std::string> play = GameCommand(a.game);
    play.insert(play.end(), {"--headless", "--autoplay", "--seed", std::to_string(1000 + i), "--scene", world,
                             "--frames", std::to_string(a.frames), "--data-dir", data.string()});
    // The exit code is not looked at; a game that failed shows up below as a run without a usable
    // record.
    Run(play);
    const std::string path = (data / "replays" / (world + ".latest.orvrec")).string();
    eng::RecordReadResult r = eng::ReadRunRecord(path);
    // Without an end there is no score to compare with. Such a run still counts in the total
    // printed at the end, and its folder goes when `dir` is removed.
    if (r.error != eng::RecordError::None || !r.record.end) {
      std::printf("  run %d (%s): no record (%s)\n", i, world.c_str(), r.message.c_str());
      continue;
    }
    RunInfo claim;
    claim.world = world;
    claim.score = r.record.end->score;
    const std::optional<std::string> before = CheckBeforePlaying(r.record, claim, ORVANTA_VERSION);
    double seconds = 0;
    // Game time is the sum of the recorded steps, not the time the bot took to play: 60 frames of
    // 1/60 s make one second, however fast they ran.
    for (const auto& f : r.record.frames) seconds += f.step;
    // Read after the game has finished, so that the game's own CPU time stays out of the
    // verifier's figure.
    const double cpu0 = ChildCpuSeconds();
    const ChildOutcome o = PlayInChild(path, vo);
    cpu += ChildCpuSeconds() - cpu0;
    game += seconds;
    // The scores are compared exactly, since a replay has to reproduce the run and not come close
    // to it. `answered` is needed too: a child that failed leaves a score of 0, which would match
    // a claim of 0.
    const bool same = o.answered && o.score == claim.score;
    equal += same;
    ended += o.ended;
    passed += same && o.ended && !before;
    // A replay with the right score that did not end is not listed here; it shows only as a lower
    // "ended" count in the summary.
    if (!same || before)
      std::printf("  run %d (%s): game %.0f, verifier %.0f%s%s\n", i, world.c_str(), claim.score, o.score,
                  before ? ", refused before playing: " : "", before ? before->c_str() : "");
    fs::remove_all(data);
  }
  fs::remove_all(dir);
  std::printf("verify: %d of %d bot runs replay to the game's own score; %d ended where a run ends; %d verified\n",
              equal, a.runs, ended, passed);
  // For example, 18000 s of game in 30 s of CPU is 600 times real time, and a 3-minute run then
  // costs 180 * 30 / 18000 = 0.3 s.
  std::printf("verify: %.1f s of game in %.2f s of verifier CPU: %.0f times real time per core "
              "(a 3-minute run in %.3f s)\n",
              game, cpu, game / cpu, 180.0 * cpu / game);
  return 0;
}

// Builds a one-second record ending with score 0, the score Submit claims. `n` and the process id
// go into the random state, so that the records differ between requests and between benches
// running at once. The parts must be joined in this order: beginning, block of frames, end.
std::string TinyRecord(uint32_t n) {
  eng::RunRecord r;
  r.start.build = ORVANTA_VERSION;
  r.start.scene = "World1";
  r.start.random[0] = n;
  r.start.random[1] = static_cast<uint32_t>(getpid());
  r.start.screenWidth = 540;
  r.start.screenHeight = 960;
  std::string out = eng::RunRecordEncoder::Begin(r.start);
  eng::RunRecordEncoder enc;
  eng::RecordedFrame f;
  f.step = 1.0 / 60;
  for (int i = 0; i < 60; i++) enc.Add(f, nullptr, 0);
  out += enc.TakeBlock();
  return out + eng::RunRecordEncoder::End({0});
}

// Latencies are in seconds and include failed requests. Hammer returns them sorted, which P relies
// on.
struct Load {
  long ok = 0, failed = 0;
  std::vector<double> latencies;
};

// Each client sends its next request only when the last was answered, so the rate follows from the
// latency: 8 clients at 2 ms each give about 4000 a second. `request` gets the client's number and
// its own count from 0, returns the HTTP status or 0 for no answer, and is called from several
// threads at once.
template <typename Request>
Load Hammer(const Args& a, int port, Request request) {
  // One slot per thread, and the vector is not resized while they run, so no lock is needed; the
  // slots are merged after the joins.
  std::vector<Load> each(a.clients);
  std::vector<std::thread> threads;
  const double end = Now() + a.seconds;
  for (int c = 0; c < a.clients; c++)
    threads.emplace_back([&, c] {
      // Called inside the thread because the affinity set is that of the calling thread.
      PinClient(a);
      httplib::Client cli("127.0.0.1", port);
      cli.set_keep_alive(true);
      cli.set_tcp_nodelay(true);
      long n = 0;
      while (Now() < end) {
        const double t0 = Now();
        const int status = request(cli, c, n++);
        each[c].latencies.push_back(Now() - t0);
        (status >= 200 && status < 300 ? each[c].ok : each[c].failed)++;
      }
    });
  for (auto& t : threads) t.join();
  Load all;
  for (auto& l : each) {
    all.ok += l.ok;
    all.failed += l.failed;
    all.latencies.insert(all.latencies.end(), l.latencies.begin(), l.latencies.end());
  }
  std::sort(all.latencies.begin(), all.latencies.end());
  return all;
}

// The value at a fraction `q` of the sorted latencies: 250 of them at 0.99 give index 247. The min
// keeps a `q` of 1 on the last element.
double P(const Load& l, double q) {
  return l.latencies.empty() ? 0 : l.latencies[std::min(l.latencies.size() - 1, size_t(q * l.latencies.size()))];
}

std::vector<std::string> MakePlayers(int port, int n) {
  httplib::Client cli("127.0.0.1", port);
  std::vector<std::string> tokens;
  for (int i = 0; i < n; i++) {
    auto r = cli.Post("/v1/players", "{}", "application/json");
    if (r && r->status == 201) tokens.push_back(nlohmann::json::parse(r->body)["token"]);
  }
  return tokens;
}

// With no verifiers, the server's cores go to accepting runs and the queue only grows. The server
// is stopped by its destructor on return.
int Submit(const Args& a) {
  Server s;
  if (!s.Start(a, {"--verifiers", "0"})) return 1;
  const std::vector<std::string> tokens = MakePlayers(s.port, a.clients);
  std::vector<std::vector<std::string>> bodies(a.clients);
  Load l = Hammer(a, s.port, [&](httplib::Client& cli, int c, long n) {
    // Each client numbers its records from its own hundred million: client 3's fifth request is
    // 300000004. The record is built and encoded inside the timed call, so its cost is part of the
    // latency.
    nlohmann::json body = {{"world", "World1"}, {"score", 0},
                           {"record", Base64(TinyRecord(static_cast<uint32_t>(c * 100000000L + n)))}};
    httplib::Headers h = {{"Authorization", "Bearer " + tokens[c]}};
    auto r = cli.Post("/v1/runs", h, body.dump(), "application/json");
    return r ? r->status : 0;
  });
  std::printf("submit (%s): %.0f accepted a second (%ld in %d s, %ld failed), p50 %.2f ms, p99 %.2f ms, "
              "server on %d cores, %d clients\n",
              a.db.substr(0, a.db.find(':')).c_str(), l.ok / double(a.seconds), l.ok, a.seconds, l.failed,
              P(l, 0.5) * 1e3, P(l, 0.99) * 1e3, a.serverCores, a.clients);
  return 0;
}

// Fills the database once and leaves it for later benches; the number of players alone decides
// whether it is already filled.
void Fill(const Args& a) {
  auto db = Database::Open(a.db);
  Migrate(*db);
  bool filled = false;
  db->Transact([&](Transaction& t) { filled = t.Run("SELECT COUNT(*) FROM players").at(0).Int(0) >= a.players; },
               false);
  if (filled) return;
  const double t0 = Now();
  const bool pg = db->kind() == Database::Kind::Postgres;
  // Made by the database itself, in batches: players, their bests on World1's board, and runs.
  const long batch = 200000;
  // Each batch is the half-open range from `from` to `to`, in a transaction of its own: a million
  // players take five. generate_series includes its upper end, hence the - 1 in the Postgres text;
  // the recursive SQLite query stops before it.
  for (long from = 0; from < a.players; from += batch) {
    const long to = std::min(a.players, from + batch);
    db->Transact(
        [&](Transaction& t) {
          // A player's id is `n` in hex, padded with zeros to 32 digits. Both dialects and the two
          // inserts below must form it alike, or bests and runs would belong to no player.
          t.Run(pg ? "INSERT INTO players (id, name, created) SELECT lpad(to_hex(n), 32, '0'), 'Bench ' || n, 0 "
                     "FROM generate_series(CAST($1 AS BIGINT), CAST($2 AS BIGINT) - 1) AS n"
                   : "WITH RECURSIVE s(n) AS (SELECT $1 UNION ALL SELECT n + 1 FROM s WHERE n + 1 < $2) "
                     "INSERT INTO players (id, name, created) SELECT printf('%032x', n), 'Bench ' || n, 0 FROM s",
                {int64_t{from}, int64_t{to}});
          // The multiplication scatters scores over the board instead of rising with `n`: player 1
          // gets 7919, player 127 gets 5710. The factor and the modulus share no divisor, so ties
          // begin only after 1000003 players.
          t.Run(pg ? "INSERT INTO bests (board, player, score, at, run) SELECT 'all:World1', lpad(to_hex(n), 32, '0'), "
                     "(n * 7919) % 1000003, n, 'r' FROM generate_series(CAST($1 AS BIGINT), CAST($2 AS BIGINT) - 1) AS n"
                   : "WITH RECURSIVE s(n) AS (SELECT $1 UNION ALL SELECT n + 1 FROM s WHERE n + 1 < $2) "
                     "INSERT INTO bests (board, player, score, at, run) SELECT 'all:World1', printf('%032x', n), "
                     "(n * 7919) % 1000003, n, 'r' FROM s",
                {int64_t{from}, int64_t{to}});
        },
        true);
  }
  for (long from = 0; from < a.boardRuns; from += batch) {
    const long to = std::min(a.boardRuns, from + batch);
    db->Transact(
        [&](Transaction& t) {
          // The remainder deals the runs out evenly: ten million runs over a million players are
          // ten each. They are stored as verified, with an empty record.
          t.Run(pg ? "INSERT INTO runs (id, player, world, score, day, submitted, status, record) SELECT "
                     "lpad(to_hex(n), 64, '0'), lpad(to_hex(n % $3), 32, '0'), 'World1', n % 1000003, '2027-01-04', n, "
                     "'verified', '' FROM generate_series(CAST($1 AS BIGINT), CAST($2 AS BIGINT) - 1) AS n"
                   : "WITH RECURSIVE s(n) AS (SELECT $1 UNION ALL SELECT n + 1 FROM s WHERE n + 1 < $2) "
                     "INSERT INTO runs (id, player, world, score, day, submitted, status, record) SELECT "
                     "printf('%064x', n), printf('%032x', n % $3), 'World1', n % 1000003, '2027-01-04', n, 'verified', '' "
                     "FROM s",
                {int64_t{from}, int64_t{to}, int64_t{a.players}});
        },
        true);
  }
  db->Transact(
      [&](Transaction& t) {
        // The board's size is a stored total, and the inserts above went straight into `bests`, so
        // it has to be set by hand.
        t.Run("INSERT INTO board_sizes (board, total) VALUES ('all:World1', $1) ON CONFLICT (board) DO UPDATE SET "
              "total = excluded.total",
              {int64_t{a.players}});
        // Postgres plans its queries from table statistics, which are out of date right after a
        // bulk load.
        if (pg) t.Run("ANALYZE");
      },
      true);
  std::printf("boards: made %ld players and %ld runs in %.0f s\n", a.players, a.boardRuns, Now() - t0);
}

// The filling comes before the server starts, so its load does not fall into the measured time.
int Boards(const Args& a) {
  Fill(a);
  Server s;
  if (!s.Start(a, {"--verifiers", "0"})) return 1;
  // Askers on the board: a new player made now has no best, so each asker gets one near the top.
  const std::vector<std::string> tokens = MakePlayers(s.port, a.clients);
  {
    auto db = Database::Open(a.db);
    db->Transact(
        [&](Transaction& t) {
          for (size_t i = 0; i < tokens.size(); i++) {
            // The player's id is cut out of the token: the 32 characters after the first five.
            const std::string id = tokens[i].substr(5, 32);
            // Even askers sit at the very top and odd ones about 100000 points lower: 0 gets
            // 1000003, 1 gets 899983, 2 gets 999963. On a full board of a million, that makes the
            // odd ones' rank about 100000, so both short and long rank counts are measured.
            t.Run("INSERT INTO bests (board, player, score, at, run) VALUES ('all:World1', $1, $2, 0, 'r') "
                  "ON CONFLICT (board, player) DO NOTHING",
                  {id, 1000003.0 - 20.0 * double(i) - 100000.0 * double(i % 2)});
          }
        },
        true);
  }
  Load l = Hammer(a, s.port, [&](httplib::Client& cli, int c, long) {
    httplib::Headers h = {{"Authorization", "Bearer " + tokens[c]}};
    auto r = cli.Get("/v1/boards/World1?limit=100", h);
    return r ? r->status : 0;
  });
  std::printf("boards (%s): %.0f reads a second (top 100 and own rank; %ld in %d s, %ld failed), p50 %.2f ms, "
              "p99 %.2f ms, server on %d cores, %d clients, %ld players, %ld runs\n",
              a.db.substr(0, a.db.find(':')).c_str(), l.ok / double(a.seconds), l.ok, a.seconds, l.failed,
              P(l, 0.5) * 1e3, P(l, 0.99) * 1e3, a.serverCores, a.clients, a.players, a.boardRuns);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  std::vector<std::string> v(argv + 1, argv + argc);
  if (v.empty()) {
    std::fprintf(stderr, "usage: orvanta-server-bench verify|submit|boards --server EXE [--game EXE|NODE.js] [--db URL] "
                         "[--runs N] [--frames N] [--seconds N] [--clients N] [--server-cores N] [--players N] "
                         "[--board-runs N]\n");
    return 2;
  }
  a.mode = v[0];
  // Options come as name and value, so the loop steps by two from after the mode.
  for (size_t i = 1; i + 1 < v.size(); i += 2) {
    const std::string& k = v[i];
    const std::string& x = v[i + 1];
    if (k == "--server") a.server = x;
    else if (k == "--game") a.game = x;
    else if (k == "--db") a.db = x;
    else if (k == "--runs") a.runs = std::stoi(x);
    else if (k == "--frames") a.frames = std::stoi(x);
    else if (k == "--seconds") a.seconds = std::stoi(x);
    else if (k == "--clients") a.clients = std::stoi(x);
    else if (k == "--server-cores") a.serverCores = std::stoi(x);
    else if (k == "--players") a.players = std::stol(x);
    else if (k == "--board-runs") a.boardRuns = std::stol(x);
    else if (k == "--tmp") a.tmp = x;
    else {
      std::fprintf(stderr, "unknown option %s\n", k.c_str());
      return 2;
    }
  }
  if (a.server.empty()) {
    std::fprintf(stderr, "--server EXE is needed\n");
    return 2;
  }
  if (a.mode == "verify") return Verify(a);
  // The name is fixed, unlike Verify's random folder, so a later `boards` finds the database
  // already filled. Verify has returned by now, as it uses none.
  if (a.db.empty()) a.db = "sqlite:" + (fs::path(a.tmp) / "orv-bench.sqlite3").string();
  if (a.mode == "submit") return Submit(a);
  if (a.mode == "boards") return Boards(a);
  std::fprintf(stderr, "no mode %s\n", a.mode.c_str());
  return 2;
}
