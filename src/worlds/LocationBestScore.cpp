/*
 * Copies the best score stored under the scene's name into the object's label, once at Start.
 */
#include "worlds/LocationBestScore.h"

#include "core/Contract.h"
#include "platform/Services.h"
#include "platform/Store.h"
#include "platform/Text.h"

void LocationBestScore::Start() {
  if (auto* label = gameObject()->GetComponent<eng::Text>())
    label->SetText(services().store->GetString(keys::BestScore(scene()->name())));
}
