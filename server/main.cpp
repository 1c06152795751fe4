// orvanta-server: the game's online service. Parses the command line, opens and migrates the
// database, starts the verifiers and answers HTTP until SIGTERM or SIGINT, then lets the requests
// in flight finish and stops.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "server/Api.h"
#include "server/Crypto.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ReplayCheck.h"
#include "server/ServerOptions.h"
#include "server/ServiceStore.h"
#include "server/Verifier.h"

using namespace orv::server;

namespace {

void Say(const std::string& line) {
  std::fprintf(stderr, "orvanta-server: %s\n", line.c_str());
  std::fflush(stderr);
}

std::string SelfPath() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto parsed = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    Say(error);
    return 2;
  }
  const ServerOptions& o = *parsed;
  if (o.help) {
    std::fputs(ServerUsage(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("orvanta-server %s\n", ORVANTA_VERSION);
    return 0;
  }
  if (!o.verifyRecord.empty()) return VerifyChildMain(o.verifyRecord);

  // Signals are taken by one thread of their own: every thread made from here on blocks them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::unique_ptr<Database> db;
  try {
    db = Database::Open(o.db);
  } catch (const std::exception& e) {
    Say(e.what());
    return 2;
  }
  // A database not up yet is waited for (a machine's services start in any order).
  for (int attempt = 0;; attempt++) {
    try {
      Migrate(*db);
      break;
    } catch (const DatabaseUnavailable& e) {
      if (attempt == 0) Say(std::string(e.what()) + "; waiting for it");
      if (attempt >= 600) return 1;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    } catch (const std::exception& e) {
      Say(std::string("cannot prepare the database: ") + e.what());
      return 1;
    }
  }
  ServiceStore store(*db);
  Metrics metrics;

  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path work = o.workDir.empty() ? fs::temp_directory_path(ec) : fs::path(o.workDir);
  work /= "orvanta-verify-" + Hex(RandomBytes(6));
  fs::create_directories(work, ec);
  if (ec) {
    Say("cannot make the folder to play records in under " + work.parent_path().string());
    return 2;
  }
  VerifierOptions vo;
  vo.executable = SelfPath();
  vo.workDir = work.string();
  Verifier verifier(store, metrics, vo, "verifier-" + std::to_string(getpid()) + "-" + Hex(RandomBytes(3)));

  std::unique_ptr<httplib::Server> server;
  if (!o.verifyOnly) {
    if (!o.tlsCert.empty()) {
      server = std::make_unique<httplib::SSLServer>(o.tlsCert.c_str(), o.tlsKey.c_str());
      if (!server->is_valid()) {
        Say("cannot use the certificate \"" + o.tlsCert + "\" and key \"" + o.tlsKey + "\"");
        return 2;
      }
    } else {
      server = std::make_unique<httplib::Server>();
    }
    // A worker holds a keep-alive connection while it lasts: enough workers for many clients.
    const int threads =
        o.threads > 0 ? o.threads : std::max(64, 4 * static_cast<int>(std::thread::hardware_concurrency()));
    server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server->set_payload_max_length(2 * 1024 * 1024 + 4096);
    server->set_read_timeout(10, 0);
    server->set_write_timeout(10, 0);
    server->set_keep_alive_max_count(1000);
    server->set_keep_alive_timeout(2);
    server->set_tcp_nodelay(true);
    ApiOptions ao;
    ao.corsOrigins = o.corsOrigins;
    ao.rateLimits = o.rateLimits;
    static Api api(store, metrics, ao);
    api.Mount(*server);
  }

  const int port = !server ? 0 : o.port == 0 ? server->bind_to_any_port(o.host) : (server->bind_to_port(o.host, o.port) ? o.port : -1);
  if (server && port <= 0) {
    Say("cannot listen on " + o.host + ":" + std::to_string(o.port));
    return 2;
  }
  verifier.Start(o.verifiers);

  std::atomic<bool> stopping{false};
  std::atomic<bool> listenerDone{false};
  std::thread signals([&] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    stopping = true;
    Say("stopping: the requests in flight finish first");
    if (!server) return;
    // A stop before the listener runs would be lost (it stops only a running one), and the
    // listener would then wait in accept for ever: wait until it runs, or has ended on its own.
    while (!server->is_running() && !listenerDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server->stop();
  });

  if (server) {
    const std::string scheme = o.tlsCert.empty() ? "http" : "https";
    const std::string shown = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
    std::printf("orvanta-server: listening on %s://%s:%d\n", scheme.c_str(), shown.c_str(), port);
    std::fflush(stdout);
    server->listen_after_bind();
    listenerDone = true;
  } else {
    std::printf("orvanta-server: verifying\n");
    std::fflush(stdout);
  }
  if (!stopping) {
    // The listener ended on its own (or there is none): wait for a stop signal all the same.
    if (server) Say("the listener stopped");
  }
  signals.join();
  verifier.Stop();
  fs::remove_all(work, ec);
  Say("stopped");
  return 0;
}
