// The garage orbit camera: angle clamping, dragging with the mouse or a
// finger, momentum and its decay, the automatic orbit and the placement on
// the orbit sphere.

#include <cmath>
#include <memory>

#include "cameras/garagecamer.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "support/EngineFixture.h"

namespace rr::test {
namespace {

class GarageCamerTest : public EngineFixture {
 protected:
  GarageCamerTest() : input(engine().addSystem(std::make_unique<Input>(engine()))) {}
  ~GarageCamerTest() override {
    shutdown();
    garagecamer::ins.reset();
  }

  garagecamer& camera(bool withTarget = true) {
    aim = &world().create("Target");
    aim->transform().setPosition({1, 2, 3});
    garagecamer& c = world().create("Camera").addComponent<garagecamer>();
    if (withTarget) c.target = *aim;
    return c;
  }

  // Puts the mouse at `x` and holds its button there, with no movement left over.
  void holdMouseAt(float x) {
    input.mouseMove(x, 300);
    step();
    input.pointerDown(Input::kMousePointer, x, 300);
    step();
  }

  Input& input;
  GameObject* aim = nullptr;
};

TEST(GarageCamerClampAngleTest, WrapsOnceByAFullTurnThenClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  const Case cases[] = {
      {50, -20, 80, 50},       // inside the limits
      {100, -20, 80, 80},      // clamped high
      {-30, -20, 80, -20},     // clamped low
      {370, -360, 360, 10},    // past a full turn: wrapped to the low side
      {-370, -360, 360, -10},  // below minus a full turn: wrapped up
      {730, -360, 360, 360},   // wrapped only once, then clamped
      {360, -360, 360, 360},   // exactly a full turn is not wrapped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_FLOAT_EQ(garagecamer::ClampAngle(c.angle, c.min, c.max), c.expected);
  }
}

TEST_F(GarageCamerTest, SitsDistanceBehindTheTargetLookingAtIt) {
  garagecamer& c = camera();
  c.distance = 4;
  c.rotationYAxis = 30;
  c.rotationXAxis = 20;
  step();
  const Transform& t = c.transform();
  const Vector3 toTarget = aim->transform().position() - t.position();
  EXPECT_NEAR(toTarget.magnitude(), 4, 1e-4);
  EXPECT_NEAR(dot(t.forward(), toTarget.normalized()), 1, 1e-5);
  const Vector3 e = t.eulerAngles();
  EXPECT_NEAR(e.x, 20, 1e-3);
  EXPECT_NEAR(e.y, 30, 1e-3);
}

TEST_F(GarageCamerTest, ADragGivesMomentumThatDecaysEachFrameAfterTheRelease) {
  garagecamer& c = camera();
  c.xMinLimit = -360;
  c.xMaxLimit = 360;
  holdMouseAt(100);
  ASSERT_FLOAT_EQ(c.rotationYAxis, 0);
  // 100 pixels to the right: "Mouse X" reads 10, so the heading gains 10 × 0.05.
  input.pointerMove(Input::kMousePointer, 200, 300);
  step();
  EXPECT_FLOAT_EQ(c.rotationYAxis, 0.5f);
  input.pointerUp(Input::kMousePointer, 200, 300);
  // Released: each frame turns by what is left, which falls by frame time × smoothTime.
  const float keep = 1 - static_cast<float>(kFrame) * c.smoothTime;
  float expectedStep = 0.5f;
  for (int frame = 0; frame < 5; ++frame) {
    expectedStep *= keep;
    const float before = c.rotationYAxis;
    step();
    EXPECT_NEAR(c.rotationYAxis - before, expectedStep, 1e-5) << "frame " << frame;
  }
}

TEST_F(GarageCamerTest, MovingThePointerWithoutTheButtonDoesNotTurn) {
  garagecamer& c = camera();
  input.mouseMove(100, 300);
  step();
  input.mouseMove(400, 100);
  step();
  EXPECT_FLOAT_EQ(c.rotationYAxis, 0);
  EXPECT_FLOAT_EQ(c.rotationXAxis, 0);
}

TEST_F(GarageCamerTest, AFingerDragsAtAQuarterPerPixelAndOnlyTheFirstFingerCounts) {
  struct Case {
    const char* what;
    int movingFinger;  // 0 the first finger, 1 a second one
    float dx, dy;      // pixels in one frame
    float heading, elevation;
  };
  const Case cases[] = {
      {"first finger right", 0, 40, 0, 0.25f * 40 * 0.05f, 0},
      // Dragging upward lowers the elevation.
      {"first finger up", 0, 0, 50, 0, -0.25f * 50 * 0.02f},
      {"second finger only", 1, 40, 50, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    garagecamer& c = camera();
    c.rotationXAxis = 10;
    input.pointerDown(0, 300, 300);
    input.pointerDown(1, 600, 300);
    step();
    const float startHeading = c.rotationYAxis, startElevation = c.rotationXAxis;
    const float x = k.movingFinger == 0 ? 300.f : 600.f;
    input.pointerMove(k.movingFinger, x + k.dx, 300 + k.dy);
    step();
    EXPECT_NEAR(c.rotationYAxis - startHeading, k.heading, 1e-5);
    EXPECT_NEAR(c.rotationXAxis - startElevation, k.elevation, 1e-5);
    input.pointerUp(0, 300, 300);
    input.pointerUp(1, 600, 300);
    step();
    world().destroyImmediate(c.gameObject());
  }
}

TEST_F(GarageCamerTest, TheAutomaticOrbitRunsIntoTheDefaultHeadingLimitAndHoldsThere) {
  garagecamer& c = camera();
  c.autoRotateOn = true;
  simulate(20);
  EXPECT_FLOAT_EQ(c.rotationYAxis, 80);
  step(30);
  EXPECT_FLOAT_EQ(c.rotationYAxis, 80);
}

TEST_F(GarageCamerTest, AReversedOrbitTurnsForwardOnItsFirstFrameOnly) {
  garagecamer& c = camera();
  c.xMinLimit = -360;
  c.xMaxLimit = 360;
  c.autoRotateOn = true;
  c.autoRotateReverse = true;
  step();
  EXPECT_GT(c.rotationYAxis, 0);
  step(30);
  EXPECT_LT(c.rotationYAxis, 0);
}

TEST_F(GarageCamerTest, AFullOrbitWrapsPastAFullTurn) {
  garagecamer& c = camera();
  c.xMinLimit = -360;
  c.xMaxLimit = 360;
  c.rotationYAxis = 359.99f;
  c.autoRotateOn = true;
  c.autoRotateSpeed = 2;
  step();
  // Past 360 it comes round a full turn lower and goes on turning from there.
  EXPECT_GT(c.rotationYAxis, 0.f);
  EXPECT_LT(c.rotationYAxis, 0.1f);
}

TEST_F(GarageCamerTest, WithoutATargetItStaysPutButTheAutomaticMomentumBuildsUp) {
  garagecamer& c = camera(false);
  c.xMinLimit = -360;
  c.xMaxLimit = 360;
  c.autoRotateOn = true;
  c.transform().setPosition({5, 5, 5});
  step(60);
  EXPECT_EQ(c.transform().position(), (Vector3{5, 5, 5}));
  EXPECT_FLOAT_EQ(c.rotationYAxis, 0);
  // A second of undecayed momentum comes out in the first frame with a target.
  c.target = *aim;
  step();
  EXPECT_NEAR(c.rotationYAxis, 61 * kFrame * c.autoRotateSpeed, 1e-3);
}

}  // namespace
}  // namespace rr::test
