#include "props/RotatePlatform.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace rr {

void RotatePlatform::onPhysicsStep() {
  transform().rotate(Vector3{0, 0, speed * time().deltaTime()}, Space::kSelf);
}

}  // namespace rr
