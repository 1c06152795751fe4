#pragma once
/// Resources by path from assets/. A path names a file without its extension ("Photos/World3"
/// finds Photos/World3.svg or .png); loads are cached; a missing resource loads as nothing.
/// Paths that are absolute or hold "..", a backslash or a NUL are refused, so a stored name can
/// never reach outside assets/.
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace eng {

/// One engine's resources (`context().resources()`): its assets folder and what it loaded from
/// it. The helpers that read no folder of an engine's (paths, fonts) are static.
class Resources {
 public:
  Resources();
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  /// The assets folder: $ORVANTA_ASSETS when set, else LocateRoot() for the running executable.
  void SetRoot(const std::filesystem::path& root);
  const std::filesystem::path& Root();
  /// The assets folder of an executable in `executableDir`: for an installed game (the executable
  /// in <prefix>/bin), <prefix>/share/orvanta/assets; else, for one run from the build tree, the
  /// assets/ of the nearest folder above it that holds the build's CMakeCache.txt. Empty when
  /// neither exists.
  static std::filesystem::path LocateRoot(const std::filesystem::path& executableDir);

  /// False for absolute paths and paths holding "..", a backslash or a NUL.
  static bool IsSafePath(std::string_view path);
  /// The file for `path` with the first of `extensions` that exists ("" for the path as it is).
  std::optional<std::filesystem::path> Find(std::string_view path, std::span<const char* const> extensions);
  /// A text resource (.csv, .txt), cached; null when missing.
  const std::string* LoadText(std::string_view path);

  /// A resource of type T, cached per path. T provides
  ///   static std::span<const char* const> Extensions();
  ///   static std::shared_ptr<T> LoadFile(const std::filesystem::path&);
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(typeid(T), path, T::Extensions(),
                                                  [](const std::filesystem::path& p) -> std::shared_ptr<void> {
                                                    return T::LoadFile(p);
                                                  }));
  }
  /// Whether a resource of type T exists at `path` (no load).
  template <class T>
  bool Exists(std::string_view path) {
    return IsSafePath(path) && Find(path, T::Extensions()).has_value();
  }

  void ClearCache();

  /// A font installed on the system, by family name ("DejaVu Sans", "Droid Sans Fallback");
  /// nothing for a family it does not know or that is not installed.
  static std::optional<std::filesystem::path> FindFont(std::string_view family);
  /// The font files labels use, in fallback order: those of $ORVANTA_FONTS (a colon-separated
  /// list of files) that exist when it is set, else DejaVu Sans (Latin, Cyrillic) then Droid Sans
  /// Fallback (CJK), those of them that are installed.
  static std::vector<std::filesystem::path> LabelFonts();
  /// The display font that labels asking for it draw with where it has the glyph (the labels'
  /// fonts stand in for the rest): $ORVANTA_DISPLAY_FONT when set (empty: none), none when
  /// $ORVANTA_FONTS sets the fonts, else Comfortaa Bold when installed.
  static std::optional<std::filesystem::path> DisplayFont();

 private:
  using Loader = std::shared_ptr<void> (*)(const std::filesystem::path&);
  std::shared_ptr<void> LoadErased(const std::type_info& type, std::string_view path,
                                   std::span<const char* const> extensions, Loader loader);

  std::filesystem::path _root;
  bool _rootSet = false;
  std::filesystem::path _realRoot;  // the root with its links resolved, once found
  std::unordered_map<std::string, std::unique_ptr<std::string>> _texts;
  std::unordered_map<std::string, std::shared_ptr<void>> _assets;
};

}  // namespace eng
