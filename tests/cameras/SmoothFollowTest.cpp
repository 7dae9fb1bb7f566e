/*
 * Checks the chase camera rig: how it finds its target, trails it and zooms. A delayed "cam" call
 * at 0.1 s turns the rig's own Camera off and takes the bike body as target if there is a bike;
 * from then on each frame moves heading and height part of the way and places the rig at its
 * distance behind the target. Tests that supply their own target first simulate past "cam". The
 * distance is shared state, changed by request flags, by routines started by name and by the
 * presets.
 */
#include <cmath>

#include "cameras/CameraFixture.h"

namespace rr::test {
namespace {

using SmoothFollowTest = CameraFixture;

TEST_F(SmoothFollowTest, WaitsForCamThenFollowsTheBikeBody) {
  Bike bike = spawnBike({20, 1, 0});
  SmoothFollow& follow = spawnRig({0, 5, -10});
  const Camera& own = *follow.getComponent<Camera>();

  step();
  EXPECT_EQ(SmoothFollow::ins.get(), &follow);
  EXPECT_TRUE(follow.isInvoking("cam"));

  simulate(0.07);  // still inside the first 0.1 s: the content's view
  EXPECT_FALSE(follow.target);
  EXPECT_TRUE(own.enabled());
  EXPECT_TRUE(approxEqual(follow.transform().position(), {0, 5, -10}));

  // One frame, 0.07 s and this 0.06 s add up to about 0.147 s, past the 0.1 s delay.
  simulate(0.06);
  EXPECT_EQ(follow.target.get(), bike.body);
  EXPECT_FALSE(own.enabled());
  // The horizontal distance is exact from the first followed frames, because only heading and
  // height lag.
  EXPECT_NEAR(horizontalDistance(follow.transform().position(), {20, 1, 0}), 10, 1e-4);
}

TEST_F(SmoothFollowTest, NoBikeLeavesTheRigWhereTheScenePutIt) {
  SmoothFollow& follow = spawnRig({3, 4, 5});
  simulate(1);
  EXPECT_FALSE(follow.target);
  // "cam" turns the rig's own Camera off even when it finds no bike.
  EXPECT_FALSE(follow.getComponent<Camera>()->enabled());
  EXPECT_TRUE(approxEqual(follow.transform().position(), {3, 4, 5}));
}

TEST_F(SmoothFollowTest, OneFrameLagsHeadingAndHeightButPlacesExactly) {
  GameObject& point = world().create("Point");
  point.transform().setPosition({4, 2, 7});
  point.transform().setEulerAngles({30, 90, 20});  // pitch and roll play no part
  SmoothFollow& follow = spawnRig({4, 0, -3});      // heading 0, height 0
  follow.distance = 8;
  follow.height = 5;
  simulate(0.15);  // "cam" has run (no bike): from here the target is the test's
  follow.target = &point;

  const float dt = 0.05f;
  // A single long frame keeps the sums easy to follow: the heading goes from 0 to 90 × 3 × 0.05 =
  // 13.5°, and the height from 0 to 7 × 2 × 0.05 = 0.7 on its way to 2 + 5 = 7.
  step(1, dt);

  const Transform& rig = follow.transform();
  const float heading = 90 * 3 * dt;  // rotationDamping × frame time of the way
  const float y = 0 + (2 + 5 - 0) * 2 * dt;
  // The offset uses the lagged heading, not the target's 90°. At 13.5° the 8 units split into
  // about 1.87 along x and 7.78 along z.
  const Vector3 back = Quaternion::euler(0, heading, 0) * Vector3::forward() * 8;
  EXPECT_NEAR(rig.position().x, 4 - back.x, 1e-4);
  EXPECT_NEAR(rig.position().z, 7 - back.z, 1e-4);
  EXPECT_NEAR(rig.position().y, y, 1e-4);
  EXPECT_NEAR(horizontalDistance(rig.position(), point.transform().position()), 8, 1e-4);
  // Looks straight at the point, upright.
  const Vector3 toPoint = (point.transform().position() - rig.position()).normalized();
  EXPECT_TRUE(approxEqual(rig.forward(), toPoint, 1e-4f));
  EXPECT_NEAR(rig.eulerAngles().z, 0, 1e-3);
}

TEST_F(SmoothFollowTest, HeightSettlesWithTheLagAndHeadingCatchesUp) {
  GameObject& point = world().create("Point");
  point.transform().setEulerAngles({0, 40, 0});
  SmoothFollow& follow = spawnRig({0, 20, -10});
  simulate(0.15);  // "cam" has run (no bike): from here the target is the test's
  follow.target = &point;
  step();
  // The wanted height is 0 + 5, so the gap is 15; one frame closes 2/60 of it, which takes the rig
  // from 20 to 19.5.
  EXPECT_NEAR(follow.transform().position().y, 20 - 15 * (2.0 / 60), 1e-3);
  simulate(5);
  EXPECT_NEAR(follow.transform().position().y, 5, 1e-2);
  EXPECT_NEAR(headingOf(follow.transform()), 40, 1e-2);
}

// The target turns through north: the camera always takes the shorter way.
TEST_F(SmoothFollowTest, HeadingTakesTheShorterArc) {
  struct Case {
    float current, wanted, turned;  // turned = wanted − current along the shorter arc
  };
  // Half a turn (90 to 270) goes the positive way, and two full turns (0 to 720) count as no turn
  // at all.
  const Case cases[] = {
      {359, 1, 2}, {1, 359, -2}, {350, 10, 20}, {10, 350, -20}, {170, 190, 20}, {90, 270, 180}, {0, 720, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.wanted);
    // The result is not wrapped back into 0 to 360: 359 towards 1 gives 360 at factor 0.5 and 361
    // at factor 7, which acts as 1.
    EXPECT_NEAR(lerpAngleShorter(c.current, c.wanted, 0.5f), c.current + c.turned * 0.5f, 1e-4);
    EXPECT_NEAR(lerpAngleShorter(c.current, c.wanted, 7.f), c.current + c.turned, 1e-4);  // factor clamped
  }

  // Through the rig itself: a 2° turn, never 358°.
  GameObject& point = world().create("Point");
  point.transform().setEulerAngles({0, 1, 0});
  SmoothFollow& follow = spawnRig();
  simulate(0.15);
  // Set after the wait and before the target is assigned, so the first followed frame starts from
  // exactly 359°.
  follow.transform().setEulerAngles({0, 359, 0});
  follow.target = &point;
  for (int i = 0; i < 60; ++i) {
    step();
    const float h = headingOf(follow.transform());
    // Checked on each frame, since a turn the long way round could still end near 1°. The
    // hundredths allow for rounding.
    ASSERT_TRUE(h >= 358.99f || h <= 1.01f) << "frame " << i << " heading " << h;
  }
  // Each frame leaves 95% of the gap, so 60 frames shrink 2° to about 0.09°. wrapAngle180 keeps a
  // reading just under 360 from looking far away from 1.
  EXPECT_NEAR(wrapAngle180(headingOf(follow.transform())), 1, 0.2);
}

TEST_F(SmoothFollowTest, CrashedRigStaysAndWatchesTheCrashPoint) {
  Bike bike = spawnBike({0, 1, 0});
  SmoothFollow& follow = spawnRig();
  simulate(0.5);
  ASSERT_EQ(follow.target.get(), bike.body);
  const Vector3 held = follow.transform().position();

  Motorcycle_Controller::crashed = true;
  // Body and crash point move to different places, so a rig that still followed or watched the
  // body would fail the checks below.
  bike.body->transform().setPosition({30, 8, 4});
  bike.crashPoint->transform().setPosition({12, 0, 6});
  simulate(1);

  EXPECT_TRUE(approxEqual(follow.transform().position(), held));
  const Vector3 toCrash = (Vector3{12, 0, 6} - held).normalized();
  EXPECT_TRUE(approxEqual(follow.transform().forward(), toCrash, 1e-4f));
}

// Distance after `seconds` of a continuous request starting at `from`.
struct ZoomCase {
  const char* name;
  // True raises zoomOut, whose bound is 17; false raises zoomIn, whose bound is 11.
  bool out;
  float from;
  double seconds;
  float expected;  // ±one frame
  bool stillRequested;
};

class SmoothFollowZoomRequestTest : public CameraFixture, public testing::WithParamInterface<ZoomCase> {};
using SmoothFollowZoomTest = CameraFixture;

TEST_P(SmoothFollowZoomRequestTest, RequestStepsOneUnitPerSecondUntilItsBound) {
  const ZoomCase& c = GetParam();
  SmoothFollow& follow = spawnRig();
  follow.distance = c.from;
  follow.zoomOut = c.out;
  follow.zoomIn = !c.out;
  // At one unit per second, 15 reaches 17 after 2 of its 4 s and stays there. A start past the
  // bound, such as 18, is not pulled back; only the flag is cleared.
  simulate(c.seconds);
  EXPECT_NEAR(follow.distance, c.expected, kFrame + 1e-3);
  EXPECT_EQ(c.out ? follow.zoomOut : follow.zoomIn, c.stillRequested);
}

// The lambda names each run after its case; GoogleTest needs these names to be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Requests, SmoothFollowZoomRequestTest,
    testing::Values(ZoomCase{"OutHalfway", true, 10, 2, 12, true},
                    ZoomCase{"OutStopsAt17", true, 15, 4, 17, false},
                    ZoomCase{"OutAlreadyPastBound", true, 18, 0.05, 18, false},
                    ZoomCase{"InHalfway", false, 16, 2, 14, true},
                    ZoomCase{"InStopsAt11", false, 12, 3, 11, false},
                    ZoomCase{"InAlreadyPastBound", false, 9, 0.05, 9, false}),
    [](const testing::TestParamInfo<ZoomCase>& p) { return std::string(p.param.name); });

TEST_F(SmoothFollowZoomTest, PastBoundRequestClearsWithoutAnyChange) {
  SmoothFollow& follow = spawnRig();
  // Exactly on the bound counts as reached, so the single frame clears the flag without adding
  // anything.
  follow.distance = 17;
  follow.zoomOut = true;
  step();
  EXPECT_FALSE(follow.zoomOut);
  EXPECT_FLOAT_EQ(follow.distance, 17);
}

TEST_F(SmoothFollowZoomTest, SteppedRoutinesStepAtOnceAndEndAtTheirBound) {
  SmoothFollow& follow = spawnRig();
  follow.distance = 10;
  ASSERT_EQ(follow.call("camerasssZoomOut"), CallResult::kCalled);
  EXPECT_FLOAT_EQ(follow.distance, 10.2f);  // first check runs at once
  simulate(0.35);                            // steps at 0.1, 0.2, 0.3
  EXPECT_NEAR(follow.distance, 10.8f, 1e-4);
  simulate(4);
  // From 10, steps of 0.2 arrive at 15 after 25 steps, about 2.4 s in. If rounding leaves the sum
  // just under 15, one more step follows, hence the room up to 15.2.
  EXPECT_GE(follow.distance, 15.f);
  EXPECT_LT(follow.distance, 15.2f + 1e-3f);
  const float out = follow.distance;
  simulate(1);
  EXPECT_FLOAT_EQ(follow.distance, out);  // ended

  ASSERT_EQ(follow.call("camerasssZoomIN"), CallResult::kCalled);
  simulate(4);
  EXPECT_LE(follow.distance, 11.f);
  EXPECT_GT(follow.distance, 10.8f - 1e-3f);
}

// The step series: 19 steps at irregular times over 1.4 s.
TEST_F(SmoothFollowZoomTest, StepSeriesNetEffectAfterOnePointFourSeconds) {
  struct Case {
    const char* operation;
    float immediate;   // distance change at once
    float after047;    // after 0.47 s: steps 0 … 0.4 (7)
    float after097;    // after 0.97 s: steps 0 … 0.9 (14; 0.45, 0.65, 0.85, 0.95 absent)
    float net;
    float height;
  };
  // Outward, the net is 0.1 at once plus 19 × 0.11 = 2.19; inward there is no immediate part, so
  // it is -19 × 0.11 = -2.09. The height changes only later, to 3 or 4.
  const Case cases[] = {
      {"camerasssDisOut", 0.1f, 0.1f + 7 * 0.11f, 0.1f + 14 * 0.11f, 2.19f, 3},
      {"camerasssDisIN", 0, -7 * 0.11f, -14 * 0.11f, -2.09f, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    SmoothFollow& follow = spawnRig();
    follow.distance = 14;
    follow.height = 6;
    ASSERT_EQ(follow.call(c.operation), CallResult::kCalled);
    EXPECT_NEAR(follow.distance, 14 + c.immediate, 1e-4);
    EXPECT_FLOAT_EQ(follow.height, 6);
    simulate(0.47);
    EXPECT_NEAR(follow.distance, 14 + c.after047, 1e-4);
    simulate(0.5);
    EXPECT_NEAR(follow.distance, 14 + c.after097, 1e-4);
    // Brings the total to 1.47 s, just past the last step at 1.4 s.
    simulate(0.5);
    EXPECT_NEAR(follow.distance, 14 + c.net, 1e-4);
    EXPECT_FLOAT_EQ(follow.height, c.height);
    world().destroy(follow.gameObject());
    step();
  }
}

TEST_F(SmoothFollowZoomTest, SeriesStartedTwiceRunsTwice) {
  SmoothFollow& follow = spawnRig();
  follow.distance = 14;
  follow.camerasssDisOut();
  follow.camerasssDisOut();
  simulate(1.5);
  // Neither call cancels the other, so both sums add up to 18.38. The series also runs past the 17
  // at which a zoomOut request stops.
  EXPECT_NEAR(follow.distance, 14 + 2 * 2.19f, 1e-4);
}

TEST_F(SmoothFollowZoomTest, FieldOfViewRoutinesEndInTheirBands) {
  GameObject& holder = world().create("View");
  Camera& view = holder.addComponent<Camera>();
  SmoothFollow& follow = spawnRig();
  // These routines change the field of view of childCamera, here a Camera on a separate object,
  // not the rig's own.
  follow.childCamera = &view;
  step();

  view.fieldOfView = 40;
  ASSERT_EQ(follow.call("camerasssZoomOutFieldOfView"), CallResult::kCalled);
  EXPECT_GT(view.fieldOfView, 40.f);  // first step at once
  simulate(20);
  EXPECT_GE(view.fieldOfView, 60.f);
  EXPECT_LE(view.fieldOfView, 65.f);
  const float widened = view.fieldOfView;
  simulate(1);
  EXPECT_FLOAT_EQ(view.fieldOfView, widened);

  view.fieldOfView = 62;
  ASSERT_EQ(follow.call("camerasssZoomInFieldOfView"), CallResult::kCalled);
  // Covers 60 s in quarter-second looks, because the final value alone would not reveal a dip
  // below 55. The gap of 7 has to shrink to less than 0.05.
  for (int i = 0; i < 240; ++i) {
    simulate(0.25);
    ASSERT_GE(view.fieldOfView, 55.f);  // approaches from above, never passes
  }
  EXPECT_LT(view.fieldOfView, 55.05f);
}

TEST_F(SmoothFollowTest, ScenePresetsAreReachableByName) {
  SmoothFollow& follow = spawnRig();
  struct Case {
    const char* operation;
    float distance, height;
  };
  // All cases run on one rig, each starting from what the previous one left. The last two expect
  // the height of 3 that ChangeCameraAngleNormal has just set, so a new order may need other
  // numbers.
  const Case cases[] = {{"ChangeCameraAngleTop", 10, 10},
                        {"ChangeCameraAngleNormal", 10, 3},
                        {"ChangeCameraDistanceZoomOut", 22, 3},
                        {"ChangeCameraDistanceZoomIn", 12, 3}};
  for (const Case& c : cases) {
    ASSERT_EQ(follow.call(c.operation), CallResult::kCalled) << c.operation;
    EXPECT_FLOAT_EQ(follow.distance, c.distance) << c.operation;
    EXPECT_FLOAT_EQ(follow.height, c.height) << c.operation;
  }
}

}  // namespace
}  // namespace rr::test
