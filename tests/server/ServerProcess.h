#pragma once
// An orvanta-server started by a test on 127.0.0.1 at a free port (it picks one: --listen
// 127.0.0.1:0 and says which), stopped when the object goes, and the temporary folder tests keep
// their files in, removed with everything in it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace orvtest {

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string t = (std::filesystem::temp_directory_path() / "orv-server-test-XXXXXX").string();
    if (mkdtemp(t.data())) path = t;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

/// Starts `args` (the first a path) in a child process, after `setUp` ran in the child (its
/// redirections and environment); the child's id.
inline pid_t Spawn(std::vector<std::string> args, const std::function<void()>& setUp = {}) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (setUp) setUp();
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

class ServerProcess {
 public:
  /// Starts the server with `args` after --listen; waits for its "listening" line (or its end).
  bool Start(const std::vector<std::string>& args, const std::string& host = "127.0.0.1") {
    int out[2];
    if (pipe(out) != 0) return false;
    std::vector<std::string> all = {ORV_SERVER_EXE, "--listen", host + ":0"};
    all.insert(all.end(), args.begin(), args.end());
    // Records are played in a folder of the test's own, so a server it kills leaves nothing behind.
    if (std::find(args.begin(), args.end(), "--work-dir") == args.end()) {
      all.push_back("--work-dir");
      all.push_back(_work.path.string());
    }
    _pid = Spawn(all, [&] {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
    });
    close(out[1]);
    std::string line;
    char c;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && read(out[0], &c, 1) == 1) {
      if (c == '\n') break;
      line += c;
    }
    close(out[0]);
    const size_t colon = line.rfind(':');
    if (line.find("listening on") == std::string::npos || colon == std::string::npos) return false;
    port = std::stoi(line.substr(colon + 1));
    return true;
  }
  /// Sends `signal` and waits for the process; its exit status (-1 when killed by a signal).
  int Stop(int sig = SIGTERM) {
    if (_pid <= 0) return -1;
    kill(_pid, sig);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// As Stop, but gives up after `seconds`: then kills the process and answers -2.
  int StopWithin(int sig, double seconds) {
    if (_pid <= 0) return -1;
    kill(_pid, sig);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(_pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        Stop(SIGKILL);
        return -2;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _pid = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ~ServerProcess() { Stop(SIGKILL); }
  int port = 0;

 private:
  pid_t _pid = 0;
  TempFolder _work;  // where the server plays records
};

/// Runs `args` and waits, both its output streams to the file `out` (made or emptied), with the
/// dummy video and audio drivers; the exit status (-1 when it did not exit by itself).
inline int RunWithOutput(const std::vector<std::string>& args, const std::string& out) {
  const pid_t pid = Spawn(args, [&] {
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  });
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Runs `args` and waits, its output dropped; the exit status (-1 when it did not exit by itself).
inline int RunQuietly(const std::vector<std::string>& args) { return RunWithOutput(args, "/dev/null"); }

}  // namespace orvtest

#include <pqxx/pqxx>

#include "server/Crypto.h"

namespace orvtest {

/// A database of its own on the PostgreSQL that ORVANTA_TEST_POSTGRES names (made now, dropped
/// at the end), so that tests running at once never meet. Empty `url` when there is none.
struct PostgresDatabase {
  std::string url, name, admin;
  PostgresDatabase() {
    const char* a = std::getenv("ORVANTA_TEST_POSTGRES");
    if (!a || !*a) return;
    admin = a;
    name = "orvtest_" + orv::server::Hex(orv::server::RandomBytes(6));
    pqxx::connection c(admin);
    pqxx::nontransaction w(c);
    w.exec("CREATE DATABASE " + name);  // a name made here of hex digits, nothing from outside
    url = admin.substr(0, admin.rfind('/') + 1) + name;
  }
  ~PostgresDatabase() {
    if (name.empty()) return;
    try {
      pqxx::connection c(admin);
      pqxx::nontransaction w(c);
      w.exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    } catch (const std::exception&) {
    }
  }
};

}  // namespace orvtest
