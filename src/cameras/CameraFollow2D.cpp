/*
 * Leaves the camera where it last stood when the target is empty; otherwise it jumps there without
 * smoothing.
 */
#include "cameras/CameraFollow2D.h"

#include "platform/core/GameObject.h"

namespace rr {

void CameraFollow2D::onStart() { cam = &transform(); }

void CameraFollow2D::onFrame() {
  GameObject* followed = target.get();
  if (!followed || !cam) return;
  const Vector3 at = followed->transform().position();
  cam->setPosition({at.x, at.y, cam->position().z});
}

}  // namespace rr
