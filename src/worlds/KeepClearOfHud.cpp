/*
 * Gathers the interface elements under the run HUD each frame and moves its own element down while
 * it overlaps one that is showing.
 */
#include "worlds/KeepClearOfHud.h"

#include <string>

#include "core/Contract.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

void KeepClearOfHud::LateUpdate() {
  auto* self = gameObject()->GetComponent<eng::UiElement>();
  eng::GameObject* hud = scene()->Find(objects::RunHud);
  ENG_CHECK(self, "worlds", gameObject()->name, "KeepClearOfHud is on no user interface element");
  ENG_CHECK(hud, "worlds", gameObject()->name,
            "KeepClearOfHud finds no \"" + std::string(objects::RunHud) + "\" to keep clear of");
  // Collect only appends, so the list is emptied before each frame's gathering.
  _lines.clear();
  Collect(hud->transform());
  // Each move goes down past one line, so as many passes as there are lines settle it.
  for (size_t pass = 0; pass <= _lines.size(); pass++) {
    // Read again in each pass, because the previous pass may have moved the element.
    const eng::UiRect me = self->rect();
    const eng::UiElement* hit = nullptr;
    for (const eng::UiElement* e : _lines)
      if (e->gameObject()->activeInHierarchy() && e->enabled() && Overlap(me, e->rect())) hit = e;
    if (!hit) return;
    eng::Vector3 p = transform()->position();
    // Puts the top edge kMargin under the bottom of the element hit: with that bottom at 500 and
    // an own height of 40, the centre goes to 480 minus kMargin.
    p.y = hit->rect().y - me.h / 2 - kMargin;
    transform()->SetPosition(p);
  }
}

void KeepClearOfHud::Collect(const eng::Transform* t) {
  for (const eng::Transform* child : t->children()) {
    if (auto* e = child->gameObject()->GetComponent<eng::UiElement>()) _lines.push_back(e);
    Collect(child);
  }
}

// The comparisons are strict, so rectangles that merely touch do not overlap.
bool KeepClearOfHud::Overlap(const eng::UiRect& a, const eng::UiRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
