// The layering of the source tree: SDL, Box2D, SQLite and libcurl stay inside the engine's own sources.
// The game's folders never name them nor include their headers, the engine's public headers do not
// include them (directly or through other engine headers), and the object core uses none of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layering/MutableStatics.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSrc = fs::path(ORV_SOURCE_DIR) / "src";
// Must stay below kSrc: it is built from it, and the globals of one file are initialised in the
// order they stand.
const fs::path kPlatform = kSrc / "platform";

// The prefix must start a word: SDL_Init matches, MY_SDL_Init does not, since an underscore stands
// before it. After b2 a capital or an underscore is required, so b2World matches and b2c does not.
const std::regex kThirdPartyName(R"((^|[^A-Za-z0-9_])(SDL_|b2[A-Z_]|sqlite3_|curl_))");
// Group 1 is the opening mark and group 2 the name: "#  include <a/b.h>" gives "<" and "a/b.h".
const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
const std::regex kThirdPartyHeader(R"(^(SDL[A-Za-z0-9_]*\.h|SDL2/.*|box2d/.*|sqlite3\.h|sqlite3ext\.h|curl/.*)$)");

// A file that cannot be opened reads as an empty text and not as an error, so a test that relies
// on a file being there has to check that itself.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// The text with comments blanked out (line breaks kept, so line numbers still match); string and
/// character literals are kept, so "//" inside one is not a comment.
std::string WithoutComments(const std::string& text) {
  // Comments are overwritten in a copy of the same length, never cut out, so an index or a line
  // means the same place in both texts.
  std::string out = text;
  size_t i = 0;
  while (i < out.size()) {
    const char c = out[i];
    if (c == '"' || c == '\'') {
      // A backslash skips the character after it, so the quote inside "a\"b" does not end the
      // literal. An unclosed quote otherwise ends with its line, which keeps one stray apostrophe
      // from swallowing the rest of the file.
      for (i++; i < out.size() && out[i] != c && out[i] != '\n'; i++)
        if (out[i] == '\\') i++;
      i++;
    } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
      // Stops on the line feed and leaves it in place; the main loop then steps over it.
      for (; i < out.size() && out[i] != '\n'; i++) out[i] = ' ';
    } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
      size_t end = out.find("*/", i + 2);
      end = end == std::string::npos ? out.size() : end + 2;
      for (; i < end; i++)
        if (out[i] != '\n') out[i] = ' ';
    } else {
      i++;
    }
  }
  return out;
}

// The line feeds are dropped, and one at the very end adds no empty line: "a\nb\n" gives two
// lines. Indexes count from 0, and Where turns them into line numbers.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc";
}

std::vector<fs::path> SourcesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  // A missing folder gives an empty list, where the iterator below would throw. A loop over it
  // then passes without checking anything, which is why several tests also assert that they found
  // files.
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the failures in the same order from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// Takes an index from 0, as Lines and Include::line give it, and prints it from 1: index 11
// becomes ":12".
std::string Where(const fs::path& file, size_t line) {
  return fs::relative(file, ORV_SOURCE_DIR).string() + ":" + std::to_string(line + 1);
}

struct Include {
  bool angled;
  std::string name;
  size_t line;
};

std::vector<Include> IncludesOf(const fs::path& file) {
  std::vector<Include> out;
  // Comments go first, so an include that is commented out does not count. No preprocessing is
  // done: an include inside an #if counts whichever way the condition would go.
  const std::vector<std::string> lines = Lines(WithoutComments(Read(file)));
  for (size_t i = 0; i < lines.size(); i++) {
    std::smatch m;
    if (std::regex_search(lines[i], m, kInclude)) out.push_back({m[1] == "<", m[2], i});
  }
  return out;
}

// The whole name has to match, so "SDL_mixer.h" and "SDL2/SDL.h" count but "platform/SDL.h" does
// not. Quotes and angle brackets are treated alike.
bool IsThirdParty(const Include& inc) { return std::regex_match(inc.name, kThirdPartyHeader); }

/// The engine header an include names, or an empty path (a system or third-party header).
fs::path EngineHeader(const fs::path& from, const Include& inc) {
  if (inc.angled) return {};
  // The folder of the including file is tried before src/. From platform/store, "Store.h" is found
  // beside the file, while "platform/core/Log.h" is not and is then found under src/.
  for (const fs::path& candidate : {from.parent_path() / inc.name, kSrc / inc.name}) {
    std::error_code ec;
    // Gives each file one spelling however it was included; the visited set in ReachesThirdParty
    // compares paths and depends on that.
    const fs::path p = fs::weakly_canonical(candidate, ec);
    if (!ec && fs::is_regular_file(p) && p.string().starts_with(fs::weakly_canonical(kPlatform).string())) return p;
  }
  return {};
}

