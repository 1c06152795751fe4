/*
 * Parses the stored score once, at start; text that is not a number hides the object, as 0 does.
 */
#include "worlds/ShownWithBestScore.h"

#include "core/Contract.h"
#include "platform/core/Number.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

void ShownWithBestScore::Start() {
  double best = 0;
  const bool scored = eng::TryParseNumber(services().store->Get(keys::BestScore(world)), best) && best > 0;
  gameObject()->SetActive(scored);
}
