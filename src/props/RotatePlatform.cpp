#include "props/RotatePlatform.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace rr {

void RotatePlatform::onPhysicsStep() {
  // Exactly what transform().rotate({0, 0, angle}, Space::kSelf) does.
  const float angle = speed * time().deltaTime();
  // Same bits, same turn (a NaN never matches and is worked out each time).
  if (!turnKnown_ || !(angle == turnAngle_) || std::signbit(angle) != std::signbit(turnAngle_)) {
    turnKnown_ = true;
    turnAngle_ = angle;
    turn_ = Quaternion::euler(Vector3{0, 0, angle});
  }
  Transform& t = transform();
  t.setLocalRotation(t.localRotation() * turn_);
}

}  // namespace rr
