#pragma once
/// The service's HTTP interface (docs/protocol.md) on a cpp-httplib server: routes, strict JSON,
/// size limits, tokens, rate limits, CORS for the configured origins, and the figures per request.
#include <functional>
#include <set>
#include <string>

#include "server/Metrics.h"
#include "server/RateLimiter.h"
#include "server/ServiceStore.h"

namespace httplib {
class Server;
}

namespace orv::server {

struct ApiOptions {
  std::set<std::string> corsOrigins;
  /// The time now, in seconds (tests move it to expire link codes).
  std::function<int64_t()> clock;
  /// Limits per second and burst, as docs/protocol.md gives them (tests may tighten them).
  double addressRate = 50, addressBurst = 200;
  double playerRate = 20, playerBurst = 60;
  bool rateLimits = true;
};

class Api {
 public:
  Api(ServiceStore& store, Metrics& metrics, ApiOptions options);
  /// Adds the routes and handlers to `server`.
  void Mount(httplib::Server& server);

 private:
  ServiceStore& _store;
  Metrics& _metrics;
  ApiOptions _options;
  RateLimiter _perAddress, _perPlayer, _newPlayers, _linkCodesMade, _linkCodesTried, _runs;
};

}  // namespace orv::server
