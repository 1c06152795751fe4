#include "platform/core/Context.h"

namespace eng {

Context::Context() = default;
Context::~Context() = default;

}  // namespace eng
