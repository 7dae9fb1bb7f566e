/*
 * Passes the scene name it is given straight on to the scene manager.
 */
#include "content/SceneLink.h"

#include "platform/core/SceneManager.h"

namespace rr {

void SceneLink::Load(std::string scene) { scenes().load(scene); }

}  // namespace rr
