// A ghost file reads back as it was written (to a tenth of a millimetre), a
// ghost is shown between its recorded steps, and a damaged file is refused
// with a message that names it.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Time.h"
#include "session/GhostRide.h"

namespace rr {
namespace {

// Two parts at three recorded moments. The poses lie moment by moment, part 0 before part 1, so
// pose(s, p) is poses[s * 2 + p]. steps() counts the gaps between moments and gives 2, which at
// 0.02 s each matches seconds.
GhostRide twoPartRide() {
  GhostRide g;
  g.physicsVersion = 7;
  g.environment = "Desert";
  g.stage = 12;
  g.bike = 2;
  g.stageHash = "0123456789abcdef";
  g.seconds = 0.04f;
  g.coins = 3;
  g.parts = 2;
  g.bodyPart = 1;
  const Quaternion turned = Quaternion::euler(0, 0, 90);
  g.poses = {{{0, 0, 0}, Quaternion::identity()},
             {{5, 1, 0}, Quaternion::identity()},
             {{1, 0.5f, 0}, turned},
             {{6, 1.25f, 0}, turned},
             {{2.123456f, -1, 0}, turned},
             {{7, 1.5f, 0}, turned}};
  return g;
}

TEST(GhostRide, ReadsBackWhatWasWritten) {
  const GhostRide g = twoPartRide();
  const GhostLoad back = parseGhost(writeGhost(g), "Desert-12.json");
  ASSERT_TRUE(back.ghost) << back.error;
  const GhostRide& r = *back.ghost;
  EXPECT_EQ(r.physicsVersion, 7);
  EXPECT_EQ(r.environment, "Desert");
  EXPECT_EQ(r.stage, 12);
  EXPECT_EQ(r.stageHash, g.stageHash);
  EXPECT_EQ(r.coins, 3);
  EXPECT_EQ(r.bodyPart, 1);
  ASSERT_EQ(r.steps(), 2);
  // Two steps have three poses for each part, hence the <=. Positions are compared with a
  // tolerance because 2.123456 has more digits than a tenth of a millimetre keeps.
  for (int s = 0; s <= 2; ++s)
    for (int p = 0; p < 2; ++p) {
      EXPECT_NEAR(r.pose(s, p).position.x, g.pose(s, p).position.x, 1e-4f);
      EXPECT_NEAR(r.pose(s, p).position.y, g.pose(s, p).position.y, 1e-4f);
      EXPECT_TRUE(approxEqual(r.pose(s, p).rotation, g.pose(s, p).rotation));
    }
}

TEST(GhostRide, ShowsTheBlendOfTheStepsAroundAMoment) {
  const GhostRide g = twoPartRide();
  const float step = Time::kFixedStep;
  EXPECT_FLOAT_EQ(g.duration(), 2 * step);
  // Halfway between part 1's first two poses: x from 5 to 6 gives 5.5, y from 1 to 1.25 gives
  // 1.125, and the turn from 0 to 90 degrees gives 45.
  const GhostPose half = g.at(1, 0.5f * step);
  EXPECT_FLOAT_EQ(half.position.x, 5.5f);
  EXPECT_FLOAT_EQ(half.position.y, 1.125f);
  EXPECT_NEAR(half.rotation.eulerAngles().z, 45.f, 0.01f);
  // Held at both ends.
  EXPECT_EQ(g.at(0, -1.f), g.pose(0, 0));
  // A time past the end returns the last pose unchanged instead of extrapolating.
  EXPECT_EQ(g.at(1, 10.f), g.pose(2, 1));
  EXPECT_EQ(g.at(0, g.duration()), g.pose(2, 0));
}

// One damaged file: the name shown for its test, the file's text, and a fragment that the error
// must contain.
struct DamageCase {
  const char* name;
  std::string text;
  const char* says;
};

class DamagedGhost : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedGhost, IsRefusedNamingTheFile) {
  const GhostLoad load = parseGhost(GetParam().text, "ghosts/Snow-3.json");
  EXPECT_FALSE(load.ghost);
  EXPECT_NE(load.error.find("ghosts/Snow-3.json"), std::string::npos) << load.error;
  EXPECT_NE(load.error.find(GetParam().says), std::string::npos) << load.error;
}

// Fills the other fields with acceptable values, so a refusal can only come from the poses or the
// part count.
std::string withPoses(const std::string& poses, int parts = 1) {
  return R"({"format":1,"physicsVersion":2,"environment":"Snow","stage":3,"bike":0,)"
         R"("stageHash":"x","seconds":1,"coins":0,"parts":)" +
         std::to_string(parts) + R"(,"bodyPart":0,"poses":)" + poses + "}";
}

// A part's pose takes seven numbers, position then rotation. ShortStep gives six in its second
// entry, and steps count from 0, so the message says step 1. OtherFormat lacks the remaining
// fields too, yet must be refused for its format. The names become part of the test names, so they
// can't contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedGhost,
    testing::Values(DamageCase{"CutShort", writeGhost(twoPartRide()).substr(0, 200),
                               "not a JSON object"},
                    DamageCase{"NotJson", "\x01\x02garbage", "not a JSON object"},
                    DamageCase{"NoPoses", withPoses("[]"), "\"poses\""},
                    DamageCase{"ShortStep", withPoses("[[0,0,0,0,0,0,1],[1,0,0,0,0,1]]"), "step 1"},
                    DamageCase{"TextInAStep", withPoses(R"([[0,0,0,0,0,0,"w"]])"), "not a number"},
                    DamageCase{"NoParts", withPoses("[[0,0,0,0,0,0,1]]", 0), "\"parts\""},
                    DamageCase{"OtherFormat", R"({"format":9})", "format 9"}),
    [](const testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

TEST(GhostRide, KeptUnderTheDataFolderByStage) {
  // The stage number is written without padding, so 0 gives Island-0 and 20 gives Snow-20.
  EXPECT_EQ(ghostFilePath("/data", "Island", 0),
            std::filesystem::path("/data/ghosts/Island-0.json"));
  EXPECT_EQ(ghostFilePath("/data", "Snow", 20), std::filesystem::path("/data/ghosts/Snow-20.json"));
}

}  // namespace
}  // namespace rr
