/*
 * Gives the bike back to the player in one trigger entry; control is restored even when the rider,
 * the session or the bike's parent is missing.
 */
#include "props/Unchild.h"

#include "bike/Motorcycle_Controller.h"
#include "platform/log/Log.h"
#include "props/PlayerTag.h"
#include "session/BodyTrigger.h"
#include "session/GameManager.h"

namespace rr {

void Unchild::onTriggerEnter(Collider& other) {
  if (!isPlayer(other)) return;
  log().info("dorel make unchild ");
  if (BodyTrigger* rider = BodyTrigger::ins.get()) rider->Starts();
  Motorcycle_Controller::isControllable = true;
  if (Transform* bike = other.transform().parent()) bike->setParent(nullptr, true);
  if (GameManager* session = GameManager::instance.get()) session->Controls(true);
}

}  // namespace rr
