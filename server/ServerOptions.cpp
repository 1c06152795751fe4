/*
 * Reads the server's command line in one pass and then checks the options against each other. The
 * lambdas value and number take an option's argument and advance the loop index past it. The first
 * mistake sets the error text and returns nothing. Combination checks wait until the loop is over,
 * so the order of options does not matter.
 */
#include "server/ServerOptions.h"

namespace orv::server {

const char* ServerUsage() {
  return "usage: orvanta-server --listen ADDRESS:PORT --db sqlite:PATH|postgresql://... [options]\n"
         "\n"
         "The Orvanta online service: players, achievements, saved games, leaderboards of verified runs.\n"
         "\n"
         "  --listen ADDRESS:PORT  where to answer (default 127.0.0.1:8427; port 0 picks a free one)\n"
         "  --db URL               sqlite:PATH (a file, made when missing) or postgresql://USER@HOST/DB\n"
         "  --tls-cert FILE        serve HTTPS with this certificate (PEM) ...\n"
         "  --tls-key FILE         ... and this private key (PEM)\n"
         "  --allow-plain-remote   allow plain HTTP on an address that is not loopback\n"
         "  --cors-origin ORIGIN   let pages from ORIGIN call the service (repeatable)\n"
         "  --verifiers N          verifier threads in this process (default 1; 0: none)\n"
         "  --verify-only          run verifiers only, no HTTP (more verifier machines)\n"
         "  --no-rate-limits       answer every request (benchmarks; a front that limits)\n"
         "  --threads N            HTTP worker threads (default: 4 a core, at least 64)\n"
         "  --work-dir DIR         where records are played (default: the temporary folder)\n"
         "  --version              print the version and exit\n"
         "  --help                 print this and exit\n";
}

bool IsLoopback(const std::string& host) {
  return host == "::1" || host == "localhost" || host.rfind("127.", 0) == 0;
}

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error) {
  ServerOptions o;
  bool listened = false;
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Moves the outer loop's index, so the argument is not read as an option next.
      out = args[++i];
      return true;
    };
    auto number = [&](int& out, int lo, int hi) {
      std::string v;
      if (!value(v)) return false;
      // Digits only, and at most six of them, so std::stoi can neither throw nor overflow. A sign
      // is refused as well.
      if (v.empty() || v.size() > 6 || v.find_first_not_of("0123456789") != std::string::npos ||
          std::stoi(v) < lo || std::stoi(v) > hi) {
        error = a + " wants a number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
      }
      out = std::stoi(v);
      return true;
    };
    if (a == "--help") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--listen") {
      std::string v;
      if (!value(v)) return std::nullopt;
      // Splits at the last colon because an IPv6 address has colons of its own: [::1]:8427 gives
      // [::1] and 8427.
      const size_t colon = v.rfind(':');
      std::string port = colon == std::string::npos ? "" : v.substr(colon + 1);
      if (colon == std::string::npos || port.empty() || port.size() > 5 ||
          port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) > 65535) {
        error = "--listen wants ADDRESS:PORT, for example 127.0.0.1:8427";
        return std::nullopt;
      }
      o.host = v.substr(0, colon);
      // The brackets go, since IsLoopback compares with ::1 bare.
      if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']') o.host = o.host.substr(1, o.host.size() - 2);
      o.port = std::stoi(port);
      listened = true;
    } else if (a == "--db") {
      if (!value(o.db)) return std::nullopt;
    } else if (a == "--tls-cert") {
      if (!value(o.tlsCert)) return std::nullopt;
    } else if (a == "--tls-key") {
      if (!value(o.tlsKey)) return std::nullopt;
    } else if (a == "--cors-origin") {
      std::string v;
      if (!value(v)) return std::nullopt;
      // Origins add up; for the other options that take a value, the last one given wins.
      o.corsOrigins.insert(v);
    } else if (a == "--allow-plain-remote") o.allowPlainRemote = true;
    else if (a == "--verify-only") o.verifyOnly = true;
    else if (a == "--no-rate-limits") o.rateLimits = false;
    else if (a == "--verifiers") {
      if (!number(o.verifiers, 0, 256)) return std::nullopt;
    } else if (a == "--threads") {
      if (!number(o.threads, 1, 1024)) return std::nullopt;
    } else if (a == "--work-dir") {
      if (!value(o.workDir)) return std::nullopt;
    } else if (a == "--verify-record") {
      // Left out of the usage text.
      if (!value(o.verifyRecord)) return std::nullopt;
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  // These modes need no database or address, so the checks below are skipped. A wrong option
  // anywhere on the line has already failed above.
  if (o.help || o.version || !o.verifyRecord.empty()) return o;
  if (o.db.empty()) {
    error = "--db is needed: sqlite:PATH or postgresql://...";
    return std::nullopt;
  }
  // True when exactly one of the two is given.
  if (o.tlsCert.empty() != o.tlsKey.empty()) {
    error = "--tls-cert and --tls-key go together";
    return std::nullopt;
  }
  // Plain HTTP beyond loopback has to be asked for by name. With --verify-only nothing is served,
  // so the address does not matter.
  if (!o.verifyOnly && o.tlsCert.empty() && !IsLoopback(o.host) && !o.allowPlainRemote) {
    error = "plain HTTP is only served on a loopback address: give --tls-cert and --tls-key, or --allow-plain-remote "
            "behind a proxy that serves HTTPS";
    return std::nullopt;
  }
  (void)listened;
  return o;
}

}  // namespace orv::server
