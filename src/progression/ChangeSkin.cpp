/*
 * Keeps the player's sprite in step with the stored skin name. Change does all the work, rereading
 * the store each time, so whoever raises the change-skin event must have stored the new name
 * first.
 */
#include "progression/ChangeSkin.h"

#include <string>

#include "core/Contract.h"
#include "core/EventManager.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Services.h"
#include "platform/render/Sprite.h"
#include "platform/store/Store.h"

void ChangeSkin::OnEnable() { EventManager::Of(*this).OnChangeSkin.Subscribe<&ChangeSkin::Change>(this); }

void ChangeSkin::OnDestroy() { EventManager::Of(*this).OnChangeSkin.Unsubscribe<&ChangeSkin::Change>(this); }

void ChangeSkin::Change() {
  if (!gameObject()) return;
  eng::SpriteRenderer* renderer = _playerSkin.Get();
  ENG_CHECK(renderer, "shop", gameObject()->name, "ChangeSkin has no _playerSkin to dress");
  eng::Store& store = *services().store;
  std::shared_ptr<eng::Sprite> sprite;
  if (store.HasKey(keys::PlayerSkin)) {
    // A stored name is checked as a resource path first: it cannot reach outside the assets.
    const std::string path = paths::PlayerSprite(store.Get(keys::PlayerSkin));
    if (context().resources().Exists<eng::Sprite>(path)) sprite = context().resources().Load<eng::Sprite>(path);
  }
  // One fallback serves both cases: no stored name, and a name whose sprite does not exist.
  // Checking the pointer here also covers a Load that returned nothing.
  if (!sprite) sprite = context().resources().Load<eng::Sprite>(paths::DefaultPlayer);
  renderer->sprite = std::move(sprite);
}
