#pragma once
// Ends a ride whose bike has left the world. Off the side of the track or
// down past the floor of a pit there is nothing to land on, and a bike would
// fall for ever with the camera behind it. Once the bike's main body is
// kDepth metres below the lowest ground of the stage being ridden, the bike
// crashes (its own crash sequence), and the ride fails as after any crash.

#include <vector>

#include "platform/core/Component.h"

namespace rr {

class FallGuard : public BehaviourOf<FallGuard> {
 public:
  static void declare(Operations<FallGuard>&) {}

  // Metres: the lowest ground (top of a pit's floor or of the track) of each
  // stage, index = stage number (scene content).
  std::vector<float> lowestGround;
  static constexpr float kDepth = 15.f;

  void onPhysicsStep() override;
};

}  // namespace rr
