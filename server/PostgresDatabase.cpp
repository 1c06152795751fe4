// The PostgreSQL engine (libpqxx): a pool of connections, one per concurrent request, each
// transaction committed before the request answers. A connection that breaks is dropped and the
// request answers 503; the next request connects again, so the service recovers by itself when
// the database is back.
#include <pqxx/pqxx>

#include <charconv>
#include <chrono>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "server/Database.h"

namespace orv::server {
namespace {

/// A connection and the statements prepared on it (each query is parsed and planned once).
struct Connection {
  explicit Connection(const std::string& url) : c(url) {}
  pqxx::connection c;
  std::unordered_map<std::string, std::string> prepared;
};

class PostgresTransaction final : public Transaction {
 public:
  PostgresTransaction(pqxx::transaction_base& w, Connection& c) : _w(w), _c(c) {}
  SqlRows Run(std::string_view sql, const std::vector<SqlValue>& params) override {
    std::vector<std::optional<std::string>> texts;
    texts.reserve(params.size());
    for (const SqlValue& v : params) {
      if (const auto* n = std::get_if<int64_t>(&v)) texts.emplace_back(std::to_string(*n));
      else if (const auto* d = std::get_if<double>(&v)) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
        texts.emplace_back(std::string(buf, end));
      } else if (const auto* s = std::get_if<std::string>(&v)) texts.emplace_back(*s);
      else texts.emplace_back();
    }
    std::string key(sql);
    auto it = _c.prepared.find(key);
    if (it == _c.prepared.end()) {
      std::string name = "s" + std::to_string(_c.prepared.size());
      _c.c.prepare(name, key);
      it = _c.prepared.emplace(std::move(key), std::move(name)).first;
    }
    pqxx::result r = _w.exec_prepared(it->second, pqxx::prepare::make_dynamic_params(texts));
    SqlRows rows;
    rows.reserve(r.size());
    for (const auto& row : r) {
      SqlRow out;
      out.columns.reserve(row.size());
      for (const auto& field : row) {
        if (field.is_null()) out.columns.emplace_back();
        else out.columns.emplace_back(std::string(field.c_str(), field.size()));
      }
      rows.push_back(std::move(out));
    }
    return rows;
  }

 private:
  pqxx::transaction_base& _w;
  Connection& _c;
};

class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(std::string url) : _url(std::move(url)) {}
  Kind kind() const override { return Kind::Postgres; }

  void Transact(const std::function<void(Transaction&)>& work, bool write) override {
    for (int attempt = 0;; attempt++) {
      std::unique_ptr<Connection> c = Acquire();
      try {
        if (write) {
          pqxx::work w(c->c);
          PostgresTransaction t(w, *c);
          work(t);
          w.commit();
        } else {
          // Reads need no transaction of their own: each statement sees what is committed.
          pqxx::nontransaction w(c->c);
          PostgresTransaction t(w, *c);
          work(t);
          w.commit();
        }
        Release(std::move(c));
        return;
      } catch (const pqxx::broken_connection& e) {
        throw DatabaseUnavailable(std::string("the database went away: ") + e.what());
      } catch (const pqxx::in_doubt_error& e) {
        throw DatabaseUnavailable(std::string("a commit's outcome is unknown: ") + e.what());
      } catch (const pqxx::sql_error& e) {
        // Two writers on one row: try again (serialization failure, deadlock, unique race).
        const std::string state = e.sqlstate();
        const bool conflict = state == "40001" || state == "40P01" || state == "23505";
        if (c->c.is_open()) Release(std::move(c));
        if (!conflict || attempt >= 5) {
          if (state.rfind("08", 0) == 0 || state == "57P01" || state == "57P03")
            throw DatabaseUnavailable(std::string("the database went away: ") + e.what());
          throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt * 3));
      }
    }
  }

 private:
  std::unique_ptr<Connection> Acquire() {
    {
      std::lock_guard lock(_mutex);
      while (!_free.empty()) {
        auto c = std::move(_free.back());
        _free.pop_back();
        if (c->c.is_open()) return c;
      }
    }
    try {
      return std::make_unique<Connection>(_url);
    } catch (const std::exception& e) {
      throw DatabaseUnavailable(std::string("cannot connect to the database: ") + e.what());
    }
  }

  void Release(std::unique_ptr<Connection> c) {
    std::lock_guard lock(_mutex);
    if (_free.size() < 64) _free.push_back(std::move(c));
  }

  std::string _url;
  std::mutex _mutex;
  std::vector<std::unique_ptr<Connection>> _free;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url) { return std::make_unique<PostgresDatabase>(url); }

}  // namespace orv::server
