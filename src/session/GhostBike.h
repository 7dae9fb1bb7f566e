#pragma once
// A bike and rider drawn from a recorded trail of poses (GhostRide): one
// object per body of the bike it was made from, carrying copies of that
// body's meshes and nothing else (no colliders, bodies, joints, sounds or
// behaviours, and on no physics layer), so it can pass through the stage and
// the player without touching anything. Every frame it takes the poses of
// the game time it has run (it stands still while `running` is false),
// blended between the two recorded steps around it, and holds the last pose
// once the recording is over.
//
// The ghost of a stage's best ride is drawn translucent beside the player;
// the replay of the ride just finished is drawn as the bike itself.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "session/GhostRide.h"

namespace rr {

class Rigidbody;

class GhostBike : public BehaviourOf<GhostBike> {
 public:
  // The bike's bodies in the order a GhostRide lists its parts.
  static std::vector<Rigidbody*> bodiesOf(GameObject& bike);

  // A new object named `name` that replays `ride` with the looks of `bike`,
  // starting now; nullptr when the bike has not as many bodies as the ride
  // has parts (the ride was made with another kind of bike).
  static GhostBike* create(World& world, GameObject& bike, std::shared_ptr<const GhostRide> ride,
                           const char* name, bool translucent);

  // Seconds of the recording shown now.
  float clock() const { return clock_; }
  // False holds the ghost where it is (while the ride is paused).
  bool running = true;
  bool over() const { return ride_ && clock_ >= ride_->duration(); }
  const GhostRide& ride() const { return *ride_; }
  // The object that shows part `part` (the camera follows the body part).
  GameObject* part(int part) const;

  void onFrame() override;

  static constexpr float kGhostAlpha = 0.45f;

 private:
  void show();
  std::shared_ptr<const GhostRide> ride_;
  std::vector<Ref<GameObject>> parts_;
  float clock_ = 0;
};

}  // namespace rr
