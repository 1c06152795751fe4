// The SQLite engine: one file in WAL mode, a connection per concurrent request (taken from a
// pool), each statement prepared once per connection. A commit returns once it is on the disk
// (synchronous=FULL), so a submission acknowledged survives a kill or a power cut.
#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "server/Database.h"

namespace orv::server {
namespace {

// An SQLite handle with the statements prepared on it, keyed by their SQL. The transparent
// std::less<> lets Run look one up by string_view without building a string.
struct Connection {
  sqlite3* db = nullptr;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements;
  // Statements go first: sqlite3_close refuses to close a handle that still has unfinalized ones.
  ~Connection() {
    for (auto& [sql, st] : statements) sqlite3_finalize(st);
    sqlite3_close(db);
  }
};

// Signals that a lock is held elsewhere; Transact catches it and runs the whole transaction again.
struct Busy {};

class SqliteTransaction final : public Transaction {
 public:
  explicit SqliteTransaction(Connection& c) : _c(c) {}
  SqlRows Run(std::string_view sql, const std::vector<SqlValue>& params) override {
    auto it = _c.statements.find(sql);
    if (it == _c.statements.end()) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v3(_c.db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
          SQLITE_OK)
        Fail("prepare");
      it = _c.statements.emplace(std::string(sql), st).first;
    }
    sqlite3_stmt* st = it->second;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    for (size_t i = 0; i < params.size(); i++) {
      // Binding is by name, so params[0] fills every `$1`, wherever it stands in the statement.
      const std::string name = "$" + std::to_string(i + 1);
      const int at = sqlite3_bind_parameter_index(st, name.c_str());
      if (at == 0) continue;  // a parameter the statement does not use
      const SqlValue& v = params[i];
      // Text is bound with SQLITE_TRANSIENT, which copies it: the bindings stay on the cached
      // statement after `params` is gone.
      if (const auto* n = std::get_if<int64_t>(&v)) sqlite3_bind_int64(st, at, *n);
      else if (const auto* d = std::get_if<double>(&v)) sqlite3_bind_double(st, at, *d);
      else if (const auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(st, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
      else sqlite3_bind_null(st, at);
    }
    SqlRows rows;
    for (;;) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // The statement stays in the cache, so it must not be left half-run when an exception
        // leaves here.
        sqlite3_reset(st);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw Busy{};
        Fail("step");
      }
      SqlRow row;
      const int n = sqlite3_column_count(st);
      row.columns.reserve(n);
      for (int c = 0; c < n; c++) {
        if (sqlite3_column_type(st, c) == SQLITE_NULL) {
          row.columns.emplace_back();
          continue;
        }
        // to_chars writes the shortest text that reads back as the same double, so a score keeps
        // its exact value.
        if (sqlite3_column_type(st, c) == SQLITE_FLOAT) {
          char buf[32];
          auto [end, ec] = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(st, c));
          row.columns.emplace_back(std::string(buf, end));
          continue;
        }
        // The text must be fetched before its length, because sqlite3_column_text may convert the
        // value: an integer 42 becomes "42", 2 bytes.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        row.columns.emplace_back(std::string(text, sqlite3_column_bytes(st, c)));
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(st);
    return rows;
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("sqlite ") + what + ": " + sqlite3_errmsg(_c.db));
  }
  Connection& _c;
};

class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(std::string path) : _path(std::move(path)) {
    // Open one at once, so that a path that cannot be used is said at start.
    Release(Acquire());
  }
  Kind kind() const override { return Kind::Sqlite; }

  // `work` can run up to 51 times, so it must tolerate starting over. The pauses between attempts
  // grow from 2 ms to 51 ms, 1325 ms in all, besides the waiting SQLite does itself.
  void Transact(const std::function<void(Transaction&)>& work, bool write) override {
    std::unique_ptr<Connection> c = Acquire();
    for (int attempt = 0;; attempt++) {
      try {
        // A writer takes the write lock at the start. Had it read first and upgraded later, SQLite
        // could refuse at once because another connection had written in between.
        Exec(*c, write ? "BEGIN IMMEDIATE" : "BEGIN");
        SqliteTransaction t(*c);
        work(t);
        Exec(*c, "COMMIT");
        Release(std::move(c));
        return;
      } catch (const Busy&) {
        // The result is ignored, since BEGIN itself may have failed and left nothing to roll back.
        sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (attempt >= 50) {
          Release(std::move(c));
          throw DatabaseUnavailable("the database is busy");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + attempt));
      } catch (...) {
        // An exception from `work` ends here too. The rollback comes before Release, or the next
        // BEGIN on this connection would fail.
        sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
        Release(std::move(c));
        throw;
      }
    }
  }

 private:
  static void Exec(Connection& c, const char* sql) {
    const int rc = sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw Busy{};
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(c.db));
  }

  // Reuses the connection released last, or opens one outside the lock so that other requests need
  // not wait for it. The caller has it alone until Release, as SQLITE_OPEN_NOMUTEX requires.
  std::unique_ptr<Connection> Acquire() {
    {
      std::lock_guard lock(_mutex);
      if (!_free.empty()) {
        auto c = std::move(_free.back());
        _free.pop_back();
        return c;
      }
    }
    auto c = std::make_unique<Connection>();
    if (sqlite3_open_v2(_path.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
      throw DatabaseUnavailable("cannot open \"" + _path + "\": " + sqlite3_errmsg(c->db));
    sqlite3_busy_timeout(c->db, 5000);
    // WAL mode persists in the file, but the other two settings belong to the connection, so each
    // new one sets them.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"})
      if (sqlite3_exec(c->db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DatabaseUnavailable("cannot use \"" + _path + "\": " + sqlite3_errmsg(c->db));
    return c;
  }

  void Release(std::unique_ptr<Connection> c) {
    if (!c) return;
    std::lock_guard lock(_mutex);
    _free.push_back(std::move(c));
  }

  std::string _path;
  std::mutex _mutex;
  std::vector<std::unique_ptr<Connection>> _free;
};

}  // namespace

std::unique_ptr<Database> OpenSqlite(const std::string& path) { return std::make_unique<SqliteDatabase>(path); }

}  // namespace orv::server
