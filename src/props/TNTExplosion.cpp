/*
 * Holds the animation and the replacement object back at the start, so that the first entry of the
 * Player collider has something to release; other colliders change nothing.
 */
#include "props/TNTExplosion.h"

#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "props/PlayerTag.h"

namespace rr {

void TNTExplosion::onStart() {
  if (Animator* a = animatedHurdle.get(); a && a->enabled()) a->setEnabled(false);
  if (GameObject* o = toEnable.get(); o && o->activeSelf()) o->setActive(false);
}

void TNTExplosion::onTriggerEnter(Collider& other) {
  if (!isPlayer(other)) return;
  if (Animator* a = animatedHurdle.get(); a && !a->enabled()) a->setEnabled(true);
  if (GameObject* o = toDestroy.get()) world().destroy(*o);
  if (GameObject* o = toEnable.get()) o->setActive(true);
}

}  // namespace rr
