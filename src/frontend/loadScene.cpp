/*
 * Schedules one delayed scene load and sets the time scale back to 1.
 */
#include "frontend/loadScene.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

namespace rr {

void loadScene::onStart() {
  invoke("Load", kDelaySeconds);
  engine().mutableTime().setTimeScale(1);
}

void loadScene::Load() {
  scenes().load(1);
}

}  // namespace rr
