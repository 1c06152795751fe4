#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace orv::server {

int RateLimiter::Take(const std::string& key, double now) {
  std::lock_guard lock(_mutex);
  // Full buckets carry nothing: forget them now and then, so that many addresses cost little.
  if (_buckets.size() > 100000)
    std::erase_if(_buckets, [&](const auto& kv) { return kv.second.tokens + (now - kv.second.last) * _rate >= _burst; });
  auto [it, added] = _buckets.try_emplace(key, Bucket{_burst, now});
  Bucket& b = it->second;
  b.tokens = std::min(_burst, b.tokens + std::max(0.0, now - b.last) * _rate);
  b.last = now;
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return 0;
  }
  return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / _rate)));
}

}  // namespace orv::server
