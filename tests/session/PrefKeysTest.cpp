/*
 * Fixes the text of the indexed preference keys, the one value that means unlocked and the scene
 * names by environment, since saved progress is found again only under the same key.
 */
#include "session/PrefKeys.h"

#include <gtest/gtest.h>

namespace rr {
namespace {

TEST(PrefKeysTest, IndexedKeysAppendTheDecimalIndex) {
  struct Case {
    std::string key, expected;
  };
  // The index is not padded, so 2 gives City2, and environment 4, past the last, gives an empty
  // key.
  const Case cases[] = {
      {keys::lockedStage(1, 12), "lockedStageCity12"},
      {keys::lockedStage(1, 2), "lockedStageCity2"},
      {keys::lockedStage(0, 0), "lockedStageIsland0"},
      {keys::lockedStage(2, 20), "lockedStageDesert20"},
      {keys::lockedStage(3, 5), "lockedStageSnow5"},
      {keys::lockedStage(4, 5), ""},
      {keys::lockedBike(3), "lockedBike3"},
      {keys::lockedCharctar(10), "lockedCharctar10"},
      {keys::lockedMode(1), "lockedMode1"},
      {keys::lockedLevel(0), "lockedLevel0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

TEST(PrefKeysTest, OnlyTwoUnlocks) {
  EXPECT_TRUE(keys::isUnlocked(2));
  // The value 3 rules out a test for "at least 2", and -2 one that ignores the sign.
  for (int v : {0, 1, 3, -2}) EXPECT_FALSE(keys::isUnlocked(v)) << v;
  // Environment 0 is Island in the keys, but its scene is Marine.
  EXPECT_EQ(keys::environmentScene(0), "Marine");
  EXPECT_EQ(keys::environmentScene(3), "Snow");
  EXPECT_EQ(keys::environmentScene(-1), "");
}

}  // namespace
}  // namespace rr
