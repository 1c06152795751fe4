/*
 * Keeps players, tokens, achievements, saves, link codes, runs and boards in an SQL database. Each
 * operation is a lambda given to Transact, whose last argument is true where the lambda writes;
 * results leave through captured locals. A run enters through SubmitRun as pending with a job
 * beside it, is leased by ClaimJob, and leaves the queue through Verified, which raises the
 * boards, or Rejected. ReadBoard serves those boards from a short-lived cache in the process, and
 * PlayerOfToken likewise remembers proven tokens.
 */
#include "server/ServiceStore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <unordered_map>

#include "server/Crypto.h"
#include "server/DailyClimb.h"

namespace orv::server {
namespace {

// A token is this mark, the player's id, a dot and the secret: 5 + 32 + 1 + 43 = 81 characters.
constexpr std::string_view kTokenMark = "orv1.";
// 16 random bytes make 32 hex digits. 32 bytes are 256 bits, which at 6 bits a character take 43
// base64url characters without padding.
constexpr size_t kIdHex = 32, kSecretChars = 43;

// Covers the secret alone, without mark or id. AddToken and SplitToken must hash the same part, or
// no token would match.
std::string TokenHash(std::string_view secret) { return Hex(Sha256(secret)); }

bool IsHexId(std::string_view s) {
  if (s.size() != kIdHex) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Reads by position, so the order here must stay that of kRunColumns.
RunInfo RunFrom(const SqlRow& r) {
  // id, player, world, score, daily, submitted, status, reason
  RunInfo run;
  run.id = r.Text(0);
  run.player = r.Text(1);
  run.world = r.Text(2);
  run.score = r.Real(3);
  run.daily = r.Text(4);
  run.submitted = r.Int(5);
  run.status = r.Text(6);
  run.reason = r.Text(7);
  return run;
}

// ClaimJob appends the record after these eight, as column 8; a column added here moves it.
constexpr const char* kRunColumns = "id, player, world, score, daily, submitted, status, reason";

}  // namespace

// Runs inside the caller's transaction, so a new player and the first token are stored together.
// Only the hash is stored: the secret is in the returned token and cannot be read back later.
NewPlayer ServiceStore::AddToken(Transaction& t, Player p, int64_t now) {
  const std::string secret = Base64Url(RandomBytes(32));
  t.Run("INSERT INTO tokens (hash, player, created) VALUES ($1, $2, $3)", {TokenHash(secret), p.id, now});
  NewPlayer out{std::move(p), {}};
  // The id is taken from out.player because p has been moved from.
  out.token = std::string(kTokenMark) + out.player.id + "." + secret;
  return out;
}

NewPlayer ServiceStore::CreatePlayer(const std::string& name, int64_t now) {
  Player p{Hex(RandomBytes(16)), name, now};
  NewPlayer out;
  _db.Transact(
      [&](Transaction& t) {
        t.Run("INSERT INTO players (id, name, created) VALUES ($1, $2, $3)", {p.id, p.name, now});
        // Hands over a copy of p, so the lambda still has its values should it run again.
        out = AddToken(t, p, now);
      },
      true);
  return out;
}

namespace {

struct TokenParts {
  std::string id, hash;
};

// A token's player id and the hash of its secret; nothing when it is not a token's shape.
std::optional<TokenParts> SplitToken(std::string_view v) {
  if (v.substr(0, kTokenMark.size()) != kTokenMark) return std::nullopt;
  v.remove_prefix(kTokenMark.size());
  // The length is tested first, so that the index of the dot is within the text.
  if (v.size() != kIdHex + 1 + kSecretChars || v[kIdHex] != '.') return std::nullopt;
  std::string id(v.substr(0, kIdHex));
  if (!IsHexId(id)) return std::nullopt;
  return TokenParts{std::move(id), TokenHash(v.substr(kIdHex + 1))};
}

}  // namespace

// The id inside the token picks the player's rows, and the secret's hash must equal one of them. A
// token of the wrong shape is turned away without a query.
std::optional<Player> ServiceStore::Authenticate(const std::string& token) {
  const std::optional<TokenParts> parts = SplitToken(token);
  if (!parts) return std::nullopt;
  const std::string& id = parts->id;
  const std::string& hash = parts->hash;
  std::optional<Player> found;
  _db.Transact(
      [&](Transaction& t) {
        // Every token of the player is compared, each in constant time, so that the time taken
        // says nothing of which came close.
        bool match = false;
        SqlRows rows = t.Run("SELECT t.hash, p.name, p.created FROM tokens t JOIN players p ON p.id = t.player "
                             "WHERE t.player = $1",
                             {id});
        for (const SqlRow& r : rows) match |= SameSecret(r.Text(0), hash);
        // The join repeats the player's name and creation time on every token's row, so the first
        // row serves. A match means there is at least one row.
        if (match) found = Player{id, rows[0].Text(1), rows[0].Int(2)};
      },
      false);
  return found;
}

/// The hash of the last token proven for each player id, kept for the reads that need only the
/// id (a board's own rank): those cost no trip to the database after the first.
class ServiceStore::KnownTokens {
 public:
  static constexpr size_t kMax = 100000;  // about 20 MB; forgotten all at once when full
  bool Has(const TokenParts& t) {
    std::lock_guard lock(_mutex);
    auto it = _hashes.find(t.id);
    return it != _hashes.end() && SameSecret(it->second, t.hash);
  }
  void Add(const TokenParts& t) {
    std::lock_guard lock(_mutex);
    // Clearing loses nothing but time: each player's next request is proven by the database again.
    if (_hashes.size() >= kMax) _hashes.clear();
    // One hash per player: two devices used in turn replace each other's entry, and each then goes
    // back to the database.
    _hashes[t.id] = t.hash;
  }

