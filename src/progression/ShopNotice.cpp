#include "progression/ShopNotice.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Text.h"

void ShopNotice::Say(const std::string& text) {
  if (auto* label = gameObject()->GetComponent<eng::Text>()) label->SetText(text);
  _left = kShowSeconds;
  Update();
}

void ShopNotice::Update() {
  auto* label = gameObject()->GetComponent<eng::Text>();
  ENG_CHECK(label, "shop", gameObject()->name, "ShopNotice is on no label");
  // The menu's clock may stand still under a panel; the notice goes on real time.
  if (_left > 0) _left -= time().unscaledDeltaTime();
  eng::Color c = label->color();
  c.a = std::clamp(_left / kFadeSeconds, 0.0f, 1.0f);
  label->SetColor(c);
}
