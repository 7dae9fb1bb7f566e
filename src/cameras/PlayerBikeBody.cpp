/*
 * Walks from the session to the bike's body afresh on each call and caches nothing, so a replaced
 * bike is found at the next call. Callers must test for null.
 */
#include "cameras/PlayerBikeBody.h"

#include "bike/Motorcycle_Controller.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "session/GameManager.h"

namespace rr {

GameObject* playerBikeBody() {
  GameManager* session = GameManager::instance.get();
  if (!session) return nullptr;
  GameObject* bike = session->playerBike.get();
  if (!bike) return nullptr;
  auto* controller = bike->getComponent<Motorcycle_Controller>();
  if (!controller) return nullptr;
  Rigidbody* body = controller->body.get();
  return body ? &body->gameObject() : nullptr;
}

}  // namespace rr
