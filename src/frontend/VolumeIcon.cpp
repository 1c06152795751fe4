#include "frontend/VolumeIcon.h"

#include "core/Contract.h"
#include "platform/core/Resources.h"

void VolumeIcon::LateUpdate() {
  eng::Slider* s = slider.Get();
  eng::Image* image = icon.Get();
  if (!s || !image) return;
  const int muted = s->value() <= 0 ? 1 : 0;
  if (muted == _shown) return;
  _shown = muted;
  image->sprite = eng::Resources::Load<eng::Sprite>(muted ? paths::ui::IconSoundOff : paths::ui::IconSound);
}
