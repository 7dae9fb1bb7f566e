/*
 * Raises the live controller's is_OverrideControlsLevel9 flag from both the enter and the stay
 * callback, so a flag cleared while the body is inside is raised again.
 */
#include "bike/StableBikeLevel9.h"

#include "bike/Motorcycle_Controller.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace rr {

namespace {

void switchOn(const Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  if (Motorcycle_Controller* bike = Motorcycle_Controller::instance.get())
    bike->is_OverrideControlsLevel9 = true;
}

}  // namespace

void StableBikeLevel9::onTriggerEnter(Collider& other) { switchOn(other); }
void StableBikeLevel9::onTriggerStay(Collider& other) { switchOn(other); }

}  // namespace rr
