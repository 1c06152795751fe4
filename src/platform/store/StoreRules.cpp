/*
 * Chooses which of two stored values survives a merge. MergeValues dispatches on the rule, and its
 * helpers return a reference to one argument, so the result copies one input whole. Numeric
 * comparisons go through ValueAsNumber, letting number text compete with integers.
 */
#include "platform/store/StoreRules.h"

#include <cmath>

#include "platform/core/Number.h"

namespace eng {

bool ValueAsNumber(const StoredValue& value, double& out) {
  if (const int* i = std::get_if<int>(&value)) {
    out = *i;
    return true;
  }
  if (const float* f = std::get_if<float>(&value)) {
    out = *f;
    // A NaN counts as no number, so in HigherNumber it loses to any real one.
    return !std::isnan(out);
  }
  if (const std::string* s = std::get_if<std::string>(&value)) return TryParseNumber(*s, out);
  return false;
}

namespace {

bool IsSet(const StoredValue& v) {
  const int* i = std::get_if<int>(&v);
  return i && *i == 1;
}

const StoredValue& LaterUnlessDeleted(const StoredValue& earlier, const StoredValue& later) {
  return later.index() == 0 ? earlier : later;
}

const StoredValue& HigherNumber(const StoredValue& earlier, const StoredValue& later) {
  double a = 0, b = 0;
  const bool hasA = ValueAsNumber(earlier, a), hasB = ValueAsNumber(later, b);
  // A tie keeps the later value: 5 then "5" leaves the text.
  if (hasA && hasB) return a > b ? earlier : later;
  if (hasA) return earlier;
  if (hasB) return later;
  return LaterUnlessDeleted(earlier, later);
}

}  // namespace

StoredValue MergeValues(MergeRule rule, const StoredValue& earlier, const StoredValue& later) {
  switch (rule) {
    case MergeRule::Later:
      return LaterUnlessDeleted(earlier, later);
    case MergeRule::Removable:
      return later;
    case MergeRule::Higher:
      return HigherNumber(earlier, later);
    case MergeRule::Flag:
      // 1 then 0 stays 1, while 0 then 3 gives 3.
      if (IsSet(later) || !IsSet(earlier)) return LaterUnlessDeleted(earlier, later);
      return earlier;
    case MergeRule::Reached: {
      const bool intA = std::holds_alternative<int>(earlier), intB = std::holds_alternative<int>(later);
      // The integer wins from either side: 1 beats "900", and also a deletion.
      if (intA != intB) return intA ? earlier : later;
      return HigherNumber(earlier, later);
    }
  }
  return later;
}

}  // namespace eng
