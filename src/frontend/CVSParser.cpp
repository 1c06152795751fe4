#include "frontend/CVSParser.h"

#include "core/Contract.h"
#include "platform/core/Context.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

namespace {

std::vector<std::string_view> SplitAtLineFeeds(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); i++) {
    if (i == text.size() || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

const std::string* TableText(eng::Resources& resources) {
  const std::string* text = resources.LoadText(paths::Localization);
  if (!text) {
    eng::LogError("localization", "the \"Localization\" table is missing: every localized text stays empty");
  }
  return text;
}

bool IsBreak(char c) { return c == ',' || c == '\r' || c == '\n'; }

}  // namespace

// The cell rules, matched left to right at each position, each cell optionally followed by one comma:
//  1. An empty cell: the position is followed by a comma, carriage return or line feed. When no comma
//     follows (a carriage return), the match is empty and the scan goes on one character later; so a
//     carriage return at the end of a line adds one empty cell.
//  2. A quoted cell: a double quote, then one or more characters that are not quotes or are a doubled
//     quote, then a closing quote. The quotes go; a doubled quote stays doubled. The longest such
//     content wins, giving back characters until a closing quote follows.
//  3. An unquoted cell: everything up to the next comma, carriage return or line feed, spaces kept.
//     A cell of two quotes with nothing between is this case, and reads as those two characters.
// A trailing comma at the end of a line adds no cell.
std::vector<std::string> CVSParser::SplitLine(std::string_view line) {
  std::vector<std::string> cells;
  const size_t n = line.size();
  size_t pos = 0;
  while (pos < n) {
    if (IsBreak(line[pos])) {
      cells.emplace_back();
      pos += line[pos] == ',' ? 1 : 1;  // a comma is consumed; an empty match moves on one character
      continue;
    }
    if (line[pos] == '"') {
      // Token boundaries after the opening quote: a token is a non-quote character or "".
      size_t boundary = pos + 1;
      std::vector<size_t> ends;
      while (boundary < n) {
        if (line[boundary] != '"') {
          boundary += 1;
        } else if (boundary + 1 < n && line[boundary + 1] == '"') {
          boundary += 2;
        } else {
          break;
        }
        ends.push_back(boundary);
      }
      bool matched = false;
      for (size_t k = ends.size(); k-- > 0;) {
        size_t close = ends[k];
        if (close < n && line[close] == '"') {
          cells.emplace_back(line.substr(pos + 1, close - pos - 1));
          pos = close + 1;
          if (pos < n && line[pos] == ',') pos++;
          matched = true;
          break;
        }
      }
      if (matched) continue;
    }
    size_t end = pos;
    while (end < n && !IsBreak(line[end])) end++;
    cells.emplace_back(line.substr(pos, end - pos));
    pos = end;
    if (pos < n && line[pos] == ',') pos++;
  }
  return cells;
}

CVSParser::CVSParser() = default;
CVSParser::CVSParser(eng::Resources& resources) : _resources(&resources) {}
CVSParser::CVSParser(eng::Context& context) : _resources(&context.resources()) {}
CVSParser::~CVSParser() = default;

CVSParser& CVSParser::Of(const eng::Component& component) { return component.context().Get<CVSParser>(); }

CVSParser& CVSParser::Of(eng::Engine& engine) { return engine.context().Get<CVSParser>(); }

void CVSParser::LoadFromText(std::string_view text) {
  _loaded = true;
  languageList.clear();
  languageDictionary.clear();
  auto lines = SplitAtLineFeeds(text);
  std::vector<std::string> header = SplitLine(lines[0]);
  if (!header.empty()) header.erase(header.begin());
  languageList = std::move(header);
  for (size_t i = 1; i < lines.size(); i++) {
    std::vector<std::string> cells = SplitLine(lines[i]);
    if (cells.size() < 2) continue;
    std::string id = std::move(cells[0]);
    cells.erase(cells.begin());
    languageDictionary.emplace(std::move(id), std::move(cells));
  }
}

// Read once, whatever it holds: a table without rows would otherwise be read and split again at
// every lookup, for every label of every frame.
void CVSParser::Load() {
  _loaded = true;
  if (!_resources) {
    _ownResources = std::make_unique<eng::Resources>();
    _resources = _ownResources.get();
  }
  const std::string* text = TableText(*_resources);
  if (!text) return;
  LoadFromText(*text);
  if (languageDictionary.empty())
    eng::LogError("localization", "the \"Localization\" table has no rows: every localized text stays empty");
}

std::string CVSParser::GetTextFromId(std::string_view id, int languageIndex) {
  if (!_loaded) Load();
  auto it = languageDictionary.find(std::string(id));
  if (it == languageDictionary.end()) return {};
  if (languageIndex < 0 || languageIndex >= static_cast<int>(it->second.size())) return {};
  return it->second[static_cast<size_t>(languageIndex)];
}

const std::vector<std::string>& CVSParser::GetAvalibleLanguages() {
  if (!_loaded) Load();
  return languageList;
}

void CVSParser::ResetForTests() {
  languageList.clear();
  languageDictionary.clear();
  _loaded = false;
}
