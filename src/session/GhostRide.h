#pragma once
// The ghost of a stage's best ride: the pose (world position and rotation) of
// each of the bike's bodies after every physics step of a finished ride, from
// the stage's first step to the finish, with the physics version and the hash
// of the stage it was ridden on. Kept as <data folder>/ghosts/<Env>-<N>.json
// (the environment as the lock keys name it: ghosts/Island-0.json), one step
// per line:
//
//   { "format": 1, "physicsVersion": 2, "environment": "Island", "stage": 0,
//     "bike": 0, "stageHash": "a6bf8d145f68de3c", "seconds": 9.74, "coins": 3,
//     "parts": 2, "bodyPart": 0,
//     "poses": [
//       [x, y, z, qx, qy, qz, qw,  x, y, z, qx, qy, qz, qw],   // step 0, both parts
//       ... ] }
//
// Positions are written to a tenth of a millimetre: a ghost only has to look
// right. The ride just finished keeps its exact poses in memory, which is what
// a replay plays.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace rr {

struct GhostPose {
  Vector3 position;
  Quaternion rotation;
  bool operator==(const GhostPose&) const = default;
};

struct GhostRide {
  static constexpr int kFormat = 1;

  int physicsVersion = 0;
  std::string environment;  // "Island", "City", "Desert", "Snow"
  int stage = 0;
  int bike = 0;
  std::string stageHash;
  float seconds = 0;  // the ride's time to the finish
  int coins = 0;
  int parts = 0;     // bodies per step
  int bodyPart = 0;  // the part the follow camera watches (the bike's main body)
  // poses[step * parts + part]; step 0 is the pose before the first physics step.
  std::vector<GhostPose> poses;

  // Physics steps recorded (one fewer than the poses of a part).
  int steps() const;
  // Seconds from the first pose to the last.
  float duration() const;
  // Part `part` at `seconds` after the start, between the two steps around it
  // (positions blended, rotations along the shorter arc); held at the ends.
  GhostPose at(int part, float seconds) const;
  const GhostPose& pose(int step, int part) const {
    return poses[static_cast<size_t>(step * parts + part)];
  }
};

struct GhostLoad {
  std::optional<GhostRide> ghost;
  std::string error;  // names the file and what is wrong in it
};

std::string writeGhost(const GhostRide& ghost);
GhostLoad parseGhost(std::string_view text, std::string_view fileName);
GhostLoad loadGhost(const std::filesystem::path& file);

// <dataFolder>/ghosts/<environment>-<stage>.json
std::filesystem::path ghostFilePath(const std::filesystem::path& dataFolder,
                                    std::string_view environment, int stage);

}  // namespace rr
