#pragma once
/// What the service keeps, over a Database: players and their tokens (hashed), achievements, saved
/// games, link codes, runs and their verification jobs, and the boards of best runs. Every method
/// is one transaction; none keeps state of its own, so any number of servers share one database.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/Database.h"

namespace orv::server {

struct Player {
  std::string id;
  std::string name;
  int64_t created = 0;
};

struct NewPlayer {
  Player player;
  std::string token;  // shown once; only its hash is kept
};

struct Unlocked {
  std::string name;
  int64_t unlocked = 0;
  bool isNew = false;
};

struct SaveRow {
  int64_t version = 0;
  std::string settings = "{}";  // JSON object
};

struct RunInfo {
  std::string id, player, world, status, reason;
  double score = 0;
  std::string daily;  // the daily climb's day, or empty
  int64_t submitted = 0;
};

struct Job {
  RunInfo run;
  int tries = 0;
  std::string record;  // base64
};

struct BoardEntry {
  int64_t rank = 0;
  std::string player, name, run;
  double score = 0;
  int64_t at = 0;
};

struct BoardPlace {
  std::optional<int64_t> rank;        // within the top kExactRanks
  std::optional<double> percentile;   // beyond it
  double score = 0;
};

struct Board {
  int64_t total = 0;
  std::vector<BoardEntry> entries;
  /// `entries` as the JSON list the protocol answers, made once per read of the top.
  std::shared_ptr<const std::string> entriesJson;
  std::optional<BoardPlace> me;
};

enum class LinkOutcome { Linked, Unknown, Expired };

class ServiceStore {
 public:
  static constexpr int64_t kExactRanks = 10000;
  static constexpr int kMaxTries = 3;
  static constexpr int64_t kLinkCodeSeconds = 600;

  explicit ServiceStore(Database& db);
  ~ServiceStore();
  Database& db() { return _db; }

  NewPlayer CreatePlayer(const std::string& name, int64_t now);
  /// The player a token belongs to (compared in constant time); nothing for any other token.
  std::optional<Player> Authenticate(const std::string& token);
  /// The id of the player a token belongs to, as Authenticate finds it; a token this process has
  /// seen proven before is not looked up again (tokens are never taken back, ids never change).
  std::optional<std::string> PlayerOfToken(const std::string& token);
  std::optional<Player> FindPlayer(const std::string& id);
  void Rename(const std::string& id, const std::string& name);

  /// Records each of `names` as unlocked now unless it already is (then its first time stays).
  std::vector<Unlocked> Unlock(const std::string& player, const std::vector<std::string>& names, int64_t now);
  std::vector<Unlocked> Achievements(const std::string& player);

  SaveRow Save(const std::string& player);
  /// Replaces the save by what `merge` makes of the current one, as the next version, in one
  /// transaction (two devices saving at once are merged one after the other).
  SaveRow UpdateSave(const std::string& player, const std::function<std::string(const SaveRow&)>& merge, int64_t now);

  /// A new link code for `player` (its canonical form: 8 characters, no dash).
  std::string MakeLinkCode(const std::string& player, int64_t now);
  /// Uses `code` (canonical form) once: on success `linked` gets the player and a new token.
  LinkOutcome UseLinkCode(const std::string& code, int64_t now, NewPlayer& linked);

  /// Stores a run and its job once (its id is the record's hash). True when it is new; `run` gets
  /// the run as stored (the first submission's, when it was sent before). Submissions arriving
  /// together are committed together (one durable commit for all), and each returns only once
  /// that commit is done.
  bool SubmitRun(const RunInfo& run, const std::string& recordBase64, RunInfo& stored);
  std::optional<RunInfo> FindRun(const std::string& id);
  /// The record (base64) of a verified run.
  std::optional<std::string> VerifiedRecord(const std::string& id);

  /// Claims the oldest waiting job, or one whose verifier has held it longer than `leaseSeconds`
  /// (it died); its tries count this claim.
  std::optional<Job> ClaimJob(const std::string& verifier, int64_t now, int64_t leaseSeconds);
  /// The run is verified: on the boards of its world (all time and its day) and the daily climb's.
  void Verified(const std::string& runId, int64_t now);
  void Rejected(const std::string& runId, const std::string& reason);
  /// The verification failed without an answer: the job waits again, or after kMaxTries the run
  /// is rejected with `reason`.
  void RetryOrReject(const std::string& runId, int tries, const std::string& reason);
  int64_t QueueDepth();

  /// A board's top `limit` and, when `me` is given, that player's place. The top is read again at
  /// most once a second per board and process, and the board's spread (for percentiles) every 30
  /// seconds: a busy board costs the database little, and is never more than that old.
  Board ReadBoard(const std::string& board, int limit, const std::string& me);
  /// Forgets what ReadBoard keeps (tests).
  void ForgetBoards();

  /// The board keys: a world's of all time, of a day, and the daily climb's of a day.
  static std::string AllTimeBoard(const std::string& world) { return "all:" + world; }
  static std::string DayBoard(const std::string& world, const std::string& day) { return "day:" + world + ":" + day; }
  static std::string DailyBoard(const std::string& day) { return "daily:" + day; }

 private:
  NewPlayer AddToken(Transaction& t, Player p, int64_t now);
  bool StoreRun(Transaction& t, const RunInfo& run, const std::string& recordBase64, RunInfo& stored);
  class SubmitBatcher;
  class BoardCache;
  class KnownTokens;
  Database& _db;
  std::unique_ptr<BoardCache> _boards;
  std::unique_ptr<KnownTokens> _known;
  std::unique_ptr<SubmitBatcher> _batcher;
};

}  // namespace orv::server
