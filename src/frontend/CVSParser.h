#pragma once
/// The localization table: the text resource "Localization", one row per text id, one column per
/// language. Loaded once, on the first lookup, and kept for the application's lifetime, even when
/// it turns out missing or without a single row (one log line says so).
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CVSParser {
 public:
  CVSParser() = delete;

  /// The text of `id` in language `languageIndex`; empty when the id is not in the table or the
  /// row has no cell for that language.
  static std::string GetTextFromId(std::string_view id, int languageIndex);
  /// The cells of one line (see the rules in the .cpp).
  static std::vector<std::string> SplitLine(std::string_view line);
  /// The header's language names, in column order.
  static const std::vector<std::string>& GetAvalibleLanguages();

  /// Takes `text` as the whole table in place of the resource: the header's languages and every
  /// row (tools and the fuzz target; the game reads the resource).
  static void LoadFromText(std::string_view text);

  /// Forgets the loaded table (tests that swap the resource).
  static void ResetForTests();

 private:
  static void Load();
  static bool _loaded;
  static std::vector<std::string> languageList;
  static std::unordered_map<std::string, std::vector<std::string>> languageDictionary;
};
