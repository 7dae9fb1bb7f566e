/*
 * Switches the animator off at start and on when the player enters; nothing here switches it off
 * again, and an empty reference is skipped.
 */
#include "props/EnableAnimation.h"

#include "platform/anim/Animator.h"
#include "props/PlayerTag.h"

namespace rr {

void EnableAnimation::onStart() {
  if (Animator* a = animatedObject.get(); a && a->enabled()) a->setEnabled(false);
}

void EnableAnimation::onTriggerEnter(Collider& other) {
  if (!isPlayer(other)) return;
  if (Animator* a = animatedObject.get()) a->setEnabled(true);
}

}  // namespace rr
