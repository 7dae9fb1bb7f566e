#pragma once
// Personal bests and medals of a stage. A finished ride's time (game time
// from the stage's first physics step to the step the rider reached the
// finish) and its coins are stored under keys::bestTime / keys::bestCoins,
// each only when it beats what is stored. Medals come from the best time
// against the stage's par, the time of its shipped proof ride.

#include <string>

#include "platform/ui/UiTypes.h"

namespace rr {

class Preferences;

enum class Medal { kNone, kBronze, kSilver, kGold };

// Silver is given up to this multiple of the par time.
inline constexpr float kSilverFactor = 1.25f;

// kNone when the stage was never finished (best ≤ 0); gold at or under
// `parSeconds`, silver at or under kSilverFactor × par, bronze otherwise.
// Without a par (≤ 0) a finished stage earns bronze.
Medal medalFor(float bestSeconds, float parSeconds);
// 0 to 3: what a medal adds to an environment's count (bronze 1 … gold 3).
int medalPoints(Medal medal);
// "GOLD", "SILVER", "BRONZE", "" for none.
const char* medalName(Medal medal);
// The medal's colour on badges; a dim grey for none.
UiColor medalColour(Medal medal);

struct BestsUpdate {
  bool newTime = false;
  bool newCoins = false;
};

// Stores `seconds` and `coins` of a finished ride where they beat the stored
// bests (a time below the stored one, or the first; more coins). Nothing for
// an environment outside 0 to 3 or a time ≤ 0.
BestsUpdate storeIfBeaten(Preferences& prefs, int environment, int stage, float seconds, int coins);

// The setting "ghost": on unless it holds 0 (a store that never held it means on).
bool ghostSettingOn(const Preferences& prefs);

// "0:12.34": minutes, seconds and hundredths; "-:--.--" for no time (≤ 0).
std::string rideTimeText(float seconds);

}  // namespace rr
