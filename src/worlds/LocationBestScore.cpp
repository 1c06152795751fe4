/*
 * Copies the stored score into the label once, at start; a record set later does not refresh it.
 */
#include "worlds/LocationBestScore.h"

#include "core/Contract.h"
#include "platform/core/Services.h"
#include "platform/render/Text.h"
#include "platform/store/Store.h"

void LocationBestScore::Start() {
  if (auto* label = gameObject()->GetComponent<eng::Text>())
    label->SetText(services().store->Get(keys::BestScore(scene()->name())));
}
