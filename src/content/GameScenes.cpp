#include "content/GameScenes.h"

#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "session/OverAllGameMannager.h"

namespace rr {

void addSessionObjects(World& world) {
  world.create("OverAllGameMannager").addComponent<OverAllGameMannager>();
}

void registerGameScenes(SceneManager& scenes) {
  for (std::string_view name : kBuildList) {
    scenes.add(std::string(name), [](World& world) { addSessionObjects(world); });
  }
}

}  // namespace rr
