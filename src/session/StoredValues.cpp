#include "session/StoredValues.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/log/Log.h"
#include "platform/prefs/Preferences.h"
#include "session/PrefKeys.h"

namespace rr {
namespace {

struct IntRange {
  std::string_view key;
  int low, high;
  int fallback;  // for a value below `low`; one above `high` becomes `high`
};

// Stage, bike and rider numbers index short lists; 99 is far past any of them
// and far from where arithmetic on them could overflow.
constexpr IntRange kIntRanges[] = {
    {keys::kTotalCoins, 0, 2147483647, 0},
    {keys::kMyLevel, 0, keys::kEnvironmentCount - 1, 0},
    {keys::kMyStage, 0, 99, 0},
    {keys::kMyMode, 0, 99, 0},
    {keys::kBikeNumber, 0, 99, 0},
    {keys::kBikeValue, 0, 99, 0},
    {keys::kCharctarNumber, 0, 99, 0},
    {keys::kCharctarValue, 0, 99, 0},
};

constexpr std::string_view kVolumes[] = {keys::kMySoundValue, keys::kMyMusicValue};

std::string number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

}  // namespace

int checkStoredValues(Preferences& prefs, Log& log) {
  int fixedCount = 0;
  for (const IntRange& r : kIntRanges) {
    if (prefs.kindOf(r.key) != PrefKind::kInt) continue;
    const int value = prefs.getInt(r.key);
    if (value >= r.low && value <= r.high) continue;
    const int fixed = value < r.low ? r.fallback : r.high;
    log.error("Stored \"" + std::string(r.key) + "\" = " + std::to_string(value) + " is outside " +
              std::to_string(r.low) + " to " + std::to_string(r.high) + "; using " +
              std::to_string(fixed));
    prefs.setInt(r.key, fixed);
    ++fixedCount;
  }
  for (std::string_view key : kVolumes) {
    if (prefs.kindOf(key) != PrefKind::kFloat) continue;
    const float value = prefs.getFloat(key);
    if (value >= 0 && value <= 1) continue;  // NaN is outside too
    const float fixed = value > 1 ? 1.f : 0.f;
    log.error("Stored \"" + std::string(key) + "\" = " + number(value) + " is outside 0 to 1; using " +
              number(fixed));
    prefs.setFloat(key, fixed);
    ++fixedCount;
  }
  return fixedCount;
}

}  // namespace rr
