/*
 * Chooses the storage engine by the URL's prefix and turns text columns into numbers, leaving the
 * SQL itself to the engines.
 */
#include "server/Database.h"

#include <charconv>

namespace orv::server {

std::unique_ptr<Database> OpenSqlite(const std::string& path);
std::unique_ptr<Database> OpenPostgres(const std::string& url);

const std::string& SqlRow::Text(size_t i) const {
  static const std::string kEmpty;
  // An index past the last column throws; a NULL gives the shared empty string, static so that the
  // returned reference stays valid.
  const auto& c = columns.at(i);
  return c ? *c : kEmpty;
}

int64_t SqlRow::Int(size_t i) const {
  const std::string& t = Text(i);
  int64_t v = 0;
  // On NULL or text without a leading number from_chars leaves v untouched, so the answer is 0.
  std::from_chars(t.data(), t.data() + t.size(), v);
  return v;
}

double SqlRow::Real(size_t i) const {
  const std::string& t = Text(i);
  double v = 0;
  std::from_chars(t.data(), t.data() + t.size(), v);
  return v;
}

std::unique_ptr<Database> Database::Open(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0 && url.size() > 7) return OpenSqlite(url.substr(7));
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return OpenPostgres(url);
  throw std::invalid_argument("--db wants sqlite:PATH or postgresql://…");
}

bool Database::Ping() {
  try {
    Transact([](Transaction& t) { t.Run("SELECT 1"); }, false);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace orv::server
