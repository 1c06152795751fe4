#pragma once
/// A stored float the game can act on. A key that is absent, holds another type, or holds a value
/// that is not finite (an infinity left by a tool or a hand-edited file) gives no value, so the
/// reader keeps its own default: an infinite sensitivity or volume would reach the body's velocity
/// or the mixer as it is, and no slider could have written one.
#include <cmath>
#include <limits>
#include <optional>

#include "platform/store/Store.h"

inline std::optional<float> StoredFloat(const eng::Store& store, eng::StoredKey<float> key) {
  // NaN never reaches the store (it refuses to write one), so it can stand for "no float here".
  const float stored = store.Get(key, std::numeric_limits<float>::quiet_NaN());
  if (!std::isfinite(stored)) return std::nullopt;
  return stored;
}
