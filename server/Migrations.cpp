/*
 * Brings a database's schema up to date by running the steps it lacks and recording each in
 * schema_steps. The highest recorded step tells where to resume, so a second run on a current
 * database adds nothing. Locking, reading the position, applying and recording all happen in one
 * write transaction, in that order.
 */
#include "server/Migrations.h"

#include <array>
#include <ctime>

namespace orv::server {
namespace {

// Each step is a list of statements both engines run as written. Never change a step once it
// has shipped: add a new one.
const std::array<std::vector<const char*>, 1> kSteps = {{
    {
        "CREATE TABLE players (id TEXT PRIMARY KEY, name TEXT NOT NULL, created BIGINT NOT NULL)",
        "CREATE TABLE tokens (hash TEXT PRIMARY KEY, player TEXT NOT NULL REFERENCES players(id), created BIGINT NOT NULL)",
        "CREATE INDEX tokens_player ON tokens(player)",
        "CREATE TABLE achievements (player TEXT NOT NULL REFERENCES players(id), name TEXT NOT NULL, "
        "unlocked BIGINT NOT NULL, PRIMARY KEY (player, name))",
        "CREATE TABLE saves (player TEXT PRIMARY KEY REFERENCES players(id), version BIGINT NOT NULL, "
        "settings TEXT NOT NULL, updated BIGINT NOT NULL)",
        "CREATE TABLE link_codes (code TEXT PRIMARY KEY, player TEXT NOT NULL REFERENCES players(id), "
        "expires BIGINT NOT NULL, used BIGINT)",
        "CREATE TABLE runs (id TEXT PRIMARY KEY, player TEXT NOT NULL REFERENCES players(id), world TEXT NOT NULL, "
        "score DOUBLE PRECISION NOT NULL, daily TEXT, day TEXT NOT NULL, submitted BIGINT NOT NULL, "
        "status TEXT NOT NULL, reason TEXT, record TEXT NOT NULL)",
        "CREATE TABLE jobs (run TEXT PRIMARY KEY REFERENCES runs(id), state TEXT NOT NULL, tries INTEGER NOT NULL, "
        "claimed_by TEXT, claimed_at BIGINT, created BIGINT NOT NULL)",
        "CREATE INDEX jobs_queue ON jobs(state, created)",
        "CREATE TABLE bests (board TEXT NOT NULL, player TEXT NOT NULL REFERENCES players(id), "
        "score DOUBLE PRECISION NOT NULL, at BIGINT NOT NULL, run TEXT NOT NULL, PRIMARY KEY (board, player))",
        "CREATE INDEX bests_order ON bests(board, score DESC, at, player)",
        "CREATE TABLE board_sizes (board TEXT PRIMARY KEY, total BIGINT NOT NULL)",
    },
}};

}  // namespace

// Step numbers start at 1 and step n sits at index n - 1, so steps may only be appended;
// reordering them would change what a recorded number means.
int SchemaVersion() { return static_cast<int>(kSteps.size()); }

void Migrate(Database& db) {
  // The engine may run this work again after a conflict, which is why the position is read inside
  // it and not captured from outside.
  db.Transact(
      [&](Transaction& t) {
        // Held until the transaction ends. It comes before the first read so that a server that
        // had to wait then sees the steps the other one committed.
        if (db.kind() == Database::Kind::Postgres) t.Run("SELECT pg_advisory_xact_lock(7024113)");
        t.Run("CREATE TABLE IF NOT EXISTS schema_steps (step INTEGER PRIMARY KEY, applied BIGINT NOT NULL)");
        // MAX over an empty table is NULL; COALESCE makes it 0, so a new database starts at step
        // 1.
        SqlRows have = t.Run("SELECT COALESCE(MAX(step), 0) FROM schema_steps");
        const int64_t at = have.at(0).Int(0);
        // Stops before any step runs.
        if (at > SchemaVersion())
          throw std::runtime_error("the database has schema step " + std::to_string(at) + ", newer than this server's " +
                                   std::to_string(SchemaVersion()));
        for (int64_t step = at + 1; step <= SchemaVersion(); step++) {
          for (const char* sql : kSteps[step - 1]) t.Run(sql);
          // Recorded in the same transaction as the step's statements, so the two are committed
          // together.
          t.Run("INSERT INTO schema_steps (step, applied) VALUES ($1, $2)",
                {step, static_cast<int64_t>(std::time(nullptr))});
        }
      },
      true);
}

}  // namespace orv::server
