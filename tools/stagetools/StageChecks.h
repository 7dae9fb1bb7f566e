#pragma once
// The data checks of the stage validator: what a stage must satisfy before
// its proof is worth replaying. Each problem is one line of text naming the
// field, for the level designer.

#include <string>
#include <vector>

#include "content/stages/StageFile.h"

namespace rr {
class GameObject;
}

namespace rr {

// Metres: no built shape (ground piece, volume, obstacle) may be longer.
inline constexpr float kLongestShape = 100.f;
// Metres from the origin: anything further is a typing error.
inline constexpr float kFarthest = 5000.f;

std::vector<std::string> checkStage(const stages::Stage& stage);

// Every gap of a built stage (`root`, from stages::buildStage) ends a ride
// that drops into it: a volume tagged "Water", or one whose tag the rider
// does not know, covers the whole pit just over its floor, so no bike comes to
// rest down there out of sight. One problem per pit without, naming its x.
std::vector<std::string> checkPits(const GameObject& root, const stages::Stage& stage,
                                   const stages::Look& look);

// The ground profile's height at x, or nothing over a gap or off the track.
struct GroundAt {
  bool onTrack = false;
  float y = 0;
};
GroundAt groundAt(const stages::Stage& stage, float x);

}  // namespace rr
