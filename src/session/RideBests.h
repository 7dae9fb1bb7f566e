#pragma once
// Keeps the personal bests of the stage being ridden and the ghost of its
// best ride. From the stage's first physics step it records the pose of each
// of the bike's bodies after every step; when the rider reaches the finish it
// stores the ride's time and coins where they beat the bests, fills the
// complete panel's texts, and writes the ride as the stage's ghost when it set
// a new best time (or when there is no usable ghost yet). A crash ends the
// recording and leaves everything as it was. While the ride is paused (or
// stopped by the clock until extra time is bought: the controls are hidden
// before the finish or a crash) its steps are not counted or recorded, and
// the ghost waits.
//
// When the setting "ghost" is on and the stage has a ghost made with this
// physics on this stage layout, a translucent GhostBike rides it alongside.
// A ghost that does not fit (other physics, another layout, a damaged file)
// is ignored with one log line and replaced by the next finished ride.
//
// Rides the game drives itself (ControlTap::countsAsPlay false) are not
// kept. Nothing here touches coins, unlocks or the stage and level keys.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "session/GhostRide.h"
#include "session/StageBests.h"

namespace rr {

class GhostBike;
class Rigidbody;
class Text;
class UiImage;

class RideBests : public BehaviourOf<RideBests> {
 public:
  // Scene content.
  std::string stageHash;  // of the stage entry being ridden
  float parSeconds = 0;   // the stage's proof time; 0 when it has none
  int stageCoins = 0;     // coins placed on the stage
  Ref<Text> RideTimeText;
  Ref<Text> RideCoinsText;
  Ref<Text> BestTimeText;
  Ref<Text> MedalText;
  Ref<UiImage> MedalBadge;  // coloured by the medal
  Ref<GameObject> NewBestBadge;

  // The ride just finished (empty until the finish, and after a crash).
  std::shared_ptr<const GhostRide> finishedRide() const { return finished_; }
  BestsUpdate lastUpdate() const { return update_; }
  GhostBike* ghost() const;

  void onStart() override;
  void onPhysicsStep() override;
  void onFrame() override;

 private:
  static bool paused();
  void begin();
  void loadGhost();
  void finishRide();
  void fillPanel(float seconds, int coins);

  int environment_ = -1;
  int stage_ = 0;
  int coinsAtStart_ = 0;
  bool begun_ = false;
  bool recording_ = false;
  bool ghostUsable_ = false;  // the ghost file on disk fits this stage and physics
  std::filesystem::path ghostFile_;
  std::vector<Ref<Rigidbody>> bodies_;
  std::shared_ptr<GhostRide> ride_;
  std::shared_ptr<const GhostRide> finished_;
  BestsUpdate update_;
  Ref<GhostBike> ghost_;
};

}  // namespace rr
