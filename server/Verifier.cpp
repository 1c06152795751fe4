/*
 * Checks submitted runs by playing their records again. Each worker thread claims a job from the
 * ServiceStore, decodes its record and compares it with the claim, then has a child process with
 * limited resources replay it and print a JSON answer. Settle turns the result into a word:
 * "verified", "retry" or the reason for a rejection, and RunOne reports it to the store and the
 * metrics. The threads share the stop flag and, under a mutex, the list of running children, which
 * lets Stop kill them before it joins the threads.
 */
#include "server/Verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/Scenes.h"
#include "platform/core/Random.h"
#include "server/Crypto.h"
#include "server/DailyClimb.h"
#include "server/StartState.h"

namespace orv::server {
namespace {

int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

// Used for the deadline, as a change of the system clock does not move it.
double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Returns the rejection reason, or nothing when the record is worth playing. These checks need no
// child process, so a mismatch is settled cheaply.
std::optional<std::string> CheckBeforePlaying(const eng::RunRecord& record, const RunInfo& claim,
                                              const std::string& build) {
  if (record.start.build != build) return "build";
  if (record.start.scene != claim.world || !content::FindWorld(claim.world)) return "world";
  // Must stay ahead of the score check, which dereferences `record.end`.
  if (!record.end || record.cutShort) return "cut";
  if (static_cast<long>(record.frames.size()) > Verifier::kMaxFrames) return "too-long";
  if (!WhyNotAStart(record.start).empty()) return "start-state";
  if (record.end->score != claim.score) return "score";
  // A daily run must start from the random state that the day's seed produces, all four words of
  // it, and in that day's world.
  if (!claim.daily.empty()) {
    const DailyClimb climb = DailyFor(claim.daily);
    uint32_t state[4];
    eng::Random random;
    random.InitState(climb.seed);
    random.GetState(state);
    if (claim.world != climb.world || !std::equal(state, state + 4, record.start.random)) return "daily";
  }
  return std::nullopt;
}

// Leaves `answered` false and sets `failure` unless the child exits with 0 and prints a
// well-formed answer. While the child runs, `running` holds its pid for Stop.
ChildOutcome PlayInChild(const std::string& path, const VerifierOptions& options, std::atomic<int>* running) {
  ChildOutcome out;
  int pipeFds[2];
  // O_CLOEXEC keeps children started by other threads from inheriting the write end, which would
  // delay the end of file here. The dup2 onto stdout below clears the flag for that copy.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    out.failure = "no pipe";
    return out;
  }
  // Everything the child needs is made before fork: a process with threads may only make
  // async-signal-safe calls between fork and exec.
  std::vector<std::string> args = {options.executable, "--verify-record", path};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + options.workDir,
                                  "XDG_DATA_HOME=" + options.workDir, "XDG_CACHE_HOME=" + options.workDir,
                                  "PATH=/usr/bin:/bin"};
  if (const char* assets = std::getenv("ORVANTA_ASSETS")) env.push_back(std::string("ORVANTA_ASSETS=") + assets);
  // Pointers are taken only once `env` is complete, since growing the vector could move its
  // strings.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // At the soft limit the kernel sends SIGXCPU, at the hard one SIGKILL: with 10 seconds, at 10
  // and 11.
  const rlimit cpu{static_cast<rlim_t>(options.cpuSeconds), static_cast<rlim_t>(options.cpuSeconds + 1)};
  const rlim_t bytes = static_cast<rlim_t>(options.memoryMegabytes) * 1024 * 1024;
  const rlimit memory{bytes, bytes};
  const rlimit noCore{0, 0};
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);

  const pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    if (devNull >= 0) close(devNull);
    out.failure = "cannot start a child";
    return out;
  }
  if (pid == 0) {
    setrlimit(RLIMIT_CPU, &cpu);
    if (kLimitsAddressSpace) setrlimit(RLIMIT_AS, &memory);
    setrlimit(RLIMIT_CORE, &noCore);
    dup2(pipeFds[1], STDOUT_FILENO);
    if (devNull >= 0) {
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    execve(argv[0], argv.data(), envp.data());
    // Reached only if execve fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, which then reports "exited with 127".
    _exit(127);
  }
  // While the parent held the write end open, read would never report the end of the output.
  close(pipeFds[1]);
  if (devNull >= 0) close(devNull);
  if (running) *running = pid;

  std::string answer;
  const double deadline = MonotonicSeconds() + options.wallSeconds;
  bool timedOut = false;
  for (;;) {
    const double left = deadline - MonotonicSeconds();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    // Waits at most about a second. The extra millisecond keeps a tiny remainder from becoming 0
    // and spinning: 0.0004 s gives 1 ms, 0.25 s gives 251.
    const int ready = poll(&p, 1, static_cast<int>(std::min(left, 1.0) * 1000) + 1);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char buf[512];
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;
    // Beyond the cap, output is still read but dropped, so the child does not block on a full
    // pipe.
    if (answer.size() < 4096) answer.append(buf, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  if (timedOut) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (running) *running = 0;
  // Tested before the status, which would otherwise report our own SIGKILL as "killed by signal
  // 9".
  if (timedOut) {
    out.failure = "timed out";
    return out;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    out.failure = WIFSIGNALED(status) ? std::string("killed by signal ") + std::to_string(WTERMSIG(status))
                                      : "exited with " + std::to_string(WEXITSTATUS(status));
    return out;
  }
  // With exceptions off, bad JSON gives a discarded value that is not an object, hence "no
  // answer".
  nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
  if (!j.is_object() || !j.contains("score") || !j["score"].is_number() || !j.contains("ended") ||
      !j["ended"].is_boolean()) {
    out.failure = "no answer";
    return out;
  }
  out.answered = true;
  out.score = j["score"].get<double>();
  out.ended = j["ended"].get<bool>();
  return out;
}

Verifier::Verifier(ServiceStore& store, Metrics& metrics, VerifierOptions options, std::string name)
    : _store(store), _metrics(metrics), _options(std::move(options)), _name(std::move(name)) {}

Verifier::~Verifier() { Stop(); }

void Verifier::Start(int threads) {
  for (int i = 0; i < threads; i++) _threads.emplace_back([this] { Loop(); });
}

// The flag is set first, so that a thread whose child is killed does not go on to claim another
// job. A second call finds no threads left and does nothing.
void Verifier::Stop() {
  _stop = true;
  {
    std::lock_guard lock(_childrenMutex);
    for (std::atomic<int>* child : _children)
      if (const int pid = child->load(); pid > 0) kill(pid, SIGKILL);
  }
  for (auto& t : _threads)
    if (t.joinable()) t.join();
  _threads.clear();
}

void Verifier::Loop() {
  while (!_stop) {
    bool worked = false;
    try {
      worked = RunOne();
    } catch (const std::exception&) {
      worked = false;  // the database is away: try again in a moment
    }
    // An idle pause of 10 times 20 ms, cut short when Stop sets the flag.
    if (!worked)
      for (int i = 0; i < 10 && !_stop; i++) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// True means a job was claimed, whatever became of it, so Loop goes straight on to the next.
bool Verifier::RunOne() {
  std::optional<Job> job = _store.ClaimJob(_name, Now(), _options.leaseSeconds);
  if (!job) return false;
  const std::string outcome = Settle(*job);
  if (outcome == "verified") _store.Verified(job->run.id, Now());
  else if (outcome == "retry") {
    _metrics.Retry();
    _store.RetryOrReject(job->run.id, job->tries, "crashed");
    // Tries 1 and 2 count only as retries; the third also counts as a final "crashed", matching
    // the store's rejection.
    if (job->tries >= ServiceStore::kMaxTries) _metrics.Verification("crashed");
    return true;
  } else _store.Rejected(job->run.id, outcome);
  _metrics.Verification(outcome);
  return true;
}

// Faults in the record itself are final, as another try would find them again; trouble with files
// or the child gives "retry".
std::string Verifier::Settle(const Job& job) {
  const std::optional<std::string> bytes = FromBase64(job.record, eng::RunRecord::kMaxBytes);
  if (!bytes) return "cut";
  eng::RecordReadResult read = eng::ParseRunRecord(*bytes);
  if (read.error != eng::RecordError::None) return "cut";
  if (auto reason = CheckBeforePlaying(read.record, job.run, ORVANTA_VERSION)) return *reason;

  namespace fs = std::filesystem;
  std::error_code ec;
  // The random suffix separates two attempts at the same run, which can overlap once a lease runs
  // out.
  const fs::path dir = fs::path(_options.workDir) / ("job-" + job.run.id.substr(0, 16) + "-" + Hex(RandomBytes(4)));
  fs::create_directories(dir, ec);
  const std::string path = (dir / "run.orvrec").string();
  {
    // The inner block closes the file, and so flushes it, before the child opens it.
    std::ofstream f(path, std::ios::binary);
    f.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    if (!f) {
      fs::remove_all(dir, ec);
      return "retry";
    }
  }
  std::atomic<int> child{0};
  {
    std::lock_guard lock(_childrenMutex);
    _children.push_back(&child);
  }
  const ChildOutcome played = PlayInChild(path, _options, &child);
  {
    std::lock_guard lock(_childrenMutex);
    // `child` lives on this stack, so it leaves the list under the mutex Stop holds while reading
    // it.
    std::erase(_children, &child);
  }
  fs::remove_all(dir, ec);
  if (!played.answered) return "retry";
  if (!played.ended) return "not-ended";
  // Compared exactly, without tolerance: the replay must reproduce the claimed score to the last
  // bit.
  if (played.score != job.run.score) return "score";
  return "verified";
}

}  // namespace orv::server
