/*
 * Turns the program's arguments into a CommandLine, or into one line of error text, and holds the
 * usage text. One pass over the arguments splits off an inline value, matches the flag in a chain
 * of comparisons, and checks the value before storing it. The first mistake ends the parse and the
 * half-filled result is dropped, so a caller gets a complete CommandLine or nothing. The rule
 * about options that exclude each other runs after the pass, when all of them are known.
 */
#include "CommandLine.h"

#include <charconv>

namespace {

// Accepts the text only if the number uses all of it: "12" passes, while "12x" stops at the x and
// fails, as do " 12" and "+12", since from_chars skips neither blanks nor a plus sign. A number
// too large for long long fails too. A minus sign is accepted, so callers check the range
// themselves.
bool ParseWhole(const std::string& text, long long& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

// Nothing ties this text to the parser below: a new option has to be added in both places.
const char* UsageText() {
  return "usage: orvanta [--scene NAME] [--headless] [--frames N] [--autoplay] [--seed N] [--data-dir DIR]\n"
         "               [--screenshot FILE.png] [--report] [--ads=fill|nofill|slow] [--game-service=ok|fail|slow]\n"
         "               [--server URL] [--press BUTTON]... [--record FILE] [--replay FILE] [--version] [--help]\n"
         "\n"
         "  --scene NAME        start in scene NAME (default: the main menu)\n"
         "  --headless          no window and no sound; fixed 1/60 s frames as fast as the machine goes\n"
         "  --frames N          quit after N frames\n"
         "  --autoplay          a bot plays through the same inputs as a person\n"
         "  --seed N            seed the random source, so a run is reproducible\n"
         "  --data-dir DIR      keep the stored settings in DIR instead of the user's data folder\n"
         "  --screenshot FILE   write the last frame as a PNG\n"
         "  --report            print one JSON line about the run at exit\n"
         "  --ads=MODE          local advertising backend: fill, nofill or slow\n"
         "  --game-service=MODE local game service: ok, fail or slow\n"
         "  --server URL        sign in to the online service at URL (https://HOST[:PORT], or http:// on\n"
         "                      this machine); an empty URL plays with the local service only\n"
         "  --press BUTTON      press the button named BUTTON once it is shown (repeatable: in turn)\n"
         "  --record FILE       also write a record of the run to FILE (to attach to a bug report)\n"
         "  --replay FILE       play the record in FILE back, on a throw-away copy of its settings\n"
         "  --version           print the version\n"
         "  --help              print this text\n";
}

// Expects the arguments without the program's name, since anything that is not a known option is
// an error. `error` is written only on failure. An option given twice keeps its last value, except
// --press, which collects them.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& a = args[i];
    std::string value;
    bool hasInline = false;
    std::string flag = a;
    if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      flag = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasInline = true;
    }
    auto next = [&](const char* what) -> bool {
      if (hasInline) return true;
      if (i + 1 >= args.size()) {
        error = flag + " needs " + what;
        return false;
      }
      // Moving the loop's own index on keeps the value from being read as the next option. The
      // value is taken whatever it looks like, so "--frames -5" gets as far as the range check.
      value = args[++i];
      return true;
    };
    // A switch takes no value: "--report=no" must not quietly turn the report on.
    auto set = [&](bool& field) -> bool {
      if (hasInline) {
        error = flag + " takes no value, not \"" + value + "\"";
        return false;
      }
      field = true;
      return true;
    };
    if (flag == "--headless") {
      if (!set(cl.headless)) return std::nullopt;
    } else if (flag == "--autoplay") {
      if (!set(cl.autoplay)) return std::nullopt;
    } else if (flag == "--report") {
      if (!set(cl.report)) return std::nullopt;
    } else if (flag == "--version") {
      if (!set(cl.version)) return std::nullopt;
    } else if (flag == "--help" || flag == "-h") {
      if (!set(cl.help)) return std::nullopt;
    } else if (flag == "--scene") {
      if (!next("a scene name")) return std::nullopt;
      // `next` succeeds on "--scene=" with an empty value, so emptiness is checked apart from a
      // missing argument.
      if (value.empty()) {
        error = "--scene needs a scene name";
        return std::nullopt;
      }
      cl.scene = value;
    } else if (flag == "--frames") {
      long long n;
      if (!next("a number of frames")) return std::nullopt;
      // `n` is read only once ParseWhole has succeeded, as it is not initialised. Zero is
      // accepted; the field's default of -1 cannot be typed.
      if (!ParseWhole(value, n) || n < 0) {
        error = "--frames takes a whole number of frames, not \"" + value + "\"";
        return std::nullopt;
      }
      cl.frames = static_cast<long>(n);
    } else if (flag == "--seed") {
      long long n;
      if (!next("a number")) return std::nullopt;
      if (!ParseWhole(value, n) || n < 0) {
        error = "--seed takes a whole number, not \"" + value + "\"";
        return std::nullopt;
      }
      cl.seed = static_cast<unsigned long long>(n);
    } else if (flag == "--data-dir") {
      if (!next("a folder")) return std::nullopt;
      if (value.empty()) {
        error = "--data-dir needs a folder";
        return std::nullopt;
      }
      cl.dataDir = value;
    } else if (flag == "--screenshot") {
      if (!next("a file name")) return std::nullopt;
      if (value.empty()) {
        error = "--screenshot needs a file name";
        return std::nullopt;
      }
      cl.screenshot = value;
    } else if (flag == "--press") {
      if (!next("the name of a button")) return std::nullopt;
      if (value.empty()) {
        error = "--press needs the name of a button";
        return std::nullopt;
      }
      cl.presses.push_back(value);
    } else if (flag == "--record" || flag == "--replay") {
      if (!next("a file name")) return std::nullopt;
      if (value.empty()) {
        error = flag + " needs a file name";
        return std::nullopt;
      }
      (flag == "--record" ? cl.record : cl.replay) = value;
    } else if (flag == "--ads") {
      if (!next("fill, nofill or slow")) return std::nullopt;
      // A misspelt word must stop here: LocalServices::Build takes any word other than "nofill"
      // and "slow" as "fill".
      if (value != "fill" && value != "nofill" && value != "slow") {
        error = "--ads takes fill, nofill or slow, not \"" + value + "\"";
        return std::nullopt;
      }
      cl.ads = value;
    } else if (flag == "--server") {
      if (!next("an address")) return std::nullopt;
      // Empty is allowed here, unlike for the file options: assigning it still sets the optional,
      // which keeps "no server" apart from "not given".
      cl.server = value;
    } else if (flag == "--game-service") {
      if (!next("ok, fail or slow")) return std::nullopt;
      if (value != "ok" && value != "fail" && value != "slow") {
        error = "--game-service takes ok, fail or slow, not \"" + value + "\"";
        return std::nullopt;
      }
      cl.gameService = value;
    } else {
      error = "unknown option \"" + a + "\" (see --help)";
      return std::nullopt;
    }
  }
  // A record played back is the run's own input and scene: nothing may steer it or start it elsewhere.
  if (!cl.replay.empty()) {
    // Names only the first clash, in this order: with both --autoplay and --scene given, the
    // message mentions --autoplay.
    const char* clash = cl.autoplay ? "--autoplay" : !cl.scene.empty() ? "--scene" : !cl.record.empty() ? "--record" : nullptr;
    if (clash) {
      error = std::string("--replay plays the record's own run; leave out ") + clash;
      return std::nullopt;
    }
  }
  return cl;
}
