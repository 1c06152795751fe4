#pragma once
/// orvanta-server's command line.
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orv::server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8427;
  std::string db;
  std::string tlsCert, tlsKey;
  bool allowPlainRemote = false;  // plain HTTP on an address other than loopback
  std::set<std::string> corsOrigins;
  int verifiers = 1;              // verifier threads in this process
  bool verifyOnly = false;        // no HTTP: only verifiers
  bool rateLimits = true;         // off only for benchmarks, or behind a front that limits
  int threads = 0;                // HTTP worker threads (0: the machine's cores, at least 8)
  std::string workDir;            // where verifications play (default: the system's temporary folder)
  std::string verifyRecord;       // internal: play this record and print what it reached
  bool help = false, version = false;
};

/// Parses `args` (without the program's name); nothing and `error` set when they are wrong.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error);
/// The address is a loopback one (127.0.0.0/8, ::1, localhost).
bool IsLoopback(const std::string& host);
const char* ServerUsage();

}  // namespace orv::server
