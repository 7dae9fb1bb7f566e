/*
 * Prepares a level scene for the stage stored in the preferences: shows its object, publishes
 * `inst`, switches the music, queues the canvas and turns on fog if set. A stage without content
 * leads back to the menu.
 */
#include "session/LevelManager.h"

#include <string>

#include "frontend/MyMusicMannager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Renderer.h"
#include "session/PrefKeys.h"

namespace rr {

Ref<LevelManager> LevelManager::inst;

void LevelManager::declare(Operations<LevelManager>& ops) { ops.add("Insss", &LevelManager::Insss); }

bool LevelManager::hasStage(int stage) const {
  const auto within = [stage](const auto& list) {
    return stage >= 0 && static_cast<size_t>(stage) < list.size() && list[static_cast<size_t>(stage)];
  };
  // The entry must be in range and set in each list; with 10 entries per list, only stages 0 to 9
  // can pass.
  return within(MyLevels) && within(completeObject) && within(bikePositions);
}

void LevelManager::onCreated() {
  const int stage = prefs().getInt(keys::kMyStage);
  if (!hasStage(stage)) {
    // A stage the scene has no content for: nothing can be ridden here.
    log().error("LevelManager: stage " + std::to_string(stage) + " of scene '" +
                scenes().activeName() + "' has no content; back to Menu");
    // There is no return here: `inst` is still set and the canvas call still queued on this path.
    scenes().load("Menu");
  } else {
    MyLevels[static_cast<size_t>(stage)]->setActive(true);
  }
  if (GameObject* old = world().find("Master Canves")) world().destroy(*old);
  inst = this;
  if (MyMusicMannager* music = MyMusicMannager::OA_MM.get())
    music->ChangeLevelMusics(prefs().getInt(keys::kMyLevel));
  invoke("Insss", 0);
  if (fogOn)
    if (Renderer* renderer = Renderer::of(engine())) renderer->settings().fog = true;
}

void LevelManager::onDestroyed() {
  // Drops a canvas call that is still pending when the object goes away.
  if (isInvoking("Insss")) cancelInvoke("Insss");
}

void LevelManager::Insss() {
  if (canvasIntantiate)
    world().instantiate(canvasIntantiate, transform().position(), Quaternion::identity());
}

}  // namespace rr
