// Personal bests are kept only when a finished ride beats them, the time and
// the coins each on their own, and medals fall on the right side of their
// edges.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/prefs/MemoryPreferences.h"
#include "session/PrefKeys.h"
#include "session/StageBests.h"

namespace rr {
namespace {

// A stored time or coin count of 0 stands for nothing stored yet. The two flags are used twice: as
// the expected return value, and to choose whether the ride's value or the stored one must be in
// the store afterwards.
struct BestsCase {
  const char* name;
  float storedTime;
  int storedCoins;
  float rideTime;
  int rideCoins;
  bool newTime;
  bool newCoins;
};

class BestsStored : public testing::TestWithParam<BestsCase> {};

TEST_P(BestsStored, OnlyWhatTheRideBeats) {
  const BestsCase& c = GetParam();
  MemoryPreferences prefs;
  // Only positive values are seeded, so the first-finish cases run against keys that do not exist.
  if (c.storedTime > 0) prefs.setFloat("bestTimeCity4", c.storedTime);
  if (c.storedCoins > 0) prefs.setInt("bestCoinsCity4", c.storedCoins);
  // Environment 1 and stage 4 make up the "City4" at the end of both keys.
  const BestsUpdate update = storeIfBeaten(prefs, 1, 4, c.rideTime, c.rideCoins);
  EXPECT_EQ(update.newTime, c.newTime);
  EXPECT_EQ(update.newCoins, c.newCoins);
  EXPECT_EQ(prefs.getFloat("bestTimeCity4"), c.newTime ? c.rideTime : c.storedTime);
  EXPECT_EQ(prefs.getInt("bestCoinsCity4"), c.newCoins ? c.rideCoins : c.storedCoins);
  // Nothing else is written.
  EXPECT_EQ(prefs.kindOf("bestTimeCity3"), PrefKind::kNone);
  // The same stage number in another environment has its own key, so it must stay unset as well.
  EXPECT_EQ(prefs.kindOf("bestTimeIsland4"), PrefKind::kNone);
}

// Beating is strict: 20 against 20 seconds changes nothing, and a first finish with 0 coins sets a
// time but no coin best. The case names end up in the test names, as in
// Rides/BestsStored.OnlyWhatTheRideBeats/FirstFinish, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rides, BestsStored,
    testing::Values(BestsCase{"FirstFinish", 0, 0, 14.5f, 3, true, true},
                    BestsCase{"FirstFinishWithoutCoins", 0, 0, 14.5f, 0, true, false},
                    BestsCase{"FasterWithFewerCoins", 20, 9, 18.f, 4, true, false},
                    BestsCase{"SlowerWithMoreCoins", 20, 9, 25.f, 12, false, true},
                    BestsCase{"EqualIsNotBeaten", 20, 9, 20.f, 9, false, false},
                    BestsCase{"BeatenOnBoth", 20, 9, 19.98f, 10, true, true}),
    [](const testing::TestParamInfo<BestsCase>& p) { return std::string(p.param.name); });

TEST(BestsStored, NothingForAnUnknownEnvironmentOrANonsenseTime) {
  MemoryPreferences prefs;
  EXPECT_FALSE(storeIfBeaten(prefs, 4, 0, 10.f, 5).newTime);
  // A time that is refused takes the coins down with it: 5 coins would beat an empty store, yet
  // they are not kept.
  EXPECT_FALSE(storeIfBeaten(prefs, 0, 0, 0.f, 5).newCoins);
  EXPECT_FALSE(storeIfBeaten(prefs, 0, 0, std::nanf(""), 5).newTime);
  EXPECT_EQ(prefs.kindOf("bestCoinsIsland0"), PrefKind::kNone);
  // Environments run from 0 to 3 here; 4 has no name and gives an empty key.
  EXPECT_EQ(keys::bestTime(4, 0), "");
  EXPECT_EQ(keys::bestTime(3, 12), "bestTimeSnow12");
  EXPECT_EQ(keys::bestCoins(0, 2), "bestCoinsIsland2");
}

struct MedalCase {
  const char* name;
  float best;
  float par;
  Medal medal;
};

class Medals : public testing::TestWithParam<MedalCase> {};

TEST_P(Medals, FromTheBestTimeAgainstPar) {
  EXPECT_EQ(medalFor(GetParam().best, GetParam().par), GetParam().medal);
}

// Both edges belong to the better medal, and nextafter gives the very next float above each. With
// a par of 10 the silver edge is 12.5, or 1.25 times par. A best of 0 means no finish, and a par
// of 0 leaves bronze for a finished ride.
INSTANTIATE_TEST_SUITE_P(
    Edges, Medals,
    testing::Values(MedalCase{"ExactlyPar", 9.74f, 9.74f, Medal::kGold},
                    MedalCase{"JustOverPar", std::nextafter(9.74f, 100.f), 9.74f, Medal::kSilver},
                    MedalCase{"ExactlySilverEdge", 12.5f, 10.f, Medal::kSilver},
                    MedalCase{"JustOverSilverEdge", std::nextafter(12.5f, 100.f), 10.f,
                              Medal::kBronze},
                    MedalCase{"NeverFinished", 0, 10.f, Medal::kNone},
                    MedalCase{"NoPar", 30.f, 0, Medal::kBronze}),
    [](const testing::TestParamInfo<MedalCase>& p) { return std::string(p.param.name); });

TEST(RideTimes, ShownAsMinutesSecondsAndHundredths) {
  EXPECT_EQ(rideTimeText(12.34f), "0:12.34");
  EXPECT_EQ(rideTimeText(61.5f), "1:01.50");
  // Rounding has to come before the split into minutes: 59.999 rounds to 60.00 and carries over,
  // where splitting first would show 0:60.00.
  EXPECT_EQ(rideTimeText(59.999f), "1:00.00");
  EXPECT_EQ(rideTimeText(0), "-:--.--");
}

TEST(GhostSetting, OnUnlessStoredAsZero) {
  MemoryPreferences prefs;
  // A missing key counts as on.
  EXPECT_TRUE(ghostSettingOn(prefs));
  prefs.setInt(keys::kGhost, 0);
  EXPECT_FALSE(ghostSettingOn(prefs));
  prefs.setInt(keys::kGhost, 1);
  EXPECT_TRUE(ghostSettingOn(prefs));
}

}  // namespace
}  // namespace rr
