/*
 * Rates a ride against the stage's par time, stores its time and coins where they beat the saved
 * ones, and words and colours the result for display. Nothing is held between calls; the bests
 * live in the Preferences passed in.
 */
#include "session/StageBests.h"

#include <cmath>
#include <cstdio>

#include "platform/prefs/Preferences.h"
#include "session/PrefKeys.h"

namespace rr {

Medal medalFor(float bestSeconds, float parSeconds) {
  // Written as a negated test so that NaN is refused together with zero and negative times.
  if (!(bestSeconds > 0)) return Medal::kNone;
  if (!(parSeconds > 0)) return Medal::kBronze;
  if (bestSeconds <= parSeconds) return Medal::kGold;
  if (bestSeconds <= parSeconds * kSilverFactor) return Medal::kSilver;
  return Medal::kBronze;
}

int medalPoints(Medal medal) {
  // The points are the enumerator's own number, so renumbering Medal changes them.
  return static_cast<int>(medal);
}

const char* medalName(Medal medal) {
  switch (medal) {
    case Medal::kGold:
      return "GOLD";
    case Medal::kSilver:
      return "SILVER";
    case Medal::kBronze:
      return "BRONZE";
    case Medal::kNone:
      break;
  }
  return "";
}

UiColor medalColour(Medal medal) {
  switch (medal) {
    case Medal::kGold:
      return {1.f, 0.78f, 0.18f, 1};
    case Medal::kSilver:
      return {0.8f, 0.83f, 0.88f, 1};
    case Medal::kBronze:
      return {0.8f, 0.5f, 0.26f, 1};
    case Medal::kNone:
      break;
  }
  return {0.3f, 0.32f, 0.38f, 1};
}

BestsUpdate storeIfBeaten(Preferences& prefs, int environment, int stage, float seconds,
                          int coins) {
  BestsUpdate update;
  const std::string timeKey = keys::bestTime(environment, stage);
  if (timeKey.empty() || !(seconds > 0)) return update;
  const float best = prefs.getFloat(timeKey);
  // A stored time of zero or less counts as none, and an equal time stores nothing. Coins are
  // judged separately below, so the two bests may come from different rides.
  if (!(best > 0) || seconds < best) {
    prefs.setFloat(timeKey, seconds);
    update.newTime = true;
  }
  const std::string coinsKey = keys::bestCoins(environment, stage);
  if (coins > prefs.getInt(coinsKey)) {
    prefs.setInt(coinsKey, coins);
    update.newCoins = true;
  }
  return update;
}

bool ghostSettingOn(const Preferences& prefs) {
  return prefs.kindOf(keys::kGhost) == PrefKind::kNone || prefs.getInt(keys::kGhost) != 0;
}

std::string rideTimeText(float seconds) {
  if (!(seconds > 0)) return "-:--.--";
  // Rounding to whole hundredths first lets the carry reach the minutes: 59.996 gives 6000 and
  // "1:00.00", not "0:60.00".
  const long hundredths = std::lround(static_cast<double>(seconds) * 100.0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld.%02ld", hundredths / 6000, (hundredths / 100) % 60,
                hundredths % 100);
  return buf;
}

}  // namespace rr
