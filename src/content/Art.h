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
inline constexpr eng::Color Daylight = eng::Color::Hex(0x8fc3ea);  // the first world's sky, behind previews
inline constexpr eng::Color Dusk = eng::Color::Hex(0x0d1428);      // the shade under a book's panel
inline constexpr eng::Color Brick = eng::Color::Hex(0xc0392b);     // a line that says no
// The new-best ribbon and its sparks, and the pick-up sparkle.
inline constexpr eng::Color Ribbon = eng::Color::Hex(0xe8454f);
inline constexpr eng::Color RibbonEdge = eng::Color::Hex(0x8a1c26);
inline constexpr eng::Color Rose = eng::Color::Hex(0xff8fa3);
inline constexpr eng::Color Ice = eng::Color::Hex(0x7ee0ff);
inline constexpr eng::Color Butter = eng::Color::Hex(0xfff3a0);
inline constexpr eng::Color Frost = eng::Color::Hex(0x9ff3ff);
// Each world's own colours, besides those above: its sky (behind the pictures), its accent (the
// portal's label, the best-score line) and the edge of its labels.
inline constexpr eng::Color TutorialSky = eng::Color::Hex(0xa6d8ee);
inline constexpr eng::Color Amber = eng::Color::Hex(0xff9f1c);  // the tutorial's and World3's accent
inline constexpr eng::Color World2Sky = eng::Color::Hex(0x8fcfc0);
inline constexpr eng::Color World2Accent = eng::Color::Hex(0x7bc950);
inline constexpr eng::Color World2Outline = eng::Color::Hex(0x163d2e);
inline constexpr eng::Color World3Sky = eng::Color::Hex(0xf3c98e);
inline constexpr eng::Color World3Outline = eng::Color::Hex(0x5a2e1a);
inline constexpr eng::Color World4Sky = eng::Color::Hex(0x7cc8e8);
inline constexpr eng::Color World4Accent = eng::Color::Hex(0x2ec4d6);
inline constexpr eng::Color World4Outline = eng::Color::Hex(0x123a5a);
inline constexpr eng::Color World5Sky = eng::Color::Hex(0xb8d8f0);
inline constexpr eng::Color World5Accent = eng::Color::Hex(0x5fb8f0);
inline constexpr eng::Color World5Outline = eng::Color::Hex(0x1b3458);
inline constexpr eng::Color World6Sky = eng::Color::Hex(0x8a5a6a);
inline constexpr eng::Color World6Accent = eng::Color::Hex(0xff5a36);
inline constexpr eng::Color World6Outline = eng::Color::Hex(0x2a0f14);
inline constexpr eng::Color World7Sky = eng::Color::Hex(0x3a3a78);
inline constexpr eng::Color World7Outline = eng::Color::Hex(0x140f30);
inline constexpr eng::Color World8Sky = eng::Color::Hex(0x241a48);
inline constexpr eng::Color World8Accent = eng::Color::Hex(0xb89cff);
inline constexpr eng::Color World8Outline = eng::Color::Hex(0x0f0a24);

/// `color` at opacity `alpha`.
constexpr eng::Color WithAlpha(eng::Color color, float alpha) { return {color.r, color.g, color.b, alpha}; }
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
