#pragma once
// The build list of scenes and scene loading. A load requested during a frame
// takes effect at that frame's end: objects not kept across loads are
// destroyed, the new scene's builder runs inside a creation batch, and its
// objects get their created and enabled hooks in creation order.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

class World;
class Log;

struct SceneLoad {
  bool done = false;
  // 0 until the load takes effect, then 1.
  float progress() const { return done ? 1.f : 0.f; }
};

class SceneManager {
 public:
  using Builder = std::function<void(World&)>;

  explicit SceneManager(Log& log) : log_(log) {}

  // Appends a scene to the build list; its index is its position.
  int add(std::string name, Builder builder);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  // -1 for a name not in the build list.
  int indexOf(std::string_view name) const;
  const std::string& nameOf(int index) const;

  // Requests a load; false (and an error line) for a scene not in the build list.
  // The last request of a frame wins.
  bool load(std::string_view name);
  bool load(int buildIndex);
  // The same, in the background: the handle reads done once the load took effect.
  std::shared_ptr<SceneLoad> loadInBackground(std::string_view name);
  std::shared_ptr<SceneLoad> loadInBackground(int buildIndex);

  int activeIndex() const { return active_; }
  // "" before the first load.
  const std::string& activeName() const;
  bool loadPending() const { return pending_.has_value(); }
  int loadsCompleted() const { return loadsCompleted_; }

  // Called by the engine at the end of the frame.
  // `cleared` runs between the old scene's teardown and the new one's build.
  void applyPendingLoad(World& world, const std::function<void()>& cleared = {});

 private:
  struct Scene {
    std::string name;
    Builder builder;
  };
  bool request(int index, std::shared_ptr<SceneLoad> handle);

  Log& log_;
  std::vector<Scene> scenes_;
  std::optional<int> pending_;
  std::vector<std::shared_ptr<SceneLoad>> waiting_;
  int active_ = -1;
  int loadsCompleted_ = 0;
};

}  // namespace rr