/// A header in one of the engine's library folders, not in its internal/.
bool IsPublicHeader(const fs::path& p) {
  // Going up two levels must land on the platform folder: platform/store/Store.h does,
  // platform/store/internal/Db.h only gets as far as platform/store.
  return p.extension() == ".h" && fs::weakly_canonical(p.parent_path().parent_path()) == fs::weakly_canonical(kPlatform);
}

/// The engine library an include of `platform/LIB/internal/...` reaches into, or empty.
std::string InternalOf(const std::string& include) {
  // Library names are taken to be lower-case letters only: "platform/store/internal/Db.h" gives
  // "store". A path relative to the including file, such as "internal/Db.h", gives nothing.
  static const std::regex internal(R"(^platform/([a-z]+)/internal/)");
  std::smatch m;
  return std::regex_search(include, m, internal) ? m[1].str() : std::string();
}

/// Follows engine includes from `file`; for the first chain that reaches a third-party header or
/// names a third-party type in code, fills `why` and returns true.
bool ReachesThirdParty(const fs::path& file, std::set<fs::path>& visited, std::string& why) {
  // Ends include cycles and reads each header once. Answering false for a header seen before is
  // right within one search, because a header that reached a library would already have ended the
  // search with true.
  if (!visited.insert(file).second) return false;
  const std::vector<std::string> lines = Lines(WithoutComments(Read(file)));
  // Include lines are left to the loop below: the name in "#include <SDL_mixer.h>" would otherwise
  // match here as a use in code.
  for (size_t i = 0; i < lines.size(); i++)
    if (std::regex_search(lines[i], kThirdPartyName) && !std::regex_search(lines[i], kInclude)) {
      why = Where(file, i) + " names " + lines[i];
      return true;
    }
  for (const Include& inc : IncludesOf(file)) {
    if (IsThirdParty(inc)) {
      why = Where(file, inc.line) + " includes " + inc.name;
      return true;
    }
    if (fs::path header = EngineHeader(file, inc); !header.empty() && ReachesThirdParty(header, visited, why)) {
      // The deeper call has already filled `why`, and each level puts its own step in front, so
      // the message reads from the starting file down to the offending line.
      why = Where(file, inc.line) + " includes " + inc.name + ", where " + why;
      return true;
    }
  }
  return false;
}

TEST(Layering, TheGamesFoldersNeitherNameNorIncludeTheEnginesLibraries) {
  // A game folder added to src/ has to be added here by hand. One that is missing from the tree is
  // passed over, as only the total number of files is checked.
  const char* folders[] = {"backends", "core", "worlds", "progression", "frontend", "services", "content", "play", "app"};
  std::vector<std::string> offences;
  size_t files = 0;
  for (const char* folder : folders) {
    for (const fs::path& file : SourcesUnder(kSrc / folder)) {
      files++;
      // Names count wherever they stand, comments too: the game has no business with them.
      const std::vector<std::string> lines = Lines(Read(file));
      // Unlike ReachesThirdParty, this does not leave out include lines, so "#include
      // <SDL_mixer.h>" is reported twice: as a name and as an include.
      for (size_t i = 0; i < lines.size(); i++)
        if (std::regex_search(lines[i], kThirdPartyName)) offences.push_back(Where(file, i) + " names: " + lines[i]);
      for (const Include& inc : IncludesOf(file)) {
        if (IsThirdParty(inc)) offences.push_back(Where(file, inc.line) + " includes " + inc.name);
        if (!InternalOf(inc.name).empty())
          offences.push_back(Where(file, inc.line) + " includes the engine-internal " + inc.name);
      }
    }
  }
  // With a wrong source folder the loops above would run over nothing and the test would pass.
  EXPECT_GT(files, 0u) << "no game sources found under " << kSrc;
  for (const std::string& o : offences) ADD_FAILURE() << o;
}

