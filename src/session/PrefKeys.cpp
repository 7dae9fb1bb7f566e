/*
 * Builds preference key names and maps environment numbers to names. The three per-stage keys work
 * alike: look up the lock name, then append it and the stage number to a prefix.
 */
#include "session/PrefKeys.h"

#include <array>

namespace rr::keys {
namespace {
// Both tables are indexed by environment but differ at 0, Island against Marine. Lock names become
// part of stored keys, so changing one cuts players off from what was saved under it.
constexpr std::array<std::string_view, kEnvironmentCount> kLockNames = {"Island", "City", "Desert",
                                                                         "Snow"};
constexpr std::array<std::string_view, kEnvironmentCount> kScenes = {"Marine", "City", "Desert",
                                                                      "Snow"};
}  // namespace

std::string_view environmentLockName(int environment) {
  if (environment < 0 || environment >= kEnvironmentCount) return {};
  return kLockNames[static_cast<size_t>(environment)];
}

std::string_view environmentScene(int environment) {
  if (environment < 0 || environment >= kEnvironmentCount) return {};
  return kScenes[static_cast<size_t>(environment)];
}

std::string indexed(std::string_view prefix, int index) {
  return std::string(prefix) + std::to_string(index);
}

std::string lockedStage(int environment, int stage) {
  const std::string_view name = environmentLockName(environment);
  // Without this an unknown environment would yield a key with no name in it. lockedStage(2, 7)
  // gives "lockedStageDesert7".
  if (name.empty()) return {};
  return indexed(std::string("lockedStage") + std::string(name), stage);
}

std::string bestTime(int environment, int stage) {
  const std::string_view name = environmentLockName(environment);
  if (name.empty()) return {};
  return indexed(std::string("bestTime") + std::string(name), stage);
}

std::string bestCoins(int environment, int stage) {
  const std::string_view name = environmentLockName(environment);
  if (name.empty()) return {};
  return indexed(std::string("bestCoins") + std::string(name), stage);
}

}  // namespace rr::keys
