/*
 * Hands the bike to a carrier when the player enters: the rider's body is changed first, then the
 * bike is reparented, then controls and input go off.
 */
#include "props/MakeChild.h"

#include "bike/Motorcycle_Controller.h"
#include "platform/log/Log.h"
#include "props/PlayerTag.h"
#include "session/BodyTrigger.h"
#include "session/GameManager.h"

namespace rr {

void MakeChild::onTriggerEnter(Collider& other) {
  if (!isPlayer(other)) return;
  log().info("dorel make child ");
  if (BodyTrigger* rider = BodyTrigger::ins.get()) rider->stopsss();
  Transform* bike = other.transform().parent();
  // Without a parent or a carrier only this step is skipped.
  if (bike && makeChildOf) bike->setParent(&makeChildOf->transform(), true);
  if (GameManager* session = GameManager::instance.get()) session->Controls(false);
  Motorcycle_Controller::isControllable = false;
}

}  // namespace rr
