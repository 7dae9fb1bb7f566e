#pragma once
// The data checks of the stage validator: what a stage must satisfy before
// its proof is worth replaying. Each problem is one line of text naming the
// field, for the level designer.

#include <string>
#include <vector>

#include "content/stages/StageFile.h"

namespace rr {

// Metres: no built shape (ground piece, volume, obstacle) may be longer.
inline constexpr float kLongestShape = 100.f;
// Metres from the origin: anything further is a typing error.
inline constexpr float kFarthest = 5000.f;

std::vector<std::string> checkStage(const stages::Stage& stage);

// The ground profile's height at x, or nothing over a gap or off the track.
struct GroundAt {
  bool onTrack = false;
  float y = 0;
};
GroundAt groundAt(const stages::Stage& stage, float x);

}  // namespace rr
