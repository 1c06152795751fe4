#pragma once
/// The service's figures in the Prometheus text format: requests by route and status, their
/// latency, the verification queue, verifications and rejections by reason.
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace orv::server {

class Metrics {
 public:
  void Request(const std::string& route, int status, double seconds);
  void Verification(const std::string& outcome);  // "verified" or the rejection's reason
  void Retry() { _retries++; }
  void QueueDepth(int64_t depth) { _queue = depth; }
  std::string Text() const;

 private:
  static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,   0.1,   0.25,   0.5,   1,    2.5};
  mutable std::mutex _mutex;
  std::map<std::pair<std::string, int>, uint64_t> _requests;
  std::array<uint64_t, kBuckets.size() + 1> _latency{};
  double _latencySum = 0;
  uint64_t _latencyCount = 0;
  std::map<std::string, uint64_t> _verifications;
  std::atomic<uint64_t> _retries{0};
  std::atomic<int64_t> _queue{0};
};

}  // namespace orv::server
