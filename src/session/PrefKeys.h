#pragma once
// Every key of the preferences store, in one place. Indexed keys append the
// index in decimal, with no separator and no leading zeros:
// keys::lockedStage(1, 12) is "lockedStageCity12".

#include <string>
#include <string_view>

namespace rr::keys {

// Player choices.
inline constexpr std::string_view kMyMode = "MyMode";    // 1 is the timed mode
inline constexpr std::string_view kMyLevel = "MyLevel";  // environment, 0 to 3
inline constexpr std::string_view kMyStage = "MyStage";  // stage within it, 0-based
inline constexpr std::string_view kBikeNumber = "BikeNumber";
inline constexpr std::string_view kBikeValue = "BikeValue";
inline constexpr std::string_view kCharctarNumber = "CharctarNumber";
inline constexpr std::string_view kCharctarValue = "CharctarValue";
inline constexpr std::string_view kControl = "control";  // 0 buttons, else tilt

// Balance and settings.
inline constexpr std::string_view kTotalCoins = "TotalCoins";
inline constexpr std::string_view kMySoundValue = "MySoundValue";  // float, 0 to 1
inline constexpr std::string_view kMyMusicValue = "MyMusicValue";  // float, 0 to 1
inline constexpr std::string_view kGameStartFirstTime = "GameStartFirstTime";

// What a screen wants done once an advert is over.
inline constexpr std::string_view kPauseInterAd = "PauseInterAd";
inline constexpr std::string_view kInterstialAdType = "InterstialAdType";    // 0 to 7
inline constexpr std::string_view kRewardedVideoType = "RewardedVideoType";  // 0 to 4

// A lock key holds this when its item is unlocked; anything else is locked.
inline constexpr int kUnlocked = 2;

inline constexpr int kEnvironmentCount = 4;

// The name environments carry in stage lock keys: "Island", "City", "Desert",
// "Snow"; "" outside 0 to 3.
std::string_view environmentLockName(int environment);
// The level scene of an environment: "Marine", "City", "Desert", "Snow"; "" outside 0 to 3.
std::string_view environmentScene(int environment);

std::string indexed(std::string_view prefix, int index);
inline std::string lockedMode(int mode) { return indexed("lockedMode", mode); }
inline std::string lockedLevel(int environment) { return indexed("lockedLevel", environment); }
inline std::string lockedBike(int bike) { return indexed("lockedBike", bike); }
inline std::string lockedCharctar(int rider) { return indexed("lockedCharctar", rider); }
// "lockedStageIsland3" …; "" for an environment outside 0 to 3.
std::string lockedStage(int environment, int stage);

inline bool isUnlocked(int lockValue) { return lockValue == kUnlocked; }

// Personal bests of a stage, written only when a finished ride beats them:
// "bestTimeIsland0" (float seconds, 0 = never finished) and
// "bestCoinsIsland0" (int); "" for an environment outside 0 to 3.
std::string bestTime(int environment, int stage);
std::string bestCoins(int environment, int stage);
// Riding beside the ghost of the stage's best ride: 0 off, anything else on;
// a store that never held it means on.
inline constexpr std::string_view kGhost = "ghost";

}  // namespace rr::keys
