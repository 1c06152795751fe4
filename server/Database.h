#pragma once
/// The service's storage engine behind one interface: SQLite (a file) or PostgreSQL (a URL). The
/// service's queries are written once, with numbered parameters ($1, $2 …) that both understand,
/// and every value goes in as a parameter, never into the SQL text.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orv::server {

using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;

/// One row of an answer; each column as text (numbers in their decimal form), or nothing for NULL.
struct SqlRow {
  std::vector<std::optional<std::string>> columns;
  bool Null(size_t i) const { return !columns.at(i); }
  const std::string& Text(size_t i) const;
  int64_t Int(size_t i) const;
  double Real(size_t i) const;
};

using SqlRows = std::vector<SqlRow>;

/// The database cannot be reached (or went away in the middle): the request answers 503.
struct DatabaseUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Transaction {
 public:
  virtual ~Transaction() = default;
  /// Runs one statement with `params` bound to $1, $2 … in order.
  virtual SqlRows Run(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
};

class Database {
 public:
  enum class Kind { Sqlite, Postgres };
  virtual ~Database() = default;
  /// Opens `url`: "sqlite:PATH" or "postgresql://…" (or "postgres://…"). Throws with a line that
  /// says what is wrong when the URL is neither; a PostgreSQL server that does not answer yet is
  /// not an error (requests answer 503 until it does).
  static std::unique_ptr<Database> Open(const std::string& url);
  virtual Kind kind() const = 0;
  /// Runs `work` in one transaction and commits it; when this returns, the commit is durable.
  /// `write`: the work writes (SQLite takes the write lock at the start). Conflicts with other
  /// writers are retried a few times; a database that cannot be reached throws DatabaseUnavailable.
  virtual void Transact(const std::function<void(Transaction&)>& work, bool write) = 0;
  /// The database answers.
  bool Ping();
};

}  // namespace orv::server