TEST(Layering, TheEnginesPublicHeadersKeepItsLibrariesInside) {
  std::vector<fs::path> headers;
  for (const fs::path& file : SourcesUnder(kPlatform))
    if (IsPublicHeader(file)) headers.push_back(fs::weakly_canonical(file));
  std::sort(headers.begin(), headers.end());
  ASSERT_FALSE(headers.empty()) << "no engine headers found under " << kPlatform;
  for (const fs::path& header : headers) {
    // Fresh for each header. If it were shared, a second header that reaches a library through one
    // already visited would be passed over.
    std::set<fs::path> visited;
    std::string why;
    if (ReachesThirdParty(header, visited, why)) ADD_FAILURE() << why;
  }
}

TEST(Layering, TheObjectCoreUsesNoThirdPartyLibrary) {
  // The core's sources as its library lists them.
  std::vector<fs::path> sources;
  // A comma-separated list from the build; relative names are taken from platform/core and empty
  // entries are dropped.
  std::stringstream list(ORV_CORE_SOURCES);
  for (std::string s; std::getline(list, s, ',');)
    if (!s.empty()) sources.push_back(fs::weakly_canonical(fs::path(s).is_absolute() ? fs::path(s) : kPlatform / "core" / s));
  ASSERT_FALSE(sources.empty());
  for (const fs::path& source : sources) {
    // Read gives an empty text for a missing file, which would pass as using no library, so a
    // stale name in the list has to fail here.
    ASSERT_TRUE(fs::is_regular_file(source)) << source;
    std::set<fs::path> visited;
    std::string why;
    if (ReachesThirdParty(source, visited, why)) ADD_FAILURE() << why;
  }
}

TEST(Layering, AnEngineLibrarysInternalHeadersAreItsOwn) {
  std::vector<std::string> offences;
  for (const fs::path& file : SourcesUnder(kPlatform)) {
    // The first part of the path below platform/: platform/store/internal/Db.cpp belongs to
    // "store", which may include its own internal headers.
    const std::string library = fs::relative(file, kPlatform).begin()->string();
    for (const Include& inc : IncludesOf(file))
      if (const std::string reached = InternalOf(inc.name); !reached.empty() && reached != library)
        offences.push_back(Where(file, inc.line) + " (" + library + ") includes " + inc.name);
  }
  for (const std::string& o : offences) ADD_FAILURE() << o;
}

// What is one per process, or per thread, by nature: by file, its names (one or more, split by
// spaces), and why.
struct Allowed {
  // Relative to the source root with forward slashes; it is compared as an exact string.
  const char* file;
  const char* names;
  const char* why;
};
constexpr Allowed kProcessWide[] = {
    {"src/platform/core/QuitSignals.cpp", "gReceived", "the flag a signal handler sets: a handler reaches nothing else"},
    {"src/platform/core/Log.cpp", "slot", "the log sink, for the threads that have no engine at hand (workers, writers)"},
    {"src/platform/core/Log.cpp", "tCalling", "the sinks this thread is inside: a sink that logs must not recurse for ever"},
    {"src/platform/core/OwnFiles.cpp", "counter", "makes the names of files being written unique in the process"},
    {"src/platform/render/DrawContext.cpp", "gNextDevice", "makes drawing devices' ids unique in the process"},
    {"src/platform/audio/Audio.cpp", "loaded", "SDL_mixer, a shared library loaded once for the process"},
    {"src/platform/audio/Audio.cpp", "gDevice", "SDL_mixer's one device for the process: who holds it, how often it opened"},
    {"src/platform/render/Sprite.cpp", "calls", "the browser page's one picture worker: the calls it has not answered yet"},
    // Objects, their handles and routines belong to the thread that made them.
    {"src/platform/core/Object.cpp", "tRegistryGone r kept", "the object registry of the thread, and its freed blocks"},
    {"src/platform/core/Object.h", "tObjectSlots tObjectSlotCount", "the thread's registry, read inline by handles"},
    {"src/platform/core/Routine.cpp", "tPoolGone pool", "the routine frames of the thread"},
    {"src/platform/core/GameObject.cpp", "tHierarchyEpoch tStructureEpoch", "the change counts of the thread's tree"},
};

// Compares whole words, so "pool" does not allow "tPoolGone". An empty name matches no word, so a
// finding without a name cannot be allowed by the list.
bool Allows(const Allowed& a, const std::string& name) {
  std::istringstream names(a.names);
  for (std::string n; names >> n;)
    if (n == name) return true;
  return false;
}

