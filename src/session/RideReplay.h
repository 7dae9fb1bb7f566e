#pragma once
// The "Watch" button of the complete panel: plays the ride just finished
// back from its recorded poses, with the follow camera on the replayed bike,
// then returns to the panel. Esc, a click or a tap skips to the panel.
//
// While it plays the complete panel, the player's bike and the ghost are
// hidden and the replayed bike (a GhostBike drawn opaque) stands in for them;
// it carries nothing that collides, so the replay collects no coins and
// touches no trigger, and nothing of the saved progress changes.

#include "platform/core/Component.h"

namespace rr {

class GhostBike;
class MeshRenderer;
class RideBests;

class RideReplay : public BehaviourOf<RideReplay> {
 public:
  static void declare(Operations<RideReplay>& ops);

  // Scene content.
  Ref<RideBests> bests;
  Ref<GameObject> LevelCompletepanel;

  void WatchReplayBtn();
  bool playing() const { return static_cast<bool>(replay_); }
  GhostBike* replay() const { return replay_.get(); }

  // The last pose stays on screen this long before the panel comes back.
  static constexpr float kHoldAtEnd = 0.75f;

  void onFrame() override;

 private:
  void end();
  Ref<GhostBike> replay_;
  Ref<GameObject> cameraTarget_;
  std::vector<Ref<MeshRenderer>> hidden_;
  Ref<GameObject> hiddenGhost_;
  bool skipArmed_ = false;
};

}  // namespace rr
