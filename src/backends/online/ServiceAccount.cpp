/*
 * Keeps the account as a JSON object with an id and a token. Load hands one out only once Valid
 * has passed it, so a caller gets a well-formed pair or nothing, whatever the file holds.
 */
#include "backends/online/ServiceAccount.h"

#include <unistd.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/PrivateFile.h"

namespace eng {
namespace {

// An empty string passes too, so Valid checks the length separately.
bool LowerHex(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool Base64Url(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

}  // namespace

bool ServiceAccount::Valid() const {
  if (id.size() != 32 || !LowerHex(id)) return false;
  const std::string head = "orv1." + id + ".";
  // The head is 5 + 32 + 1 = 38 characters, so a token is 81 long, and the id inside it must be
  // this account's own.
  if (token.size() != head.size() + 43 || token.compare(0, head.size(), head) != 0) return false;
  return Base64Url(token.substr(head.size()));
}

std::optional<ServiceAccount> ServiceAccount::Load(const std::string& file) {
  std::string text;
  if (ReadPrivateFile(file, 4096, text) != PrivateRead::Ok) return std::nullopt;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("id") || !j.contains("token") || !j["id"].is_string() ||
      !j["token"].is_string())
    return std::nullopt;
  ServiceAccount a{j["id"].get<std::string>(), j["token"].get<std::string>()};
  if (!a.Valid()) return std::nullopt;
  return a;
}

bool ServiceAccount::Save(const std::string& file, std::string& error) const {
  return WritePrivateFile(file, nlohmann::json{{"id", id}, {"token", token}}.dump() + "\n", 0600, error);
}

void ServiceAccount::Forget(const std::string& file) { ::unlink(file.c_str()); }

}  // namespace eng
