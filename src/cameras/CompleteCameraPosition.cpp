/*
 * Looks up the bike's parts once, by a delayed call, and hands the stored view point to the shared
 * follow camera on entry. If a body enters before that lookup, the camera's target is cleared,
 * while the fireworks start all the same.
 */
#include "cameras/CompleteCameraPosition.h"

#include "cameras/PlayerBikeBody.h"
#include "cameras/SmoothFollow.h"
#include "platform/core/GameObject.h"

namespace rr {

void CompleteCameraPosition::declare(Operations<CompleteCameraPosition>& ops) {
  ops.add("GetTarget", &CompleteCameraPosition::GetTarget);
}

void CompleteCameraPosition::onStart() { invoke("GetTarget", 2.f); }

void CompleteCameraPosition::GetTarget() {
  GameObject* body = playerBikeBody();
  actualTarget = body;
  Transform* second = body ? body->transform().child(1) : nullptr;
  FinalTarget = second ? &second->gameObject() : nullptr;
}

// No tag test: any body reaching the finish shows the finish view.
void CompleteCameraPosition::onTriggerEnter(Collider& /*other*/) {
  if (SmoothFollow* follow = SmoothFollow::ins.get()) follow->target = FinalTarget;
  if (GameObject* fireworks = FireWorks.get()) fireworks->setActive(true);
}

}  // namespace rr
