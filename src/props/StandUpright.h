#pragma once
// Keeps tall scenery (buildings, towers, street lamps) upright in the picture.
// The follow camera looks down on the bike, so true verticals spread apart
// towards the top of the screen and a row of buildings seems to lean out to
// both sides. After every frame this leans its object back about the track's
// direction (world x) by the main camera's downward pitch, which keeps its
// walls parallel to the picture's vertical wherever it is on screen.
// Scenery only: the objects it turns have no colliders.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rr {

class StandUpright : public BehaviourOf<StandUpright> {
 public:
  float maxLean = 30;  // degrees: the camera's pitch is followed up to this

  void onAfterFrame() override;

 private:
  // The parent's rotation, undone, while the parent keeps its pose: the lean
  // is written as a local rotation without walking the parents every frame.
  const Transform* parent_ = nullptr;
  uint64_t parentPose_ = ~0ull;
  Quaternion parentInverse_;
};

}  // namespace rr
