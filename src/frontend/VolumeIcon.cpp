/*
 * Follows the slider by reading it on each late update, and loads a sprite only when the muted
 * state flips.
 */
#include "frontend/VolumeIcon.h"

#include "core/Contract.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

void VolumeIcon::LateUpdate() {
  eng::Slider* s = slider.Get();
  eng::Image* image = icon.Get();
  ENG_CHECK(s, "settings", gameObject()->name, "VolumeIcon has no slider to follow");
  ENG_CHECK(image, "settings", gameObject()->name, "VolumeIcon has no icon to change");
  const int muted = s->value() <= 0 ? 1 : 0;
  // `_shown` starts at -1, which equals neither 0 nor 1, so the first pass sets the icon.
  if (muted == _shown) return;
  _shown = muted;
  image->sprite = context().resources().Load<eng::Sprite>(muted ? paths::ui::IconSoundOff : paths::ui::IconSound);
}
