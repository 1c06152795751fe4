#pragma once
/// Token buckets by key (an address, a player), one per limit: a request takes a token; an empty
/// bucket answers how long until the next one. Kept in the process: behind a load balancer each
/// process limits on its own.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace orv::server {

class RateLimiter {
 public:
  /// `perSecond` tokens come back each second, up to `burst`.
  RateLimiter(double perSecond, double burst) : _rate(perSecond), _burst(burst) {}
  /// Takes a token for `key` at time `now` (seconds): 0 when there was one, otherwise the whole
  /// seconds to wait (at least 1).
  int Take(const std::string& key, double now);

 private:
  struct Bucket {
    double tokens = 0;
    double last = 0;
  };
  double _rate, _burst;
  std::mutex _mutex;
  std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace orv::server
