/*
 * Answers the service's HTTP requests by turning them into ServiceStore calls and the results into
 * JSON. A request first passes the pre-routing handler, which stamps its start, settles CORS and
 * takes from the per-address limit; then its route's handler runs, and last the logger counts it
 * in Metrics. The /v1 handlers are wrapped by `handle`, so they refuse by throwing and write only
 * their good answers themselves. The store, the metrics and the limiters are shared by all
 * requests, while the start time is kept per thread.
 */
#include "server/Api.h"

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "platform/replay/RunRecord.h"
#include "progression/Achievements.h"
#include "server/Crypto.h"
#include "server/DailyClimb.h"
#include "server/DisplayName.h"
#include "server/RequestParsing.h"
#include "server/SaveMerge.h"

namespace orv::server {
namespace {

using json = nlohmann::json;
// Used for durations and rate limits, since a steady clock does not jump when the system time is
// set. Times that are stored or sent come from `_options.clock` instead, so moving that clock in a
// test leaves the limits alone.
double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The route a path belongs to, for the figures (ids left out).
std::string RouteOf(const std::string& method, const std::string& path) {
  // Example: GET /v1/runs/<64 hex digits>/record becomes "GET /v1/runs/:id/record". The parts have
  // depths 0 to 3, and the one at depth 2 is replaced because the route built so far already holds
  // "/runs".
  std::string route;
  size_t start = 1;
  int depth = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    // In /v1/me/achievements/NAME the word "achievements" sits at depth 2 too, but it stays, as
    // the route is still "/v1/me" when it is tested; only NAME, one deeper, becomes ":id".
    const bool id = depth >= 2 && (route.find("/runs") != std::string::npos || route.find("/boards") != std::string::npos ||
                                   route.find("/achievements") != std::string::npos) &&
                    part != "record";
    // Parts are cut to 24 characters and the loop stops after five of them, which bounds the
    // length of a label whatever path was asked for.
    route += "/" + (id ? std::string(":id") : part.substr(0, 24));
    depth++;
    start = end + 1;
    if (depth > 4) break;
  }
  return method + " " + route;
}

json PlayerJson(const Player& p) { return {{"id", p.id}, {"name", p.name}, {"created", p.created}}; }

json UnlockedJson(const Unlocked& u) { return {{"name", u.name}, {"unlocked", u.unlocked}}; }

// Both ways of reporting an achievement check names here before the store sees them. The match is
// exact, case included.
bool IsAchievementName(const std::string& name) {
  for (const auto& row : Achievements::kTable)
    if (row.name == name) return true;
  return false;
}

// "reason" and "daily" are left out when empty, so a client must treat them as optional.
json RunJson(const RunInfo& r) {
  json j = {{"id", r.id},         {"player", r.player}, {"world", r.world},        {"score", r.score},
            {"status", r.status}, {"submitted", r.submitted}};
  if (!r.reason.empty()) j["reason"] = r.reason;
  if (!r.daily.empty()) j["daily"] = r.daily;
  return j;
}

// The key for every limit counted by address: the general one, new players and link code tries.
// Changing what it returns changes all three together.
std::string ClientAddress(const httplib::Request& req) { return req.remote_addr; }

// When the request this thread answers came in (the pre-routing handler and the logger run on
// the request's own thread).
thread_local double tRequestStarted = 0;

}  // namespace

// The limiters read `_options`, not the moved-from parameter, so `_options` has to stay declared
// before them in the class: members are built in that order. The arguments are a rate per second
// and a burst, so 1.0 / 60 with 10 means ten new players at once and then one a minute.
Api::Api(ServiceStore& store, Metrics& metrics, ApiOptions options)
    : _store(store),
      _metrics(metrics),
      _options(std::move(options)),
      _perAddress(_options.addressRate, _options.addressBurst),
      _perPlayer(_options.playerRate, _options.playerBurst),
      _newPlayers(1.0 / 60, 10),
      _linkCodesMade(1.0 / 60, 5),
      _linkCodesTried(1.0 / 60, 5),
      _runs(1, 30) {
  if (!_options.clock) _options.clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
}

