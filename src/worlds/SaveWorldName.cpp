/*
 * Stores the scene's name at Start, replacing the one stored before.
 */
#include "worlds/SaveWorldName.h"

#include "core/Contract.h"
#include "platform/Services.h"
#include "platform/Store.h"

void SaveWorldName::Start() { services().store->SetString(keys::ResetWorldName, scene()->name()); }
