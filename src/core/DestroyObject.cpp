/*
 * Asks the scene to destroy the object carrying this component.
 */
#include "core/DestroyObject.h"

#include "platform/core/Scene.h"

void DestroyObject::F() { scene()->Destroy(gameObject()); }
