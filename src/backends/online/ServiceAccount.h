#pragma once
/// The player's account with the online service: the id and the secret token the server gave at
/// the first sign-in, in a file of its own in the data folder that only the player may read (mode
/// 0600), written through a new file and a rename (never through a link). The token is a secret:
/// it is never logged, and goes nowhere but this file and the Authorization header.
///
///   std::optional<ServiceAccount> account = ServiceAccount::Load(dataDir + "/online-account.json");
#include <optional>
#include <string>

namespace eng {

struct ServiceAccount {
  std::string id;
  std::string token;

  /// The token is the service's shape ("orv1." + the id + "." + 43 base64url characters).
  bool Valid() const;
  /// The account in `file`; nothing when there is none or it is not one (a damaged file, a link,
  /// a token of another shape).
  static std::optional<ServiceAccount> Load(const std::string& file);
  /// Writes the account to `file`; false (and `error`, which holds no part of the token) when it
  /// cannot.
  bool Save(const std::string& file, std::string& error) const;
  /// Takes the file away (a token the server refused).
  static void Forget(const std::string& file);
};

}  // namespace eng
