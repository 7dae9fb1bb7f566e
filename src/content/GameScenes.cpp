#include "content/GameScenes.h"

#include "content/PlainScreen.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "session/OverAllGameMannager.h"

namespace rr {

void addSessionObjects(World& world) {
  world.create("OverAllGameMannager").addComponent<OverAllGameMannager>();
}

void registerGameScenes(SceneManager& scenes) {
  for (std::string_view name : kBuildList) {
    // Every screen is plain until its own content is built.
    scenes.add(std::string(name), [name](World& world) {
      addSessionObjects(world);
      buildPlainScreen(world, name);
    });
  }
}

}  // namespace rr
