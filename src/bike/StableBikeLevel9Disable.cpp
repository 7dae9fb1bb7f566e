/*
 * Lowers the live controller's is_OverrideControlsLevel9 flag on entry; colliders with another tag
 * and a missing controller are ignored.
 */
#include "bike/StableBikeLevel9Disable.h"

#include "bike/Motorcycle_Controller.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace rr {

void StableBikeLevel9Disable::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Player")) return;
  if (Motorcycle_Controller* bike = Motorcycle_Controller::instance.get())
    bike->is_OverrideControlsLevel9 = false;
}

}  // namespace rr
