#pragma once
/// The command line of the game (tests and tools rely on it).
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  std::string scene;
  bool headless = false;
  long frames = -1;  // run until the window closes
  bool autoplay = false;
  std::optional<unsigned long long> seed;
  std::string dataDir;
  std::string screenshot;
  std::string record;  // write a record of the run to this file
  std::string replay;  // play this record back
  bool report = false;
  std::string ads = "fill";
  std::string gameService = "ok";
  /// The online service's address (--server); unset: the build's, empty: none (the local service).
  std::optional<std::string> server;
  bool version = false;
  bool help = false;
  /// Developers' --press: buttons to press by name, in turn.
  std::vector<std::string> presses;
};

/// Parses argv; on an error fills `error` with one line and returns nothing.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

/// The usage text of --help.
const char* UsageText();
