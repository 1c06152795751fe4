#pragma once
// What the bench programs time with: a steady clock in milliseconds and the median of samples.
#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

inline double Now() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace bench
