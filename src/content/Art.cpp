/*
 * Loads sprites through the resources of the component's own engine context, not a global.
 */
#include "content/Art.h"

#include <string>

#include "platform/core/Context.h"
#include "platform/core/Resources.h"

namespace content {

std::shared_ptr<eng::Sprite> Sprite(const eng::Component& on, std::string_view path) {
  return on.context().resources().Load<eng::Sprite>(path);
}

}  // namespace content