 private:
  std::mutex _mutex;
  std::unordered_map<std::string, std::string> _hashes;
};

std::optional<std::string> ServiceStore::PlayerOfToken(const std::string& token) {
  const std::optional<TokenParts> parts = SplitToken(token);
  if (!parts) return std::nullopt;
  if (_known->Has(*parts)) return parts->id;
  // Only a token the database has confirmed gets into the cache, so a wrong one is looked up each
  // time.
  if (!Authenticate(token)) return std::nullopt;
  _known->Add(*parts);
  return parts->id;
}

std::optional<Player> ServiceStore::FindPlayer(const std::string& id) {
  std::optional<Player> found;
  _db.Transact(
      [&](Transaction& t) {
        SqlRows p = t.Run("SELECT id, name, created FROM players WHERE id = $1", {id});
        if (!p.empty()) found = Player{p[0].Text(0), p[0].Text(1), p[0].Int(2)};
      },
      false);
  return found;
}

// An unknown id changes no row and raises no error.
void ServiceStore::Rename(const std::string& id, const std::string& name) {
  _db.Transact([&](Transaction& t) { t.Run("UPDATE players SET name = $1 WHERE id = $2", {name, id}); }, true);
}

// Gives one entry per name, in the order asked. Its last field is true only when this call
// unlocked it, so a name listed twice is new the first time and not the second.
std::vector<Unlocked> ServiceStore::Unlock(const std::string& player, const std::vector<std::string>& names,
                                           int64_t now) {
  std::vector<Unlocked> out;
  _db.Transact(
      [&](Transaction& t) {
        // Cleared so that a second run of the lambda would not add the entries twice.
        out.clear();
        for (const std::string& name : names) {
          SqlRows added = t.Run(
              "INSERT INTO achievements (player, name, unlocked) VALUES ($1, $2, $3) ON CONFLICT (player, name) DO NOTHING "
              "RETURNING unlocked",
              {player, name, now});
          // RETURNING yields a row only when the insert took place, so no row means it was
          // unlocked before, and the earlier time is read below.
          if (!added.empty()) {
            out.push_back({name, now, true});
            continue;
          }
          SqlRows had = t.Run("SELECT unlocked FROM achievements WHERE player = $1 AND name = $2", {player, name});
          out.push_back({name, had.empty() ? now : had[0].Int(0), false});
        }
      },
      true);
  return out;
}

std::vector<Unlocked> ServiceStore::Achievements(const std::string& player) {
  std::vector<Unlocked> out;
  _db.Transact(
      [&](Transaction& t) {
        for (const SqlRow& r :
             t.Run("SELECT name, unlocked FROM achievements WHERE player = $1 ORDER BY unlocked, name", {player}))
          out.push_back({r.Text(0), r.Int(1), false});
      },
      false);
  return out;
}

// A player without a save gets a default SaveRow, not an error.
SaveRow ServiceStore::Save(const std::string& player) {
  SaveRow out;
  _db.Transact(
      [&](Transaction& t) {
        SqlRows r = t.Run("SELECT version, settings FROM saves WHERE player = $1", {player});
        if (!r.empty()) out = {r[0].Int(0), r[0].Text(1)};
      },
      false);
  return out;
}

// Reads, merges and writes in one transaction. The callback gets the stored row and returns the
// new settings text, and it runs while the transaction is open, so it should be quick and free of
// side effects.
SaveRow ServiceStore::UpdateSave(const std::string& player, const std::function<std::string(const SaveRow&)>& merge,
                                 int64_t now) {
  SaveRow out;
  _db.Transact(
      [&](Transaction& t) {
        SaveRow current;
        // Locks the row on PostgreSQL, so that two saves at once merge one after the other.
        SqlRows r = t.Run(_db.kind() == Database::Kind::Postgres
                              ? "SELECT version, settings FROM saves WHERE player = $1 FOR UPDATE"
                              : "SELECT version, settings FROM saves WHERE player = $1",
                          {player});
        if (!r.empty()) current = {r[0].Int(0), r[0].Text(1)};
        // The version goes up by one with each save, even when the merge changes nothing.
        out = {current.version + 1, merge(current)};
        t.Run("INSERT INTO saves (player, version, settings, updated) VALUES ($1, $2, $3, $4) ON CONFLICT (player) "
              "DO UPDATE SET version = excluded.version, settings = excluded.settings, updated = excluded.updated",
              {player, out.version, out.settings, now});
      },
      true);
  return out;
}

// Draws codes until one is not in the table yet, and stores it with its expiry time.
std::string ServiceStore::MakeLinkCode(const std::string& player, int64_t now) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHJKMNPQRSTVWXYZ23456789";
  std::string code;
  _db.Transact(
      [&](Transaction& t) {
        // An expired code stays for another kLinkCodeSeconds, so that UseLinkCode can still answer
        // Expired instead of Unknown.
        t.Run("DELETE FROM link_codes WHERE expires < $1", {now - kLinkCodeSeconds});
        for (;;) {
          // 30 letters, 8 places: about 2^39 codes; each byte is drawn again when it would bias.
          code.clear();
          while (code.size() < 8) {
            const auto b = static_cast<unsigned char>(RandomBytes(1)[0]);
            // 240 is 8 times 30, so each letter stands for exactly 8 byte values. Byte 67 gives 67
            // % 30 = 7, the letter H; byte 245 is drawn again.
            if (b < 240) code += kAlphabet[b % kAlphabet.size()];
          }
          SqlRows added = t.Run(
              "INSERT INTO link_codes (code, player, expires) VALUES ($1, $2, $3) ON CONFLICT (code) DO NOTHING "
              "RETURNING code",
              {code, player, now + kLinkCodeSeconds});
          if (!added.empty()) return;
        }
      },
      true);
  return code;
}

// Fills `linked` only when the outcome is Linked. The device gets a token of its own, and the
// player's earlier tokens stay valid.
LinkOutcome ServiceStore::UseLinkCode(const std::string& code, int64_t now, NewPlayer& linked) {
  LinkOutcome outcome = LinkOutcome::Unknown;
  _db.Transact(
      [&](Transaction& t) {
        // Marks it used in the same statement that checks it, so two devices cannot both use it.
        SqlRows used = t.Run(
            "UPDATE link_codes SET used = $2 WHERE code = $1 AND used IS NULL AND expires >= $2 RETURNING player",
            {code, now});
        if (used.empty()) {
          // The update matched nothing: a code that is not in the table is Unknown, one that is
          // there was used already or is out of time, and both answer Expired.
          outcome = t.Run("SELECT 1 FROM link_codes WHERE code = $1", {code}).empty() ? LinkOutcome::Unknown
                                                                                     : LinkOutcome::Expired;
          return;
        }
        SqlRows p = t.Run("SELECT id, name, created FROM players WHERE id = $1", {used[0].Text(0)});
        if (p.empty()) return;
        linked = AddToken(t, Player{p[0].Text(0), p[0].Text(1), p[0].Int(2)}, now);
        outcome = LinkOutcome::Linked;
      },
      true);
  return outcome;
}

// Returns true when the run is new. For an id already in the table it returns false and gives back
// the row stored first, with its present status and its own player, whoever sends the record now.
bool ServiceStore::StoreRun(Transaction& t, const RunInfo& run, const std::string& recordBase64, RunInfo& stored) {
  SqlRows added = t.Run(
      "INSERT INTO runs (id, player, world, score, daily, day, submitted, status, record) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, 'pending', $8) ON CONFLICT (id) DO NOTHING RETURNING id",
      {run.id, run.player, run.world, run.score, run.daily.empty() ? SqlValue{} : SqlValue{run.daily},
       DayOf(run.submitted), run.submitted, recordBase64});
  if (!added.empty()) {
    // Written in the same transaction as the run, so that a pending run does not end up without a
    // job.
    t.Run("INSERT INTO jobs (run, state, tries, created) VALUES ($1, 'queued', 0, $2)", {run.id, run.submitted});
    stored = run;
    stored.status = "pending";
    return true;
  }
  SqlRows r = t.Run(std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = $1", {run.id});
  if (!r.empty()) stored = RunFrom(r[0]);
  return false;
}

/// Gathers the submissions that arrive while a commit is under way and commits them in the next
/// transaction, one writer thread for the store: the disk's flush is paid once per batch.
class ServiceStore::SubmitBatcher {
 public:
  explicit SubmitBatcher(ServiceStore& store) : _store(store), _writer([this] { Write(); }) {}
  // The writer leaves only once the queue is empty, so submissions already waiting are still
  // committed before the join returns.
  ~SubmitBatcher() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _wake.notify_all();
    _writer.join();
  }
  bool Submit(const RunInfo& run, const std::string& record, RunInfo& stored) {
    // Lives on the caller's stack, as do the things it points to. The writer may use it because
    // this call does not return before `finished` is set.
    Pending p{&run, &record, &stored, false, false, {}};
    std::unique_lock lock(_mutex);
    _queue.push_back(&p);
    _wake.notify_all();
    // All submitters share one condition, so each wakes with the rest and checks its own flag.
    _done.wait(lock, [&] { return p.finished; });
    if (p.error) std::rethrow_exception(p.error);
    return p.isNew;
  }

 private:
  struct Pending {
    const RunInfo* run;
    const std::string* record;
    RunInfo* stored;
    bool isNew = false, finished = false;
    std::exception_ptr error;
  };
  void Write() {
    std::unique_lock lock(_mutex);
    for (;;) {
      _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
      if (_queue.empty() && _stop) return;
      std::vector<Pending*> batch;
      // At most 512 runs go into a transaction, oldest first: with 600 waiting, 512 are committed
      // and 88 are left for the next.
      while (!_queue.empty() && batch.size() < 512) {
        batch.push_back(_queue.front());
        _queue.pop_front();
      }
      // The lock is released during the commit, which is what lets the next batch gather.
      lock.unlock();
      std::exception_ptr error;
      try {
        _store._db.Transact(
            [&](Transaction& t) {
              // Goes in queue order, so when one batch holds the same record twice, the second
              // finds the first's row and is not new.
              for (Pending* p : batch) p->isNew = _store.StoreRun(t, *p->run, *p->record, *p->stored);
            },
            true);
      } catch (...) {
        // The batch is one transaction, so its failure belongs to every run in it; each submitter
        // rethrows it from Submit.
        error = std::current_exception();
      }
      // Results are set and announced under the lock. Once it is released a submitter may return
      // and its Pending is gone, so nothing may touch the batch's entries afterwards.
      lock.lock();
      for (Pending* p : batch) {
        p->error = error;
        p->finished = true;
      }
      _done.notify_all();
    }
  }
  ServiceStore& _store;
  std::mutex _mutex;
  std::condition_variable _wake, _done;
  std::deque<Pending*> _queue;
  bool _stop = false;
  // Declared last, because members are built in this order and the thread uses all the others as
  // soon as it starts.
  std::thread _writer;
};

// The batcher's thread works on the database through *this, so _db has to be set before the
// batcher is made.
ServiceStore::ServiceStore(Database& db)
    : _db(db),
      _boards(std::make_unique<BoardCache>()),
      _known(std::make_unique<KnownTokens>()),
      _batcher(std::make_unique<SubmitBatcher>(*this)) {}

ServiceStore::~ServiceStore() = default;

// Blocks until the batch with this run is committed or has failed; a failure is thrown here.
bool ServiceStore::SubmitRun(const RunInfo& run, const std::string& recordBase64, RunInfo& stored) {
  return _batcher->Submit(run, recordBase64, stored);
}

std::optional<RunInfo> ServiceStore::FindRun(const std::string& id) {
  std::optional<RunInfo> out;
  _db.Transact(
      [&](Transaction& t) {
        SqlRows r = t.Run(std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = $1", {id});
        if (!r.empty()) out = RunFrom(r[0]);
      },
      false);
  return out;
}

// A pending or rejected run gives nothing, just like an unknown id.
std::optional<std::string> ServiceStore::VerifiedRecord(const std::string& id) {
  std::optional<std::string> out;
  _db.Transact(
      [&](Transaction& t) {
        SqlRows r = t.Run("SELECT record FROM runs WHERE id = $1 AND status = 'verified'", {id});
        if (!r.empty()) out = r[0].Text(0);
      },
      false);
  return out;
}

// Leases the oldest job that is queued, or that has been running longer than the lease because its
// verifier did not finish. With a lease of 60 seconds at time 1000, a job claimed before 940 is
// handed out again. Nothing is returned when no job is due.
std::optional<Job> ServiceStore::ClaimJob(const std::string& verifier, int64_t now, int64_t leaseSeconds) {
  std::optional<Job> out;
  _db.Transact(
      [&](Transaction& t) {
        out.reset();
        // On PostgreSQL the picked row is locked and rows locked by others are skipped, so
        // verifiers claiming at once get different jobs without waiting for each other.
        const char* pick =
            _db.kind() == Database::Kind::Postgres
                ? "SELECT run, tries FROM jobs WHERE state = 'queued' OR (state = 'running' AND claimed_at < $1) "
                  "ORDER BY created LIMIT 1 FOR UPDATE SKIP LOCKED"
                : "SELECT run, tries FROM jobs WHERE state = 'queued' OR (state = 'running' AND claimed_at < $1) "
                  "ORDER BY created LIMIT 1";
        SqlRows j = t.Run(pick, {now - leaseSeconds});
        if (j.empty()) return;
        const std::string run = j[0].Text(0);
        // Counts this claim too, so the first one is try 1. It is stored at once, so a verifier
        // that dies has still used up a try.
        const int tries = static_cast<int>(j[0].Int(1)) + 1;
        t.Run("UPDATE jobs SET state = 'running', tries = $2, claimed_by = $3, claimed_at = $4 WHERE run = $1",
              {run, int64_t{tries}, verifier, now});
        SqlRows r = t.Run(std::string("SELECT ") + kRunColumns + ", record FROM runs WHERE id = $1", {run});
        if (r.empty()) return;
        out = Job{RunFrom(r[0]), tries, r[0].Text(8)};
      },
      true);
  return out;
}

// Marks the run, removes its job and raises the player's best on each board it counts for, all in
// one transaction, so the status and the boards cannot disagree.
void ServiceStore::Verified(const std::string& runId, int64_t) {
  _db.Transact(
      [&](Transaction& t) {
        SqlRows r = t.Run(std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = $1", {runId});
        if (r.empty()) return;
        // The status from before the update, which tells below whether the boards have had this
        // run already.
        const RunInfo run = RunFrom(r[0]);
        // Has no condition on the old status, so a run rejected earlier becomes verified and loses
        // its reason.
        t.Run("UPDATE runs SET status = 'verified', reason = NULL WHERE id = $1", {runId});
        t.Run("DELETE FROM jobs WHERE run = $1", {runId});
        if (run.status == "verified") return;  // a second verifier finished it too
        // The day board follows the day the run was sent in, however late it is verified.
        std::vector<std::string> boards = {AllTimeBoard(run.world), DayBoard(run.world, DayOf(run.submitted))};
        if (!run.daily.empty()) boards.push_back(DailyBoard(run.daily));
        for (const std::string& board : boards) {
          SqlRows had = t.Run("SELECT score FROM bests WHERE board = $1 AND player = $2", {board, run.player});
          if (had.empty()) {
            t.Run("INSERT INTO bests (board, player, score, at, run) VALUES ($1, $2, $3, $4, $5)",
                  {board, run.player, run.score, run.submitted, run.id});
            // The size counts players, not runs, so it grows only with a player's first best on
            // the board. ReadBoard relies on it for the total.
            t.Run("INSERT INTO board_sizes (board, total) VALUES ($1, 1) ON CONFLICT (board) DO UPDATE SET total = "
                  "board_sizes.total + 1",
                  {board});
          } else if (run.score > had[0].Real(0)) {
            // Only a higher score gets here. An equal one keeps the earlier time, which ranks
            // ahead in a tie.
            t.Run("UPDATE bests SET score = $3, at = $4, run = $5 WHERE board = $1 AND player = $2",
                  {board, run.player, run.score, run.submitted, run.id});
          }
        }
      },
      true);
}

void ServiceStore::Rejected(const std::string& runId, const std::string& reason) {
  _db.Transact(
      [&](Transaction& t) {
        // Only a pending run can be rejected, so a late rejection does not undo another verifier's
        // success.
        t.Run("UPDATE runs SET status = 'rejected', reason = $2 WHERE id = $1 AND status = 'pending'", {runId, reason});
        t.Run("DELETE FROM jobs WHERE run = $1", {runId});
      },
      true);
}

// `tries` is the count ClaimJob gave with the job. At kMaxTries the run is rejected for good with
// this reason.
void ServiceStore::RetryOrReject(const std::string& runId, int tries, const std::string& reason) {
  if (tries >= kMaxTries) return Rejected(runId, reason);
  _db.Transact(
      [&](Transaction& t) {
        // Keeps the creation time, so the job returns to its old place near the front, and keeps
        // its tries.
        t.Run("UPDATE jobs SET state = 'queued', claimed_by = NULL, claimed_at = NULL WHERE run = $1", {runId});
      },
      true);
}

// Includes jobs being played now as well as waiting ones; finished jobs have been deleted.
int64_t ServiceStore::QueueDepth() {
  int64_t n = 0;
  _db.Transact([&](Transaction& t) { n = t.Run("SELECT COUNT(*) FROM jobs").at(0).Int(0); }, false);
  return n;
}

/// The tops and spreads of boards, as last read.
class ServiceStore::BoardCache {
 public:
  struct Top {
    double read = -1e9;
    int64_t total = 0;
    std::vector<BoardEntry> entries;
    std::shared_ptr<const std::string> json;
  };
  struct Spread {
    // Far in the past, so a newly made entry is due for reading at once.
    double read = -1e9;
    // Set while one caller reads the spread, so that others go on with the old one instead of
    // sending the same heavy query.
    bool refreshing = false;
    // Shared and constant: a reader keeps its copy after the lock is released, even when a newer
    // one takes its place.
    std::shared_ptr<const std::vector<double>> scores;  // every thousandth of the board, best first
  };
  std::mutex mutex;
  // Keyed by board and limit, so each length of list is kept on its own.
  std::map<std::pair<std::string, int>, Top> tops;
  std::map<std::string, Spread> spreads;
};

namespace {
// A steady clock, so that setting the system's time does not change how old an entry looks.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void ServiceStore::ForgetBoards() {
  std::lock_guard lock(_boards->mutex);
  _boards->tops.clear();
  _boards->spreads.clear();
}

// Works in up to three steps: the top entries, from the cache when less than a second old; for a
// large board, the spread used to estimate ranks; and the place of `me`, exact near the top and a
// percentage further down. With an empty `me` only the first step runs. No database call is made
// while the cache's lock is held.
Board ServiceStore::ReadBoard(const std::string& board, int limit, const std::string& me) {
  Board out;
  const double now = SteadySeconds();
  bool fresh = false;
  {
    std::lock_guard lock(_boards->mutex);
    auto it = _boards->tops.find({board, limit});
    if (it != _boards->tops.end() && now - it->second.read < 1.0) {
      out.total = it->second.total;
      out.entries = it->second.entries;
      out.entriesJson = it->second.json;
      fresh = true;
    }
  }
  if (!fresh) {
    _db.Transact(
        [&](Transaction& t) {
          out.entries.clear();
          SqlRows total = t.Run("SELECT total FROM board_sizes WHERE board = $1", {board});
          out.total = total.empty() ? 0 : total[0].Int(0);
          int64_t rank = 0;
          // Ties go to the earlier time, then the lower player id. The query that counts who is
          // ahead uses the same order, so a rank found there agrees with this list.
          for (const SqlRow& r : t.Run("SELECT b.player, p.name, b.score, b.at, b.run FROM bests b JOIN players p ON "
                                       "p.id = b.player WHERE b.board = $1 ORDER BY b.score DESC, b.at, b.player "
                                       "LIMIT $2",
                                       {board, int64_t{limit}}))
            out.entries.push_back({++rank, r.Text(0), r.Text(1), r.Text(4), r.Real(2), r.Int(3)});
        },
        false);
    nlohmann::json list = nlohmann::json::array();
    for (const BoardEntry& e : out.entries)
      list.push_back({{"rank", e.rank}, {"player", e.player}, {"name", e.name}, {"score", e.score}, {"at", e.at},
                      {"run", e.run}});
    // Dumped once here and shared, so answers from the cache need not build the list again.
    out.entriesJson = std::make_shared<const std::string>(list.dump());
    std::lock_guard lock(_boards->mutex);
    _boards->tops[{board, limit}] = {now, out.total, out.entries, out.entriesJson};
  }
  if (me.empty()) return out;

  // The board's spread: every thousandth score, best first (read again when it is older than 30
  // seconds); none while a board this small is counted exactly.
  std::shared_ptr<const std::vector<double>> spread;
  if (out.total > kExactRanks) {
    bool refresh = false;
    {
      std::lock_guard lock(_boards->mutex);
      BoardCache::Spread& s = _boards->spreads[board];
      // One caller per 30 seconds takes the refresh. The rest use the last spread, which is null
      // until the first read is done; they then count exactly.
      if (now - s.read >= 30.0 && !s.refreshing) s.refreshing = refresh = true;
      else spread = s.scores;
    }
    if (refresh) {
      auto scores = std::make_shared<std::vector<double>>();
      try {
        _db.Transact(
            [&](Transaction& t) {
              scores->clear();
              // A board of 250000 has step 250, so the marks are the scores at ranks 250, 500 and
              // so on, 1000 in all. With 2500 the step is 2 and there are 1250 marks.
              const int64_t step = std::max<int64_t>(1, out.total / 1000);
              for (const SqlRow& r :
                   t.Run("SELECT score FROM (SELECT score, ROW_NUMBER() OVER (ORDER BY score DESC) AS n "
                         "FROM bests WHERE board = $1) AS ranked WHERE n % $2 = 0 ORDER BY n",
                         {board, step}))
                scores->push_back(r.Real(0));
            },
            false);
      } catch (...) {
        // Without this reset the flag would stay set and the board's spread would not be read
        // again until the cache is forgotten.
        std::lock_guard lock(_boards->mutex);
        _boards->spreads[board].refreshing = false;
        throw;
      }
      spread = scores;
      std::lock_guard lock(_boards->mutex);
      _boards->spreads[board] = {now, false, scores};
    }
  }
  const size_t marks = spread ? spread->size() : 0;
  // The share of the board, in hundredths, that scores at least as much as one with `above` of the
  // spread's marks at or over its score.
  auto share = [&](size_t above) { return 100.0 * static_cast<double>(above + 1) / static_cast<double>(marks); };
  // Well beyond the exact ranks by the spread (bests only rise, so more are ahead by now, not
  // fewer), a player's rank is not counted. That holds for scores at or below one mark of the
  // spread: the first `far` marks put a score beyond, so every score above mark far - 1 is counted.
  auto beyond = [&](size_t above) { return share(above) / 100.0 * static_cast<double>(out.total) > 1.2 * kExactRanks; };
  // Finds the fewest marks that put a score beyond. Suppose kExactRanks were 1000, with 250000
  // players and 1000 marks: each mark stands for 250 players, 5 * 250 is the first product over
  // 1200, so far is 4 and scores above the fourth mark are counted.
  size_t far = 0;
  while (marks > 0 && far <= marks && !beyond(far)) far++;
  // Scores above this are counted: -1 counts every one (bests are never negative), the largest
  // double none.
  const double countAbove = marks == 0 || far > marks ? -1.0
                            : far == 0               ? std::numeric_limits<double>::max()
                                                     : (*spread)[far - 1];

  // The own best and, when it is near enough the top, how many are ahead of it: one round trip.
  std::optional<double> score;
  // Stays empty when the score is not above countAbove, where the query gives NULL instead of
  // counting.
  std::optional<int64_t> ahead;
  _db.Transact(
      [&](Transaction& t) {
        // The inner LIMIT stops the count at kExactRanks, so a player far down costs no scan of
        // everyone ahead. A result equal to the limit means that many or more.
        SqlRows mine = t.Run(
            "SELECT m.score, m.at, CASE WHEN m.score > $3 THEN (SELECT COUNT(*) FROM (SELECT 1 FROM bests b "
            "WHERE b.board = m.board AND b.score >= m.score AND (b.score > m.score OR b.at < m.at OR "
            "(b.at = m.at AND b.player < m.player)) ORDER BY b.score DESC LIMIT $4) AS ahead) END "
            "FROM bests m WHERE m.board = $1 AND m.player = $2",
            {board, me, countAbove, kExactRanks});
        // No best on this board: the answer has the top and no place.
        if (mine.empty()) return;
        score = mine[0].Real(0);
        if (!mine[0].Null(2)) ahead = mine[0].Int(2);
      },
      false);
  if (!score) return out;

  // Rounds up to a tenth, so 3.21 shows as 3.3 and no place looks better than it is. The cap is
  // needed because a score below every mark gets a share slightly over 100.
  auto percentile = [](double p) { return std::min(100.0, std::ceil(p * 10.0) / 10.0); };
  std::optional<double> spreadShare;
  if (marks > 0) {
    // The marks fall, hence std::greater: this finds the first mark below the score, and its index
    // is the number of marks at or over it. For marks 90, 80, 80, 70 and a score of 80 that is 3.
    const auto at = std::upper_bound(spread->begin(), spread->end(), *score, std::greater<double>());
    spreadShare = share(static_cast<size_t>(at - spread->begin()));
  }
  // A count that reached the limit is not a rank, so it must be below it. Otherwise the percentage
  // is given, or 100 when there is no spread to work from.
  if (ahead && *ahead < kExactRanks) out.me = BoardPlace{*ahead + 1, std::nullopt, *score};
  else out.me = BoardPlace{std::nullopt, percentile(spreadShare.value_or(100.0)), *score};
  return out;
}

}  // namespace orv::server
