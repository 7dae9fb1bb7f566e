/*
 * Closes a fixed share of the remaining distance each frame, so steps shrink: from 0 towards 100
 * it reaches 5, 9.75, then 14.26.
 */
#include "props/CarAnimation.h"

#include "platform/core/Transform.h"

namespace rr {

void CarAnimation::onCreated() { initialPosition = transform().position(); }

void CarAnimation::onFrame() {
  const Vector3 at = transform().position();
  transform().setPosition(at + (finalPosition - at) * kFractionPerFrame);
}

void CarAnimation::onDisabled() { transform().setPosition(initialPosition); }

}  // namespace rr
