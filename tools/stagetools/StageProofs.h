#pragma once
// What the stage tools share: the stages that exist and where their proofs live.

#include <filesystem>
#include <string>
#include <vector>

namespace rr {

struct StageRef {
  std::string environment;  // "Marine", "City", "Desert", "Snow"
  int stage = 0;
};

// The four environments, in the game's order.
const std::vector<std::string>& environmentNames();
// Every stage of every environment's stage file; a file that cannot be read is
// named in `error` (the others are still listed).
std::vector<StageRef> allStages(std::string* error);
// <assets>/stages/proofs/<Env>-<NN>.json
std::filesystem::path proofPath(const StageRef& stage);

}  // namespace rr