TEST(Layering, TheMutableStaticFinderTellsStateFromConstants) {
  struct Case {
    const char* source;
    std::vector<std::string> found;
  };
  // The names must come in source order. A pointer to const is state unless the pointer itself is
  // const: kName is found, kD is not. Parameters such as reset are not state.
  const Case cases[] = {
      {"int g = 0;\nstd::vector<int> list;\nFoo& f = *new Foo;\nstd::atomic<int> n{1};", {"g", "list", "f", "n"}},
      {"namespace { Cache& C() { static Cache c; return c; } }", {"c"}},
      {"void F() { static thread_local std::vector<int> spans; thread_local int depth = 0; }", {"spans", "depth"}},
      {"class A {\n public:\n  static int Count();\n  static inline int _g = 1;\n  int _x{0};\n};", {"_g"}},
      {"const char* kName = \"x\";\nvoid (*hook)(int) = nullptr;\nvoid Add(void (*reset)(), bool once);",
       {"kName", "hook"}},
      {"auto f = [] { return 1; };\nvoid G() { Run([] { static int calls = 0; }); }", {"f", "calls"}},
      // Constants, functions, types and locals.
      {"constexpr int kA = 1;\nconst std::string kB = \"b\";\nconstexpr const char* kC = \"c\";\n"
       "const char* const kD = \"d\";\nstatic const bool kE = true;\nint F(int x);\nclass G;\n"
       "using H = int;\nenum class I { A, B };\nstruct J { int x = 0; static constexpr int k = 2; };\n"
       "void K() { int local = 0; static const int once = 1; static constexpr int two = 2; }\n"
       "Foo::Foo() : _a{1}, _b(2) { static_cast<void>(0); }\nconstexpr X kTable[] = {{1, 2}, {3, 4}};",
       {}},
      // Comments, literals and directives say nothing.
      {"// static int a;\n/* int b; */\nconst char* const k = \"static int c;\";\n#define D static int d;", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const layering::MutableStatic& s : layering::FindMutableStatics(c.source)) names.push_back(s.name);
    EXPECT_EQ(names, c.found) << c.source;
  }
  const auto where = layering::FindMutableStatics("namespace a {\n\nint\n  late = 0;\n}");
  ASSERT_EQ(where.size(), 1u);
  EXPECT_EQ(where[0].line, 3u);
  EXPECT_EQ(layering::FindMutableStatics("void F() { }\n}").size(), 1u) << "an unbalanced file is reported";
}

// The README's architecture table: each folder of src/, and the folders whose headers it may include.
struct Layer {
  std::string folder;  // "src/core", "src/platform/render"
  std::set<std::string> uses;  // "platform", "platform/core", "core", ...
};

std::vector<Layer> ReadmeLayers() {
  std::vector<Layer> layers;
  const std::string readme = Read(fs::path(ORV_SOURCE_DIR) / "README.md");
  const size_t begin = readme.find("<!-- layers");
  const size_t end = readme.find("<!-- /layers -->");
  // Without both marks the list is empty, and the test that uses it fails on that instead of
  // checking nothing.
  if (begin == std::string::npos || end == std::string::npos) return layers;
  static const std::regex quoted("`([^`]+)`");
  for (const std::string& line : Lines(readme.substr(begin, end - begin))) {
    if (!line.starts_with("| `src/")) continue;
    std::vector<std::string> cells;
    // Dropping the leading bar makes cell 0 the folder. "| `src/core` | a | b | `platform` |"
    // gives four cells, and the last holds the folders it may use.
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    // A row cut short is left out, so its folder later fails as having no row.
    if (cells.size() < 4) continue;
    Layer layer;
    std::smatch m;
    if (std::regex_search(cells[0], m, quoted)) layer.folder = m[1];
    for (auto it = std::sregex_iterator(cells[3].begin(), cells[3].end(), quoted); it != std::sregex_iterator(); ++it)
      layer.uses.insert((*it)[1]);
    layers.push_back(layer);
  }
  return layers;
}

/// The folder an include from src/ names: "platform/render" for an engine library, "core" for a
/// game folder; empty for anything else (a system header, a file beside the includer).
std::string FolderOf(const std::string& include) {
  const size_t slash = include.find('/');
  if (slash == std::string::npos) return {};
  const std::string top = include.substr(0, slash);
  // A first part that is no folder of src/ is taken as a path beside the including file, and is
  // not judged.
  if (top != "platform") return fs::is_directory(kSrc / top) ? top : std::string();
  const size_t next = include.find('/', slash + 1);
  return next == std::string::npos ? std::string() : include.substr(0, next);
}

