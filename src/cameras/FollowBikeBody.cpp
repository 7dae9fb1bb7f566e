/*
 * Looks the body up again each frame; a missing body leaves the old target in place.
 */
#include "cameras/FollowBikeBody.h"

#include "cameras/CameraFollow2D.h"
#include "cameras/PlayerBikeBody.h"
#include "platform/core/GameObject.h"

namespace rr {

void FollowBikeBody::onFrame() {
  auto* follow = gameObject().getComponent<CameraFollow2D>();
  if (!follow) return;
  GameObject* body = playerBikeBody();
  if (body && follow->target.get() != body) follow->target = body;
}

}  // namespace rr
