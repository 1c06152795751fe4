/*
 * Each start overwrites the stored name, so the latest world wins.
 */
#include "worlds/SaveWorldName.h"

#include "core/Contract.h"
#include "platform/core/Services.h"
#include "platform/store/Store.h"

void SaveWorldName::Start() { services().store->Set(keys::ResetWorldName, scene()->name()); }
