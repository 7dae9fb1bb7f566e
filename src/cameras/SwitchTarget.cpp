/*
 * Resolves both view points once, by a delayed call, then writes one of them into the shared
 * follow camera on entry. Neither is looked up again when a volume is entered.
 */
#include "cameras/SwitchTarget.h"

#include "cameras/PlayerBikeBody.h"
#include "cameras/SmoothFollow.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"

namespace rr {

void SwitchTarget::declare(Operations<SwitchTarget>& ops) { ops.add("GetTarget", &SwitchTarget::GetTarget); }

void SwitchTarget::onStart() {
  log().info("actualTarget");
  invoke("GetTarget", 2.f);
}

void SwitchTarget::GetTarget() {
  GameObject* body = playerBikeBody();
  actualTarget = body;
  // Without this child dummyTarget stays empty, and an entry with mainTarget clear then takes the
  // camera's target away.
  Transform* first = body ? body->transform().child(0) : nullptr;
  dummyTarget = first ? &first->gameObject() : nullptr;
}

void SwitchTarget::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  // A level without a follow camera must not hold camera volumes; skip rather than crash.
  if (SmoothFollow* follow = SmoothFollow::ins.get())
    follow->target = mainTarget ? actualTarget : dummyTarget;
}

}  // namespace rr