TEST(Layering, EachFolderIncludesOnlyWhatTheReadmesArchitectureSaysItUses) {
  const std::vector<Layer> layers = ReadmeLayers();
  ASSERT_FALSE(layers.empty()) << "no architecture table between <!-- layers --> marks in README.md";
  std::set<std::string> named;
  for (const Layer& layer : layers) {
    named.insert(layer.folder);
    EXPECT_TRUE(fs::is_directory(fs::path(ORV_SOURCE_DIR) / layer.folder)) << layer.folder << " is in README.md but not in the tree";
  }
  // Every folder of src/, and every engine library, has its row.
  for (const auto& entry : fs::directory_iterator(kSrc)) {
    if (!entry.is_directory()) continue;
    const std::string folder = "src/" + entry.path().filename().string();
    // src/platform needs no row of its own; each library folder inside it does.
    if (folder != "src/platform") {
      EXPECT_TRUE(named.count(folder)) << folder << " has no row in README.md's architecture table";
      continue;
    }
    for (const auto& library : fs::directory_iterator(entry.path()))
      if (library.is_directory())
        EXPECT_TRUE(named.count(folder + "/" + library.path().filename().string()))
            << folder << "/" << library.path().filename().string() << " has no row in README.md's architecture table";
  }
  std::vector<std::string> offences;
  for (const Layer& layer : layers) {
    // Safe to cut four characters: ReadmeLayers takes only rows whose first quoted text starts
    // with "src/". What is left has the form FolderOf returns, such as "platform/render".
    const std::string own = layer.folder.substr(4);  // without "src/"
    for (const fs::path& file : SourcesUnder(fs::path(ORV_SOURCE_DIR) / layer.folder))
      for (const Include& inc : IncludesOf(file)) {
        if (inc.angled) continue;
        const std::string folder = FolderOf(inc.name);
        if (folder.empty() || folder == own || layer.uses.count(folder)) continue;
        // A plain "platform" in a row covers all engine libraries, while "platform/core" covers
        // that one only.
        if (folder.starts_with("platform/") && layer.uses.count("platform")) continue;
        offences.push_back(Where(file, inc.line) + " (" + layer.folder + ") includes " + inc.name +
                           ", and README.md does not say it uses " + folder);
      }
  }
  for (const std::string& o : offences) ADD_FAILURE() << o;
}

TEST(Layering, NoMutableStaticStandsOutsideTheEntryPointAndTheProcessWideList) {
  std::vector<std::string> offences;
  std::set<const Allowed*> used;
  size_t files = 0;
  for (const fs::path& file : SourcesUnder(kSrc)) {
    const std::string relative = fs::relative(file, ORV_SOURCE_DIR).generic_string();
    if (relative == "src/app/main.cpp") continue;  // the process itself
    files++;
    // The text goes in with its comments, as the finder skips comments and literals itself.
    for (const layering::MutableStatic& s : layering::FindMutableStatics(Read(file))) {
      const Allowed* allowed = nullptr;
      // The loop variable must stay a reference: `used` keeps addresses of rows in kProcessWide,
      // and the last loop looks them up by address.
      for (const Allowed& a : kProcessWide)
        if (relative == a.file && Allows(a, s.name)) allowed = &a;
      if (allowed) {
        used.insert(allowed);
        continue;
      }
      offences.push_back(relative + ":" + std::to_string(s.line) + " keeps " + (s.name.empty() ? "?" : s.name) +
                         " for the whole process (put it in the engine's context or its owner, or on the list here "
                         "with why): " + s.text);
    }
  }
  EXPECT_GT(files, 0u);
  for (const std::string& o : offences) ADD_FAILURE() << o;
  // Keeps the list from going stale. One name found is enough for a row, so a row with several
  // names passes while any of them is still there.
  for (const Allowed& a : kProcessWide)
    EXPECT_TRUE(used.count(&a)) << a.file << " (" << a.names << ") is on the list but keeps none of it: take it off";
}

// A file a newcomer can read through: past this, it holds more than one thing and wants splitting.
TEST(Layering, NoSourceFileIsLongerThanSevenHundredLines) {
  constexpr size_t kMostLines = 700;
  for (const fs::path& file : SourcesUnder(kSrc)) {
    // Blank lines and comments count too: 700 lines pass, 701 fail.
    const size_t lines = Lines(Read(file)).size();
    EXPECT_LE(lines, kMostLines) << fs::relative(file, ORV_SOURCE_DIR).string() << " has " << lines << " lines";
  }
}

}  // namespace
