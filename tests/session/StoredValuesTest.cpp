// Values the store hands back at start that the game could never have
// stored are put back within range, each with one log line.

#include "session/StoredValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/prefs/MemoryPreferences.h"

namespace rr {
namespace {

TEST(StoredValues, OutOfRangeValuesArePutBackWithOneLineEach) {
  const struct {
    const char* key;
    int stored;
    int fixed;  // == stored: left alone
  } ints[] = {
      {"TotalCoins", -2147483638, 0},
      {"TotalCoins", INT_MAX, INT_MAX},
      {"MyStage", INT_MAX, 99},
      {"MyStage", -1, 0},
      {"MyStage", 20, 20},
      {"MyLevel", 4, 3},
      {"BikeNumber", INT_MIN, 0},
  };
  for (const auto& c : ints) {
    MemoryPreferences prefs;
    Log log;
    prefs.setInt(c.key, c.stored);
    const bool fixes = c.fixed != c.stored;
    EXPECT_EQ(checkStoredValues(prefs, log), fixes ? 1 : 0) << c.key << " " << c.stored;
    EXPECT_EQ(prefs.getInt(c.key), c.fixed);
    EXPECT_EQ(log.history().size(), fixes ? 1u : 0u);
  }
  MemoryPreferences prefs;
  Log log;
  prefs.setInt("TotalCoins", -5);
  prefs.setFloat("MySoundValue", NAN);
  prefs.setFloat("MyMusicValue", 0.25f);
  prefs.setFloat("MyStage", 3.5f);  // not an int: not this check's to judge
  EXPECT_EQ(checkStoredValues(prefs, log), 2);
  EXPECT_EQ(prefs.getFloat("MySoundValue"), 0.f);
  EXPECT_EQ(prefs.getFloat("MyMusicValue"), 0.25f);
  EXPECT_TRUE(log.contains("Stored \"TotalCoins\" = -5 is outside 0 to 2147483647; using 0"));
  EXPECT_TRUE(log.contains("Stored \"MySoundValue\" = nan is outside 0 to 1; using 0"));
}

}  // namespace
}  // namespace rr
