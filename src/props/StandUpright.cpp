#include "props/StandUpright.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace rr {

void StandUpright::onAfterFrame() {
  const Camera* camera = Camera::main(world());
  if (!camera) return;
  // Everything upright leans the same way while the camera keeps its pose:
  // the lean is worked out again only for another camera, a camera that moved
  // (pose versions are never reused) or another limit.
  struct Lean {
    const Camera* camera = nullptr;
    uint64_t cameraPose = ~0ull;
    float maxLean = 0;
    Quaternion rotation;
  };
  static thread_local Lean last;
  const uint64_t pose = camera->transform().poseVersion();
  if (camera != last.camera || pose != last.cameraPose || maxLean != last.maxLean) {
    const Vector3 forward = camera->transform().forward();
    const float pitch = std::asin(std::clamp(-forward.y, -1.f, 1.f)) * 57.2957795f;
    last = {camera, pose, maxLean, Quaternion::euler(std::clamp(pitch, 0.f, maxLean), 0, 0)};
  }
  const Transform* parent = transform().parent();
  if (!parent) {
    transform().setLocalRotation(last.rotation);
    return;
  }
  if (parent != parent_ || parent->poseVersion() != parentPose_) {
    parent_ = parent;
    parentPose_ = parent->poseVersion();
    parentInverse_ = parent->rotation().inverse();
  }
  transform().setLocalRotation(parentInverse_ * last.rotation);
}

}  // namespace rr
