/*
 * Drives the trigger volumes that steer the follow camera, and the flat XY follower, through a
 * simulated world. The volume tests place a body outside a box, let time pass, move the body in
 * and read the rig's target, distance or height a moment later. The target volumes look up the
 * bike's points only some two seconds after their first frame, so a test has to simulate past that
 * before the entry, unless the early entry is what it checks.
 */
#include "cameras/CameraFixture.h"
#include "cameras/CameraFollow2D.h"
#include "cameras/CompleteCameraPosition.h"
#include "cameras/DistanceIncreaser.h"
#include "cameras/SwitchTarget.h"
#include "content/CameraRig.h"

namespace rr::test {
namespace {

// The centre of kVolume; kOutside shares its x and y and lies well clear of the box along z.
constexpr Vector3 kInside{0, 1, 0};
constexpr Vector3 kOutside{0, 1, -20};
const CameraVolume kVolume{.position = {0, 1, 0}, .size = {4, 4, 4}};

using SwitchTargetTest = CameraFixture;

TEST_F(SwitchTargetTest, FillsItsPointsTwoSecondsAfterItsFirstFrame) {
  Bike bike = spawnBike({0, 1, 30});
  auto& sw = *buildSwitchTargetVolume(world(), kVolume, true).getComponent<SwitchTarget>();
  // The lookup is timed from this frame, which already logs a message naming actualTarget although
  // the field stays empty.
  step();
  EXPECT_TRUE(log().contains("actualTarget"));
  // 1.95 s is just short of the two seconds; the 0.1 s further on crosses them.
  simulate(1.95);
  EXPECT_FALSE(sw.actualTarget);
  EXPECT_FALSE(sw.dummyTarget);
  simulate(0.1);
  EXPECT_EQ(sw.actualTarget.get(), bike.body);
  EXPECT_EQ(sw.dummyTarget.get(), bike.altPoint);
}

TEST_F(SwitchTargetTest, PlayerEnteringSelectsTheChosenPoint) {
  struct Case {
    bool mainTarget;
    const char* tag;
    const char* expected;  // name of the followed object afterwards
  };
  const Case cases[] = {{true, "Player", "Body"}, {false, "Player", "AltPoint"}, {true, "Untagged", "Before"}};
  spawnBike({0, 1, 30});
  SmoothFollow& follow = spawnRig();
  GameObject& before = world().create("Before");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mainTarget << " " << c.tag);
    GameObject& volume = buildSwitchTargetVolume(world(), kVolume, c.mainTarget);
    GameObject& entering = mover(kOutside, c.tag);
    simulate(2.2);
    // Set only after the wait, because the rig picks its own target early on and would overwrite
    // it. A target that is neither bike point lets the untagged case show that nothing was
    // changed.
    follow.target = &before;
    entering.transform().setPosition(kInside);
    simulate(0.1);
    ASSERT_TRUE(follow.target);
    EXPECT_EQ(follow.target->name(), c.expected);
    world().destroy(volume);
    world().destroy(entering);
    // Lets both removals take effect before the next pass puts another volume in the same box.
    step();
  }
}

TEST_F(SwitchTargetTest, EnteredBeforeGetTargetLeavesTheCameraWithoutTarget) {
  Bike bike = spawnBike({0, 1, 30});
  SmoothFollow& follow = spawnRig();
  buildSwitchTargetVolume(world(), kVolume, true);
  GameObject& entering = mover(kOutside);
  // Long enough for the rig to find the bike at 0.1 s, too short for the volume's two seconds, so
  // the entry hands over a target that is still empty.
  simulate(0.5);
  ASSERT_EQ(follow.target.get(), bike.body);
  entering.transform().setPosition(kInside);
  simulate(0.1);
  EXPECT_FALSE(follow.target);
  const Vector3 held = follow.transform().position();
  bike.body->transform().setPosition({10, 1, 30});
  simulate(0.5);
  EXPECT_TRUE(approxEqual(follow.transform().position(), held));  // stopped following
}

