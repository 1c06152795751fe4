/*
 * Puts a copy of the message under the canvas unless the key exists. Only its presence is tested,
 * so a stored 0 would also keep the message away.
 */
#include "worlds/StartRadio.h"

#include "core/Contract.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

void StartRadio::Awake() {
  if (services().store->HasKey(keys::StartInfo)) return;
  eng::GameObject* message = _startInfo.Get();
  ENG_CHECK(message, "worlds", gameObject()->name, "StartRadio has no _startInfo to show");
  eng::GameObject* copy = scene()->Instantiate(*message);
  if (eng::GameObject* canvas = scene()->Find(objects::Canvas)) copy->transform()->SetParent(canvas->transform(), false);
}
