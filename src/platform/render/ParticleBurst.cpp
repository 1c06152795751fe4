/*
 * Throws a number of short-lived child objects outwards, then moves, shrinks and fades them until
 * they are gone. Emit makes the pieces and records each one's velocity, life, spin and colour;
 * Update advances those records and destroys objects whose time is up. Emit may be called again
 * while pieces are flying, and the new ones join the same list.
 */
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/SpriteRenderer.h"

namespace eng {
namespace {

bool InCanvas(const Transform* t) {
  for (; t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return true;
  return false;
}

}  // namespace

void ParticleBurst::Fields(FieldVisitor& v) {
  v("sprite", sprite);
  v("colors", colors);
  v("count", count);
  v("speedMin", speedMin);
  v("speedMax", speedMax);
  v("angleMin", angleMin);
  v("angleMax", angleMax);
  v("gravity", gravity);
  v("lifetimeMin", lifetimeMin);
  v("lifetimeMax", lifetimeMax);
  v("size", size);
  v("unscaledTime", unscaledTime);
  v("sortingOrder", sortingOrder);
  v("destroyWhenDone", destroyWhenDone);
  v("emitOnStart", emitOnStart);
}

float ParticleBurst::Next01() {
  if (_state == 0) {
    // Seeded from the object and the clock: bursts differ, and no game draw is taken.
    auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // Zero marks an unseeded state, and xorshift would never leave it, so the lowest bit is forced
    // on. The object's index separates bursts seeded at the same tick.
    _state = static_cast<uint32_t>(ticks ^ (ticks >> 32) ^ (gameObject()->Id().index * 2654435761u)) | 1u;
  }
  // xorshift32
  _state ^= _state << 13;
  _state ^= _state >> 17;
  _state ^= _state << 5;
  // The top 24 bits fit a float exactly, so the result is at least 0 and never rounds up to 1.
  return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
}

void ParticleBurst::Start() {
  // An Emit called before Start counts as the first burst, so it is not doubled here.
  if (emitOnStart && !_emitted) Emit();
}

void ParticleBurst::Emit() {
  _emitted = true;
  // Images draw under a canvas, sprite renderers elsewhere; sortingOrder is applied only to the
  // latter.
  const bool ui = InCanvas(transform());
  for (int i = 0; i < count; i++) {
    GameObject* o = scene()->CreateObject("Piece", transform());
    o->transform()->SetLocalPosition({0, 0, 0});
    Color c = colors.empty() ? Color{1, 1, 1, 1} : colors[static_cast<size_t>(i) % colors.size()];
    if (ui) {
      auto* img = o->AddComponent<Image>();
      img->sprite = sprite;
      img->size = {size, size};
      img->raycastTarget = false;
      img->SetColor(c);
    } else {
      auto* r = o->AddComponent<SpriteRenderer>();
      r->sprite = sprite;
      r->size = {size, size};
      r->sortingOrder = sortingOrder;
      r->SetColor(c);
    }
    // Degrees to radians: 0 sends a piece along +x, 90 along +y.
    float angle = (angleMin + (angleMax - angleMin) * Next01()) * std::numbers::pi_v<float> / 180;
    float speed = speedMin + (speedMax - speedMin) * Next01();
    Piece p;
    p.object = o;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The floor keeps life above zero, as Update divides by it.
    p.life = std::max(0.05f, lifetimeMin + (lifetimeMax - lifetimeMin) * Next01());
    p.spin = (Next01() - 0.5f) * 720;
    p.color = c;
    _pieces.push_back(p);
  }
}

void ParticleBurst::Update() {
  const float dt = unscaledTime ? time().unscaledDeltaTime() : time().deltaTime();
  for (Piece& p : _pieces) {
    GameObject* o = p.object.Get();
    if (!o) {
      // The object was destroyed elsewhere; ending its life lets the sweep after the loop drop the
      // record.
      p.age = p.life;
      continue;
    }
    p.age += dt;
    // Velocity changes before the position does: at 300 with gravity -600 and a step of 0.1 it
    // becomes 240, and the piece rises 24.
    p.velocity.y += gravity * dt;
    Vector3 local = o->transform()->localPosition();
    o->transform()->SetLocalPosition({local.x + p.velocity.x * dt, local.y + p.velocity.y * dt, local.z});
    float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
    float scale = 1 - 0.5f * k;
    o->transform()->SetLocalScale({scale, scale, 1});
    o->transform()->SetLocalRotation(o->transform()->localRotation() + p.spin * dt);
    Color c = p.color;
    // Full opacity for the first half of the life, then a straight fade: at three quarters the
    // alpha is halved, at the end it is 0.
    c.a *= k < 0.5f ? 1 : (1 - k) * 2;
    if (auto* r = o->GetComponent<SpriteRenderer>()) r->SetColor(c);
    if (auto* img = o->GetComponent<Image>()) img->SetColor(c);
    if (p.age >= p.life) scene()->Destroy(o);
  }
  // Records are erased after the loop, since erasing inside it would invalidate the iteration.
  std::erase_if(_pieces, [](const Piece& p) { return p.age >= p.life; });
  // Without the _emitted test, a burst still waiting for its Emit would destroy itself on the
  // first Update.
  if (_emitted && _pieces.empty() && destroyWhenDone) scene()->Destroy(gameObject());
}

}  // namespace eng
