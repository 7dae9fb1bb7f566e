#include "props/StandUpright.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace rr {

void StandUpright::onAfterFrame() {
  const Camera* camera = Camera::main(world());
  if (!camera) return;
  const Vector3 forward = camera->transform().forward();
  const float pitch = std::asin(std::clamp(-forward.y, -1.f, 1.f)) * 57.2957795f;
  transform().setRotation(Quaternion::euler(std::clamp(pitch, 0.f, maxLean), 0, 0));
}

}  // namespace rr
