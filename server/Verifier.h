#pragma once
/// The verifier: claims waiting runs from the database, checks each record (build, world, end,
/// start state, length, the daily seed) and plays it in a child process of its own, limited in
/// CPU time, memory and wall time, then marks the run verified or rejected with its reason. Any
/// number of verifiers, in any number of processes, share one database.
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/replay/RunRecord.h"
#include "server/Metrics.h"
#include "server/ServiceStore.h"

namespace orv::server {

struct VerifierOptions {
  std::string executable;  // this program, run with --verify-record for each record
  std::string workDir;     // where each job's record and scratch folder are made
  int cpuSeconds = 60;
  long memoryMegabytes = 2048;
  int wallSeconds = 120;
  int64_t leaseSeconds = 300;  // a claim older than this is a verifier that died
};

/// The reason a record cannot be the run claimed, without playing it; nothing when it may be.
/// `build` is the server's game version; `maxFrames` the longest run accepted.
std::optional<std::string> CheckBeforePlaying(const eng::RunRecord& record, const RunInfo& claim,
                                              const std::string& build);

/// The child's address space is limited: not in sanitizer builds, whose shadow memory is address
/// space by the terabyte.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kLimitsAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kLimitsAddressSpace = false;
#else
inline constexpr bool kLimitsAddressSpace = true;
#endif
#else
inline constexpr bool kLimitsAddressSpace = true;
#endif

/// What playing a record in a child process gave.
struct ChildOutcome {
  bool answered = false;  // false: it crashed, ran out of a limit, or said nothing sensible
  double score = 0;
  bool ended = false;
  std::string failure;    // when not answered
};

/// Plays the record at `path` in a child process under `options`' limits.
/// `running`, when given, holds the child's id while it runs (so that a stop can end it).
ChildOutcome PlayInChild(const std::string& path, const VerifierOptions& options,
                         std::atomic<int>* running = nullptr);

class Verifier {
 public:
  static constexpr long kMaxFrames = 4L * 3600 * 60;  // four hours at 60 frames a second

  Verifier(ServiceStore& store, Metrics& metrics, VerifierOptions options, std::string name);
  ~Verifier();
  /// Starts `threads` claiming threads.
  void Start(int threads);
  /// Stops claiming; a job being played is put back for another verifier.
  void Stop();
  /// Claims and settles one job; false when there was none (or the database is away).
  bool RunOne();

 private:
  void Loop();
  std::string Settle(const Job& job);

  ServiceStore& _store;
  Metrics& _metrics;
  VerifierOptions _options;
  std::string _name;
  std::atomic<bool> _stop{false};
  std::mutex _childrenMutex;
  std::vector<std::atomic<int>*> _children;
  std::vector<std::thread> _threads;
};

}  // namespace orv::server
