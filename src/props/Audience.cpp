/*
 * Hands the animation number to the object's animator once, at start; without an animator nothing
 * happens.
 */
#include "props/Audience.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

namespace rr {

void Audience::onStart() {
  MyAudienceAnimator = getComponent<Animator>();
  if (Animator* a = MyAudienceAnimator.get()) a->setInteger("index", MyAnimationNumber);
}

}  // namespace rr
