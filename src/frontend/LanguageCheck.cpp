/*
 * Stores a language index only when none is stored, so a player's choice survives later starts.
 * The index follows from the lowercased language code, and a language without a case here gets 0.
 */
#include "frontend/LanguageCheck.h"

#include <cctype>
#include <string>

#include "core/Contract.h"
#include "platform/core/Services.h"
#include "platform/input/Device.h"
#include "platform/store/Store.h"

void LanguageCheck::Awake() {
  if (services().store->HasKey(keys::LangId)) return;
  services().store->Set(keys::LangId, LanguageIndexFor(eng::Application::Of(context()).SystemLanguage()));
}

int LanguageCheck::LanguageIndexFor(std::string_view lang) {
  std::string code;
  for (char c : lang) code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Without a separator the search gives npos, and substr then takes the whole code.
  std::string base = code.substr(0, code.find_first_of("-_"));
  if (base == "ru") return 1;
  if (base == "de") return 2;
  if (base == "uk") return 3;
  if (base == "pl") return 4;
  if (base == "ja") return 5;
  if (base == "fr") return 6;
  // The search starts at 2, past "zh" itself: "zh-Hant-TW" finds "hant" and gives 7, "zh-CN" finds
  // nothing and gives 0.
  if (base == "zh") {
    // Traditional script: by script tag, or by the regions that write it.
    for (const char* t : {"hant", "tw", "hk", "mo"})
      if (code.find(t, 2) != std::string::npos) return 7;
    return 0;
  }
  if (base == "tr") return 9;
  if (base == "es") return 10;
  return 0;
}
