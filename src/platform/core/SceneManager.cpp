/*
 * Holds the ordered list of scenes and loads them in two stages: a request checks the index and
 * stores it, and applyPendingLoad later tears down the old scene and builds the new one. Requests
 * touch no objects, so code in the old scene can ask for a load and carry on.
 */
#include "platform/core/SceneManager.h"

#include <cassert>

#include "platform/core/World.h"
#include "platform/log/Log.h"

namespace rr {

int SceneManager::add(std::string name, Builder builder) {
  // Look-up returns the first match, so a second scene of the same name could not be reached by
  // name.
  assert(indexOf(name) < 0 && "scene names are unique in the build list");
  scenes_.push_back({std::move(name), std::move(builder)});
  return sceneCount() - 1;
}

int SceneManager::indexOf(std::string_view name) const {
  for (int i = 0; i < sceneCount(); ++i)
    if (scenes_[static_cast<size_t>(i)].name == name) return i;
  return -1;
}

const std::string& SceneManager::nameOf(int index) const {
  // Gives a bad index, such as the -1 active before the first load, a string that the returned
  // reference can point to.
  static const std::string none;
  if (index < 0 || index >= sceneCount()) return none;
  return scenes_[static_cast<size_t>(index)].name;
}

const std::string& SceneManager::activeName() const { return nameOf(active_); }

bool SceneManager::load(std::string_view name) {
  const int index = indexOf(name);
  if (index < 0) {
    log_.error("Scene '" + std::string(name) +
               "' couldn't be loaded because it has not been added to the build list.");
    return false;
  }
  return request(index, nullptr);
}

bool SceneManager::load(int buildIndex) { return request(buildIndex, nullptr); }

std::shared_ptr<SceneLoad> SceneManager::loadInBackground(std::string_view name) {
  auto handle = std::make_shared<SceneLoad>();
  if (!load(name)) return nullptr;
  waiting_.push_back(handle);
  return handle;
}

std::shared_ptr<SceneLoad> SceneManager::loadInBackground(int buildIndex) {
  auto handle = std::make_shared<SceneLoad>();
  if (!request(buildIndex, handle)) return nullptr;
  return handle;
}

bool SceneManager::request(int index, std::shared_ptr<SceneLoad> handle) {
  if (index < 0 || index >= sceneCount()) {
    log_.error("Scene with build index " + std::to_string(index) +
               " couldn't be loaded because it is not in the build list.");
    return false;
  }
  pending_ = index;
  if (handle) waiting_.push_back(std::move(handle));
  return true;
}

void SceneManager::applyPendingLoad(World& world, const std::function<void()>& cleared) {
  if (!pending_) return;
  const int index = *pending_;
  // Reset before any scene code runs, so a request made during teardown or building is not wiped
  // out afterwards.
  pending_.reset();
  world.destroySceneObjects();
  if (cleared) cleared();
  // Teardown and cleared still see the old scene as active; the builder already sees the new one.
  active_ = index;
  {
    // The inner braces close the batch before the load is counted and the handles read done.
    World::Batch batch(world);
    const Builder& build = scenes_[static_cast<size_t>(index)].builder;
    if (build) build(world);
  }
  ++loadsCompleted_;
  for (auto& h : waiting_) h->done = true;
  waiting_.clear();
}

}  // namespace rr
