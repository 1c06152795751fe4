#include "platform/core/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"

namespace eng {
namespace {

constexpr const char* kTextExtensions[] = {".csv", ".txt", ""};

// The system fonts the game knows, where Debian installs them.
struct SystemFont {
  std::string_view family;
  const char* file;
};
constexpr SystemFont kSystemFonts[] = {
    {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"Droid Sans Fallback", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
    {"Comfortaa Bold", "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"},
};
constexpr std::string_view kLabelFamilies[] = {"DejaVu Sans", "Droid Sans Fallback"};

bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// Whether `path` lies strictly under `folder`, both canonical, compared by whole components
// ("/a/bc" is not under "/a/b").
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end() && p != path.end();
}

// Whether a link lies on the way from `root` to `root / relative` (the file itself included).
bool PassesLink(const std::filesystem::path& root, const std::filesystem::path& relative) {
  std::error_code ec;
  std::filesystem::path at = root;
  for (const auto& part : relative) {
    at /= part;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec))) return true;
  }
  return false;
}

// The folder of the running executable; empty where the system does not say.
std::filesystem::path ExecutableDir() {
#ifdef __linux__
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.parent_path();
#endif
  return {};
}

}  // namespace

Resources::Resources() = default;
Resources::~Resources() = default;

void Resources::SetRoot(const std::filesystem::path& root) {
  _root = root;
  _rootSet = true;
  _realRoot.clear();
  ClearCache();
}

const std::filesystem::path& Resources::Root() {
  if (!_rootSet) {
    _rootSet = true;
    if (const char* env = std::getenv("ORVANTA_ASSETS"); env && *env) {
      _root = env;
      std::error_code ec;
      if (!std::filesystem::is_directory(_root, ec))
        LogWarning("resources", "ORVANTA_ASSETS names no folder: \"" + _root.string() + "\"");
    } else {
      const std::filesystem::path dir = ExecutableDir();
      _root = LocateRoot(dir);
      if (_root.empty())
        LogWarning("resources", "no assets folder for the executable in \"" + dir.string() +
                                    "\": set ORVANTA_ASSETS to the assets folder");
    }
  }
  return _root;
}

std::filesystem::path Resources::LocateRoot(const std::filesystem::path& executableDir) {
  std::error_code ec;
  if (executableDir.empty()) return {};
  const std::filesystem::path installed = (executableDir / ORVANTA_INSTALLED_ASSETS).lexically_normal();
  if (std::filesystem::is_directory(installed, ec)) return installed;
  // Only a build tree's own folder counts: an assets/ that merely happens to lie above some
  // executable is not the game's.
  for (std::filesystem::path dir = executableDir;; dir = dir.parent_path()) {
    if (std::filesystem::is_regular_file(dir / "CMakeCache.txt", ec))
      return std::filesystem::is_directory(dir / "assets", ec) ? dir / "assets" : std::filesystem::path();
    if (dir == dir.parent_path() || dir.parent_path().empty()) return {};
  }
}

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty()) return false;
  if (path.front() == '/') return false;
  if (path.find('\0') != std::string_view::npos) return false;
  if (path.find('\\') != std::string_view::npos) return false;
  if (path.find("..") != std::string_view::npos) return false;
  return true;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path, std::span<const char* const> extensions) {
  if (!IsSafePath(path)) return std::nullopt;
  // A safe path can still pass through a link that leads elsewhere: what the file really is must
  // lie under the real assets folder (which may itself be reached through a link).
  std::error_code ec;
  if (_realRoot.empty()) {
    _realRoot = std::filesystem::canonical(Root(), ec);
    if (ec) {
      _realRoot.clear();
      return std::nullopt;
    }
  }
  const std::filesystem::path& base = _realRoot;
  for (const char* ext : extensions) {
    const std::string name = std::string(path) + ext;
    const std::filesystem::path p = Root() / name;
    if (!std::filesystem::is_regular_file(p, ec)) continue;
    // Folders and a file that are no links lie where they are named, under the root (a safe path
    // never climbs); only a path through a link is resolved, which costs a look at each part.
    if (PassesLink(Root(), name)) {
      const std::filesystem::path real = std::filesystem::canonical(p, ec);
      if (ec) continue;
      if (!IsInside(real, base)) {
        LogWarning("resources", "refused resource \"" + name + "\": it leads outside the assets folder");
        return std::nullopt;
      }
    }
    // The name as asked for, not the link's target: a sprite is named after its resource.
    return p;
  }
  return std::nullopt;
}

const std::string* Resources::LoadText(std::string_view path) {
  if (!IsSafePath(path)) {
    LogWarning("resources", "refused resource path \"" + std::string(path.substr(0, path.find('\0'))) + "\"");
    return nullptr;
  }
  std::string key(path);
  if (auto it = _texts.find(key); it != _texts.end()) return it->second.get();
  std::unique_ptr<std::string> text;
  if (auto file = Find(path, kTextExtensions)) {
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    text = std::make_unique<std::string>(ss.str());
  }
  const std::string* result = text.get();
  _texts.emplace(std::move(key), std::move(text));
  return result;
}

std::shared_ptr<void> Resources::LoadErased(const std::type_info& type, std::string_view path,
                                            std::span<const char* const> extensions, Loader loader) {
  if (!IsSafePath(path)) {
    LogWarning("resources", "refused resource path \"" + std::string(path.substr(0, path.find('\0'))) + "\"");
    return nullptr;
  }
  std::string key = std::string(type.name()) + ":" + std::string(path);
  if (auto it = _assets.find(key); it != _assets.end()) return it->second;
  std::shared_ptr<void> asset;
  if (auto file = Find(path, extensions)) asset = loader(*file);
  _assets.emplace(std::move(key), asset);
  return asset;
}

std::optional<std::filesystem::path> Resources::FindFont(std::string_view family) {
  for (const SystemFont& font : kSystemFonts)
    if (font.family == family && IsFile(font.file)) return std::filesystem::path(font.file);
  return std::nullopt;
}

std::vector<std::filesystem::path> Resources::LabelFonts() {
  std::vector<std::filesystem::path> found;
  if (const char* env = std::getenv("ORVANTA_FONTS"); env && *env) {
    std::string_view list = env;
    while (!list.empty()) {
      const size_t colon = list.find(':');
      const std::string_view item = list.substr(0, colon);
      if (!item.empty() && IsFile(std::filesystem::path(item))) found.emplace_back(item);
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
    return found;
  }
  for (std::string_view family : kLabelFamilies)
    if (auto file = FindFont(family)) found.push_back(std::move(*file));
  return found;
}

std::optional<std::filesystem::path> Resources::DisplayFont() {
  if (const char* env = std::getenv("ORVANTA_DISPLAY_FONT")) {
    if (*env && IsFile(env)) return std::filesystem::path(env);
    return std::nullopt;
  }
  if (const char* env = std::getenv("ORVANTA_FONTS"); env && *env) return std::nullopt;
  return FindFont("Comfortaa Bold");
}

void Resources::ClearCache() {
  _texts.clear();
  _assets.clear();
}

}  // namespace eng
