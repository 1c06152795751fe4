#pragma once
/// The localization table: the text resource "Localization", one row per text id, one column per
/// language. Each engine keeps one (CVSParser::Of(*this) in a component), loaded once, on its first
/// lookup, and kept for the engine's lifetime, even when it turns out missing or without a single
/// row (one log line says so). Lookups belong to the engine's main thread.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {
class Component;
class Context;
class Engine;
class Resources;
}  // namespace eng

class CVSParser {
 public:
  /// A table of its own, read from the resource on its first lookup through `resources` (which
  /// must outlive it); with none, through a folder of its own, the one the process was given
  /// (what the outside services built before the engine read their texts from).
  CVSParser();
  explicit CVSParser(eng::Resources& resources);
  /// The table an engine keeps, read from the engine's resources.
  explicit CVSParser(eng::Context& context);
  ~CVSParser();
  CVSParser(const CVSParser&) = delete;
  CVSParser& operator=(const CVSParser&) = delete;

  /// The table of the engine that runs `component`'s scene.
  static CVSParser& Of(const eng::Component& component);
  /// The table of `engine`.
  static CVSParser& Of(eng::Engine& engine);

  /// The text of `id` in language `languageIndex`; empty when the id is not in the table or the
  /// row has no cell for that language.
  std::string GetTextFromId(std::string_view id, int languageIndex);
  /// The cells of one line (see the rules in the .cpp).
  static std::vector<std::string> SplitLine(std::string_view line);
  /// The header's language names, in column order.
  const std::vector<std::string>& GetAvalibleLanguages();

  /// Takes `text` as the whole table in place of the resource: the header's languages and every
  /// row (tools and the fuzz target; the game reads the resource).
  void LoadFromText(std::string_view text);

  /// Forgets the loaded table (tests that swap the resource).
  void ResetForTests();

 private:
  void Load();
  eng::Resources* _resources = nullptr;
  std::unique_ptr<eng::Resources> _ownResources;  // when none was given
  bool _loaded = false;
  std::vector<std::string> languageList;
  std::unordered_map<std::string, std::vector<std::string>> languageDictionary;
};
