/*
 * Deactivates the target at start and activates it on the player's entry; an empty reference is
 * skipped in both places.
 */
#include "props/EnableObject.h"

#include "props/PlayerTag.h"

namespace rr {

void EnableObject::onStart() {
  if (GameObject* o = objecttoEnable.get(); o && o->activeSelf()) o->setActive(false);
}

void EnableObject::onTriggerEnter(Collider& other) {
  if (!isPlayer(other)) return;
  if (GameObject* o = objecttoEnable.get()) o->setActive(true);
}

}  // namespace rr
