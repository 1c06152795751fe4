/*
 * Gathers request, latency and verification counts in memory and renders them as Prometheus text.
 * The maps and the histogram share one mutex, so Text sees each request either wholly counted or
 * not at all. The queue depth and retry count are atomics outside that lock, and may move while
 * the text is being built.
 */
#include "server/Metrics.h"

#include <sstream>

namespace orv::server {

void Metrics::Request(const std::string& route, int status, double seconds) {
  std::lock_guard lock(_mutex);
  _requests[{route, status}]++;
  // Finds the first bound not below the time: 0.003 s passes 0.0005, 0.001 and 0.0025 and lands in
  // slot 3 (0.005). Anything above 2.5 s ends in the extra slot 12.
  size_t b = 0;
  while (b < kBuckets.size() && seconds > kBuckets[b]) b++;
  _latency[b]++;
  _latencySum += seconds;
  _latencyCount++;
}

void Metrics::Verification(const std::string& outcome) {
  std::lock_guard lock(_mutex);
  _verifications[outcome]++;
}

std::string Metrics::Text() const {
  std::lock_guard lock(_mutex);
  std::ostringstream o;
  o << "# HELP orvanta_requests_total HTTP requests answered, by route and status.\n"
       "# TYPE orvanta_requests_total counter\n";
  for (const auto& [key, n] : _requests)
    o << "orvanta_requests_total{route=\"" << key.first << "\",status=\"" << key.second << "\"} " << n << "\n";
  o << "# HELP orvanta_request_seconds Time to answer a request.\n"
       "# TYPE orvanta_request_seconds histogram\n";
  // Each slot holds only its own requests, while Prometheus expects a bucket to include all the
  // faster ones, so the slots are summed on the way out.
  uint64_t cumulative = 0;
  for (size_t b = 0; b < kBuckets.size(); b++) {
    cumulative += _latency[b];
    o << "orvanta_request_seconds_bucket{le=\"" << kBuckets[b] << "\"} " << cumulative << "\n";
  }
  // Adding the extra slot makes +Inf equal to _latencyCount, as the format requires.
  cumulative += _latency[kBuckets.size()];
  o << "orvanta_request_seconds_bucket{le=\"+Inf\"} " << cumulative << "\n"
    << "orvanta_request_seconds_sum " << _latencySum << "\n"
    << "orvanta_request_seconds_count " << _latencyCount << "\n";
  o << "# HELP orvanta_verification_queue Runs waiting for verification.\n"
       "# TYPE orvanta_verification_queue gauge\n"
    << "orvanta_verification_queue " << _queue.load() << "\n";
  o << "# HELP orvanta_verifications_total Runs verified, and rejected by reason.\n"
       "# TYPE orvanta_verifications_total counter\n";
  for (const auto& [outcome, n] : _verifications)
    o << "orvanta_verifications_total{outcome=\"" << outcome << "\"} " << n << "\n";
  o << "# HELP orvanta_verification_retries_total Verifications that failed without an answer.\n"
       "# TYPE orvanta_verification_retries_total counter\n"
    << "orvanta_verification_retries_total " << _retries.load() << "\n";
  return o.str();
}

}  // namespace orv::server