// The handlers keep `this`, so the Api must outlive the server. The helper lambdas below are
// locals that are gone once Mount returns, which is why the handlers capture them by copy.
void Api::Mount(httplib::Server& server) {
  using Req = const httplib::Request&;
  using Res = httplib::Response&;
  auto now = [this] { return _options.clock(); };

  // Every handler goes through here: refusals and a database that went away become answers.
  auto handle = [](std::function<void(Req, Res)> body) {
    return [body = std::move(body)](Req req, Res res) {
      try {
        body(req, res);
      } catch (const Refusal& r) {
        res.status = r.status;
        // Only refusals that carry a wait, as those from `limit` do, get the header; a zero means
        // that trying again later is no remedy.
        if (r.retryAfter > 0) res.set_header("Retry-After", std::to_string(r.retryAfter));
        res.set_content(json{{"error", r.code}, {"message", r.message}}.dump(), "application/json");
      } catch (const DatabaseUnavailable&) {
        res.status = 503;
        res.set_header("Retry-After", "5");
        res.set_content(json{{"error", "unavailable"}, {"message", "the database cannot be reached"}}.dump(),
                        "application/json");
      } catch (const std::exception&) {
        // The exception's own text is not sent. Broken JSON in a stored save, for one, would end
        // here, since json::parse throws.
        res.status = 500;
        res.set_content(json{{"error", "internal"}, {"message", "the server failed"}}.dump(), "application/json");
      }
    };
  };
  auto send = [](Res res, int status, const json& j) {
    res.status = status;
    res.set_content(j.dump(), "application/json");
  };
  auto limit = [this](RateLimiter& limiter, const std::string& key) {
    if (!_options.rateLimits) return;
    const double t = MonotonicSeconds();
    // Take gives the seconds to wait, or 0 when the request may go on. The throw leaves the
    // handler at once, so whatever stands after a `limit` call happens only for requests within
    // the limit.
    if (int wait = limiter.Take(key, t))
      throw Refusal{429, "rate-limited", "too many requests", wait};
  };
  // The player of the request's token; 401 for none or a wrong one.
  auto signedIn = [this, limit](Req req) {
    // The length test also turns away a bare "Bearer " with nothing after it, before the store is
    // asked.
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0)
      Refuse(401, "unauthorized", "no token");
    std::optional<Player> p = _store.Authenticate(header.substr(kBearer.size()));
    // Refuse must not return: the lines below read `*p`, and many handlers lean on it in the same
    // way.
    if (!p) Refuse(401, "unauthorized", "the token is not known");
    // Counted only once the token is known, as the key is the player's id. Requests with a wrong
    // token weigh on the address limit alone.
    limit(_perPlayer, p->id);
    return *p;
  };
  auto optionalPlayer = [this](Req req) -> std::string {
    // No bearer header means an anonymous reader and gives an empty id, but a token that is sent
    // and not known is still a 401. The per-player limit is not taken here.
    const std::string header = req.get_header_value("Authorization");
    if (header.rfind("Bearer ", 0) != 0) return {};
    std::optional<std::string> id = _store.PlayerOfToken(header.substr(7));
    if (!id) Refuse(401, "unauthorized", "the token is not known");
    return *id;
  };

  server.set_pre_routing_handler([this](Req req, Res res) {
    // Set before anything can answer, so that requests ended in this handler are timed as well.
    tRequestStarted = MonotonicSeconds();
    const std::string origin = req.get_header_value("Origin");
    if (!origin.empty() && _options.corsOrigins.count(origin)) {
      res.set_header("Access-Control-Allow-Origin", origin);
      // The answer differs by origin, so a cache must not hand one origin's copy to another.
      res.set_header("Vary", "Origin");
      // A preflight from a listed origin is answered before the address limit and costs nothing of
      // it. From other origins OPTIONS goes on like any other request.
      if (req.method == "OPTIONS") {
        res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
        res.status = 204;
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    // Written out by hand because this handler runs outside `handle`, where nothing would turn a
    // thrown Refusal into an answer. The CORS header is already set, so a page of a listed origin
    // can read the 429.
    if (int wait = _options.rateLimits ? _perAddress.Take(ClientAddress(req), MonotonicSeconds()) : 0) {
      res.status = 429;
      res.set_header("Retry-After", std::to_string(wait));
      res.set_content(json{{"error", "rate-limited"}, {"message", "too many requests"}}.dump(), "application/json");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_logger([this](Req req, const httplib::Response& res) {
    // Paths and statuses only: a token travels in a header, never in a path, and is never written.
    _metrics.Request(RouteOf(req.method, req.path), res.status, MonotonicSeconds() - tRequestStarted);
  });
  server.set_error_handler([](Req, Res res) {
    // A body means that a handler has already explained itself. What is left are errors the HTTP
    // library raised, such as a path that matches no route.
    if (!res.body.empty()) return;
    const char* code = res.status == 404 ? "not-found" : res.status == 413 ? "too-large" : "bad-request";
    res.set_content(json{{"error", code}, {"message", "HTTP " + std::to_string(res.status)}}.dump(),
                    "application/json");
  });

  server.Get("/healthz", [this](Req, Res res) {
    const bool ok = _store.db().Ping();
    res.status = ok ? 200 : 503;
    res.set_content(ok ? "ok\n" : "database unavailable\n", "text/plain");
  });
  server.Get("/metrics", [this](Req, Res res) {
    // The queue depth needs the database. When that fails the rest of the figures must still go
    // out, as an outage is when they are wanted.
    try {
      _metrics.QueueDepth(_store.QueueDepth());
    } catch (const std::exception&) {
    }
    res.set_content(_metrics.Text(), "text/plain; version=0.0.4");
  });
  server.Get("/v1/info", handle([send](Req, Res res) {
               // The inner braces make a JSON list, so "protocol" is [1] and not the number 1.
               send(res, 200, {{"protocol", {1}}, {"build", ORVANTA_VERSION}});
             }));

  server.Post("/v1/players", handle([=, this](Req req, Res res) {
                const json j = ParseObject(req.body, kSmallBody, {"name"});
                std::string name = StringMember(j, "name", false);
                // Tells a name that was not sent, which gets a generated one, from a name that was
                // sent and is not accepted, which is refused.
                if (j.contains("name")) {
                  name = CheckedDisplayName(name);
                  if (name.empty()) Refuse(400, "bad-name", "the name is not one the service accepts");
                }
                // Taken after the checks, so a refused name does not use up one of the address's
                // new players.
                limit(_newPlayers, ClientAddress(req));
                if (name.empty()) {
                  const std::string r = RandomBytes(4);
                  // Joins four random bytes into one number, lowest first: bytes 1, 2, 0, 0 give 1
                  // + 2 * 256 = 513. The cast to uint8_t comes first because a negative char would
                  // otherwise spread its sign over the higher bits.
                  name = GeneratedDisplayName(static_cast<uint32_t>(static_cast<uint8_t>(r[0])) |
                                              static_cast<uint32_t>(static_cast<uint8_t>(r[1])) << 8 |
                                              static_cast<uint32_t>(static_cast<uint8_t>(r[2])) << 16 |
                                              static_cast<uint32_t>(static_cast<uint8_t>(r[3])) << 24);
                }
                NewPlayer p = _store.CreatePlayer(name, now());
                send(res, 201, {{"player", PlayerJson(p.player)}, {"token", p.token}});
              }));

  // Checks the whole list before unlocking, so one bad name means that none of the list is stored.
  auto reportAll = [this, now](const Player& p, const json& list) {
    std::vector<std::string> names;
    if (!list.is_array()) Refuse(400, "bad-request", "\"achievements\" is not a list");
    if (list.size() > 64) Refuse(400, "bad-request", "too many achievements");
    for (const json& n : list) {
      if (!n.is_string() || !IsAchievementName(n.get<std::string>()))
        Refuse(400, "bad-request", "not an achievement of the game");
      names.push_back(n.get<std::string>());
    }
    return _store.Unlock(p.id, names, now());
  };

  server.Post("/v1/session", handle([=, this](Req req, Res res) {
                const Player p = signedIn(req);
                const json j = ParseObject(req.body, kSmallBody, {"achievements"});
                // Must come before the list is read below, so that the answer includes what was
                // just reported.
                if (j.contains("achievements")) reportAll(p, j["achievements"]);
                json list = json::array();
                for (const Unlocked& u : _store.Achievements(p.id)) list.push_back(UnlockedJson(u));
                send(res, 200, {{"player", PlayerJson(p)}, {"achievements", list}, {"saveVersion", _store.Save(p.id).version}});
              }));
  server.Get("/v1/me", handle([=](Req req, Res res) { send(res, 200, PlayerJson(signedIn(req))); }));
  server.Put("/v1/me/name", handle([=, this](Req req, Res res) {
               Player p = signedIn(req);
               const json j = ParseObject(req.body, kSmallBody, {"name"});
               const std::string name = CheckedDisplayName(StringMember(j, "name", true));
               if (name.empty()) Refuse(400, "bad-name", "the name is not one the service accepts");
               _store.Rename(p.id, name);
               // `p` was read before the rename and still holds the old name.
               p.name = name;
               send(res, 200, PlayerJson(p));
             }));
  server.Put(R"(/v1/me/achievements/([A-Za-z0-9]{1,64}))", handle([=, this](Req req, Res res) {
               const Player p = signedIn(req);
               const std::string name = req.matches[1];
               if (!IsAchievementName(name)) Refuse(400, "bad-request", "not an achievement of the game");
               // One name goes in, so one row is expected back; `at` would throw on an empty
               // result, which becomes a 500 rather than a read past the end.
               const Unlocked u = _store.Unlock(p.id, {name}, now()).at(0);
               json j = UnlockedJson(u);
               j["new"] = u.isNew;
               send(res, 200, j);
             }));
  server.Get("/v1/me/achievements", handle([=, this](Req req, Res res) {
               const Player p = signedIn(req);
               json list = json::array();
               for (const Unlocked& u : _store.Achievements(p.id)) list.push_back(UnlockedJson(u));
               send(res, 200, {{"achievements", list}});
             }));

  server.Get("/v1/me/save", handle([=, this](Req req, Res res) {
               const Player p = signedIn(req);
               const SaveRow s = _store.Save(p.id);
               // Settings are stored as JSON text. Parsing them here nests them in the answer as
               // JSON; without it they would go out as one quoted string.
               send(res, 200, {{"version", s.version}, {"settings", json::parse(s.settings)}});
             }));
  server.Post("/v1/me/save", handle([=, this](Req req, Res res) {
                const Player p = signedIn(req);
                const SaveRequest in = ParseSaveRequest(req.body);
                // The merge is handed to the store as a function, so it works on the row the store
                // passes in and not on one read earlier. The answer carries the merged row, which
                // can differ from what the client sent.
                const SaveRow merged = _store.UpdateSave(
                    p.id,
                    [&](const SaveRow& current) {
                      const Settings have = SettingsFromJson(json::parse(current.settings));
                      return SettingsToJson(MergeSave(have, in.settings, in.crystalBase).merged).dump();
                    },
                    now());
                send(res, 200, {{"version", merged.version}, {"settings", json::parse(merged.settings)}});
              }));

  server.Post("/v1/me/link-codes", handle([=, this](Req req, Res res) {
                const Player p = signedIn(req);
                limit(_linkCodesMade, p.id);
                const std::string code = _store.MakeLinkCode(p.id, now());
                // The dash is for reading only: ABCD1234 is shown as ABCD-1234, and /v1/link
                // strips it again.
                send(res, 201,
                     {{"code", code.substr(0, 4) + "-" + code.substr(4)},
                      {"expires", now() + ServiceStore::kLinkCodeSeconds}});
              }));
  server.Post("/v1/link", handle([=, this](Req req, Res res) {
                const json j = ParseObject(req.body, kSmallBody, {"code"});
                std::string code;
                // Undoes how people type a code: "abcd-1234" and "ABCD 1234" both become ABCD1234,
                // the form the store is asked for.
                for (char c : StringMember(j, "code", true))
                  if (c != '-' && c != ' ') code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                // Taken before the length test, so tries of the wrong length count too. No token
                // is asked for here, hence the limit by address.
                limit(_linkCodesTried, ClientAddress(req));
                if (code.size() != 8) Refuse(404, "not-found", "no such link code");
                NewPlayer linked;
                switch (_store.UseLinkCode(code, now(), linked)) {
                  case LinkOutcome::Linked:
                    send(res, 200, {{"player", PlayerJson(linked.player)}, {"token", linked.token}});
                    return;
                  case LinkOutcome::Expired: Refuse(410, "expired", "the link code was used or is too old");
                  case LinkOutcome::Unknown: Refuse(404, "not-found", "no such link code");
                }
              }));

  server.Post("/v1/runs", handle([=, this](Req req, Res res) {
                const Player p = signedIn(req);
                limit(_runs, p.id);
                RunRequest in = ParseRunRequest(req.body, now());
                // The run belongs to the player of the token, whatever the body holds.
                in.run.player = p.id;
                RunInfo stored;
                // The record is kept as Base64 text, and the record route below decodes it.
                // `stored` is answered only when the run was already there, so sending a run again
                // gives 200 and its present state instead of 202 and "pending".
                const bool isNew = _store.SubmitRun(in.run, Base64(in.bytes), stored);
                send(res, isNew ? 202 : 200, isNew ? json{{"id", in.run.id}, {"status", "pending"}} : RunJson(stored));
              }));
  server.Get(R"(/v1/runs/([0-9a-f]{64}))", handle([=, this](Req req, Res res) {
               const std::optional<RunInfo> run = _store.FindRun(req.matches[1]);
               if (!run) Refuse(404, "not-found", "no such run");
               send(res, 200, RunJson(*run));
             }));
  server.Get(R"(/v1/runs/([0-9a-f]{64})/record)", handle([this](Req req, Res res) {
               const std::optional<std::string> record = _store.VerifiedRecord(req.matches[1]);
               if (!record) Refuse(404, "not-found", "no verified run of that id");
               // A record that does not decode within the size limit gets the same 404 as one that
               // is missing.
               const std::optional<std::string> bytes = FromBase64(*record, eng::RunRecord::kMaxBytes);
               if (!bytes) Refuse(404, "not-found", "no verified run of that id");
               res.set_content(*bytes, "application/octet-stream");
             }));

  server.Get(R"(/v1/boards/([A-Za-z0-9]{1,32}))", handle([=, this](Req req, Res res) {
               const std::string world = req.matches[1];
               const bool daily = world == "daily";
               if (!daily && !content::FindWorld(world)) Refuse(404, "not-found", "no such board");
               // The daily board exists by day only, so a "period" sent with it is ignored.
               const std::string period = daily ? "day" : req.has_param("period") ? req.get_param_value("period") : "all";
               if (period != "all" && period != "day") Refuse(400, "bad-request", "\"period\" is all or day");
               const std::string day = req.has_param("day") ? req.get_param_value("day") : DayOf(now());
               if (!IsDay(day)) Refuse(400, "bad-request", "\"day\" is not a day");
               int count = 100;
               if (req.has_param("limit")) {
                 const std::string l = req.get_param_value("limit");
                 // At most three digits reach stoi, so it can neither throw nor overflow;
                 // everything else becomes 0 and is refused below. "50" gives 50, "250" is parsed
                 // and refused as over 100, and "1000" becomes 0.
                 count = l.size() <= 3 && !l.empty() && l.find_first_not_of("0123456789") == std::string::npos ? std::stoi(l) : 0;
                 if (count < 1 || count > 100) Refuse(400, "bad-request", "\"limit\" is 1 to 100");
               }
               const std::string me = optionalPlayer(req);
               const std::string key = daily ? ServiceStore::DailyBoard(day)
                                       : period == "day" ? ServiceStore::DayBoard(world, day)
                                                         : ServiceStore::AllTimeBoard(world);
               const Board b = _store.ReadBoard(key, count, me);
               // The entries go in as the text the store made of them once.
               json out = {{"board", world}, {"period", period}, {"total", b.total}, {"entries", nullptr}};
               if (period == "day") out["day"] = day;
               if (b.me) {
                 json m = {{"score", b.me->score}};
                 // Rank and percentile are each sent only when the store gave one, so "me" may
                 // hold the score alone.
                 if (b.me->rank) m["rank"] = *b.me->rank;
                 if (b.me->percentile) m["percentile"] = *b.me->percentile;
                 out["me"] = m;
               }
               std::string text = out.dump();
               // Has to match dump's compact form exactly, with no spaces; if it were not found,
               // replace would throw. A string value cannot be mistaken for it, since quotes
               // inside strings are escaped. Splicing saves parsing and writing the entries again
               // for each reader.
               const std::string hole = "\"entries\":null";
               text.replace(text.find(hole), hole.size(), "\"entries\":" + *b.entriesJson);
               res.status = 200;
               res.set_content(std::move(text), "application/json");
             }));
  server.Get("/v1/daily", handle([=](Req req, Res res) {
               const std::string day = req.has_param("day") ? req.get_param_value("day") : DayOf(now());
               if (!IsDay(day)) Refuse(400, "bad-request", "\"day\" is not a day");
               // Worked out from the day alone, without a token or a call to the store.
               const DailyClimb c = DailyFor(day);
               send(res, 200, {{"day", c.day}, {"world", c.world}, {"seed", c.seed}});
             }));
}

}  // namespace orv::server
