/*
 * Makes one body kinematic at start and, on the player's entry, frees either that body or a list
 * of them.
 */
#include "props/EnableRigidbody.h"

#include "platform/physics/Rigidbody.h"
#include "props/PlayerTag.h"

namespace rr {

void EnableRigidbody::onStart() {
  if (Rigidbody* rb = rigidbodyObject.get(); rb && !rb->isKinematic()) rb->setKinematic(true);
}

void EnableRigidbody::onTriggerEnter(Collider& other) {
  if (!isPlayer(other)) return;
  // With the flag set, `rigidbodyObject` is freed only if `bodies` holds it too.
  if (!multipleRigidbody) {
    if (Rigidbody* rb = rigidbodyObject.get()) rb->setKinematic(false);
    return;
  }
  for (const Ref<Rigidbody>& body : bodies)
    if (Rigidbody* rb = body.get()) rb->setKinematic(false);
}

}  // namespace rr
