/*
 * Keeps one instance across scene loads: the first claims OA_GM, and a later one destroys its own
 * object.
 */
#include "session/OverAllGameMannager.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace rr {

Ref<OverAllGameMannager> OverAllGameMannager::OA_GM;

void OverAllGameMannager::onCreated() {
  if (OA_GM) {
    world().destroy(gameObject());
    return;
  }
  OA_GM = this;
  gameObject().keepAcrossSceneLoads();
}

}  // namespace rr
