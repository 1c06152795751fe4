#include "content/Art.h"

#include <string>

#include "platform/core/Resources.h"

namespace content {

std::shared_ptr<eng::Sprite> Sprite(std::string_view path) { return eng::Resources::Load<eng::Sprite>(path); }

}  // namespace content
