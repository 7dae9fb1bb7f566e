/*
 * Compares the bike body's height with the chosen stage's limit in each physics step and hands a
 * fall to crashNow; a stage without an entry is not watched.
 */
#include "session/FallGuard.h"

#include "bike/Motorcycle_Controller.h"
#include "bike/player.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"

namespace rr {

void FallGuard::onPhysicsStep() {
  if (Motorcycle_Controller::crash) return;  // the ride is failing already
  const int stage = prefs().getInt(keys::kMyStage);
  if (stage < 0 || static_cast<size_t>(stage) >= lowestGround.size()) return;
  const GameManager* gm = GameManager::instance.get();
  const Motorcycle_Controller* bike = gm ? gm->motorcycle.get() : nullptr;
  if (!bike || !bike->body) return;
  // With the lowest ground at -5 the limit is -20: -19 rides on, -20 crashes.
  if (bike->body->position().y > lowestGround[static_cast<size_t>(stage)] - kDepth) return;
  if (player* frame = bike->gameObject().getComponentInChildren<player>(true)) frame->crashNow();
}

}  // namespace rr