using CameraRigFinishVolumeTest = CameraFixture;

TEST_F(CameraRigFinishVolumeTest, AnyBodyShowsTheFinishViewAndFireworks) {
  Bike bike = spawnBike({0, 1, 30});
  SmoothFollow& follow = spawnRig();
  GameObject& fireworks = world().create("FireWorks");
  GameObject& volume = buildCompleteCameraVolume(world(), kVolume, &fireworks);
  auto& finish = *volume.getComponent<CompleteCameraPosition>();
  EXPECT_FALSE(fireworks.activeSelf());
  GameObject& entering = mover(kOutside, "Untagged");  // not the player's: still counts
  simulate(2.1);
  EXPECT_EQ(finish.actualTarget.get(), bike.body);
  EXPECT_EQ(finish.FinalTarget.get(), bike.finishPoint);

  entering.transform().setPosition(kInside);
  simulate(0.1);
  EXPECT_EQ(follow.target.get(), bike.finishPoint);
  EXPECT_TRUE(fireworks.activeSelf());
}

using DistanceIncreaserTest = CameraFixture;

TEST_F(DistanceIncreaserTest, ForcesFarViewInsideAndSetsElevenTwoOnLeaving) {
  SmoothFollow& follow = spawnRig();
  buildDistanceIncreaserVolume(world(), kVolume);
  GameObject& bikeCollider = mover(kOutside);
  GameObject& stranger = mover({0, 1, 20}, "Untagged");
  // 13 and 6 differ from the inside pair (20, 1) and from the leaving pair (11, 2), so each write
  // shows.
  follow.distance = 13;
  follow.height = 6;
  step();

  stranger.transform().setPosition(kInside);  // only the player's collider counts
  simulate(0.2);
  EXPECT_FLOAT_EQ(follow.distance, 13);
  stranger.transform().setPosition({0, 1, 20});

  bikeCollider.transform().setPosition(kInside);
  simulate(0.1);
  EXPECT_FLOAT_EQ(follow.distance, 20);
  EXPECT_FLOAT_EQ(follow.height, 1);
  follow.zoomIn = true;  // other writers lose while inside
  follow.camerasssDisOut();
  // Outlasts the 1.4 s step series, which would otherwise leave the height at 3.
  simulate(1.6);
  EXPECT_FLOAT_EQ(follow.height, 1);
  EXPECT_NEAR(follow.distance, 20, 2 * kFrame);  // at most one frame's zoom since the last step

  follow.zoomIn = false;
  bikeCollider.transform().setPosition(kOutside);
  simulate(0.1);
  // Leaving sets fixed values; the 13 and 6 from before the entry do not come back.
  EXPECT_FLOAT_EQ(follow.distance, 11);
  EXPECT_FLOAT_EQ(follow.height, 2);
}

using CameraFollow2DTest = CameraFixture;

TEST_F(CameraFollow2DTest, TakesTargetXYKeepsOwnZAndRotation) {
  GameObject& point = world().create("Point");
  GameObject& viewer = world().create("Viewer");
  viewer.transform().setPosition({0, 0, -15});
  viewer.transform().setEulerAngles({10, 20, 0});
  const Quaternion turned = viewer.transform().rotation();
  auto& follower = viewer.addComponent<CameraFollow2D>();
  step();
  EXPECT_EQ(follower.cam, &viewer.transform());
  EXPECT_TRUE(approxEqual(viewer.transform().position(), {0, 0, -15}));  // no target yet

  follower.target = &point;
  // The target's z of 42 must be ignored: the viewer ends at (7, -3, -15).
  point.transform().setPosition({7, -3, 42});
  step();
  EXPECT_TRUE(approxEqual(viewer.transform().position(), {7, -3, -15}));
  EXPECT_TRUE(approxEqual(viewer.transform().rotation(), turned));
}

}  // namespace
}  // namespace rr::test
