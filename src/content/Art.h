#pragma once
/// Sprites by resource path, and the palette the art is drawn in.
#include <memory>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace content {

/// The sprite at `path` under the assets of the engine `on` belongs to (null when missing: the image
/// stays empty).
std::shared_ptr<eng::Sprite> Sprite(const eng::Component& on, std::string_view path);

namespace palette {
inline constexpr eng::Color Ink = eng::Color::Hex(0x1b2a49);
inline constexpr eng::Color Abyss = eng::Color::Hex(0x0d1526);
inline constexpr eng::Color Night = eng::Color::Hex(0x243b6b);
inline constexpr eng::Color Sky = eng::Color::Hex(0x4f86c6);
inline constexpr eng::Color Mint = eng::Color::Hex(0x3ddc97);
inline constexpr eng::Color Sun = eng::Color::Hex(0xffd23f);
inline constexpr eng::Color Coral = eng::Color::Hex(0xff6b6b);
inline constexpr eng::Color Cream = eng::Color::Hex(0xfff4e0);
inline constexpr eng::Color White{1, 1, 1, 1};
}  // namespace palette

/// Ui/PanelTall's corner sparkles, as fractions of the picture (480 x 760, drawn stretched): the
/// top two lie within `sparkleTop` of its top edge, the bottom two from `sparkleBottom` of its
/// bottom edge, each within `sparkleSide` of its side. Rows on the card keep out of those corners.
namespace panelTall {
inline constexpr float sparkleTop = 52.0f / 760;
inline constexpr float sparkleBottom = 68.0f / 760;
inline constexpr float sparkleSide = 56.0f / 480;
}  // namespace panelTall

}  // namespace content
