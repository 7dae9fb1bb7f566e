/*
 * Steps small motion behaviours frame by frame and compares the state they leave on their objects
 * with worked-out values or with a plain reference behaviour. Each test builds its objects in
 * world(), lets step() or simulate() run, and then reads transforms, animator parameters or active
 * flags. The platform and banner tests are about seconds, while the slide tests are about frames,
 * because the slide moves by a fixed share per frame. Fields are set between addComponent and the
 * first step, so the first frame already works with them.
 */
#include <cmath>
#include <cstring>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "props/Audience.h"
#include "props/CarAnimation.h"
#include "props/RotatePlatform.h"
#include "props/flipDisable.h"
#include "support/EngineFixture.h"

namespace rr::test {
namespace {

using RotatePlatformTest = EngineFixture;
using AudienceTest = EngineFixture;
using flipDisableTest = EngineFixture;
using CarAnimationTest = EngineFixture;

TEST_F(RotatePlatformTest, TurnsAboutItsOwnForwardAxisBySpeedPerSecond) {
  GameObject& o = world().create("Platform");
  o.transform().setEulerAngles({0, 90, 0});  // own forward is world +x
  auto& p = o.addComponent<RotatePlatform>();
  EXPECT_FLOAT_EQ(p.speed, 15);
  p.speed = 30;
  step();  // first frame
  const Vector3 forward = o.transform().forward();
  const Vector3 up = o.transform().up();
  step(60);
  // A turn about the world's z axis would swing this forward away from +x, so an unchanged x shows
  // that the axis is the platform's own.
  EXPECT_NEAR(o.transform().forward().x, forward.x, 1e-4);
  const float cosTurned = dot(up, o.transform().up());
  // Up is square to the turning axis, so the angle between old and new up is the whole turn: 60
  // frames at 30 degrees per second give 30. The margin of 0.6 covers one frame of 0.5 degrees.
  // The fmin keeps a dot product rounded above 1 from making acos return NaN.
  EXPECT_NEAR(std::acos(std::fmin(1.f, cosTurned)) * 180.f / 3.14159265f, 30, 0.6);
}

// Turns the plain way every physics step, by the speed of the platform it shadows.
class PlainTurn : public BehaviourOf<PlainTurn> {
 public:
  RotatePlatform* like = nullptr;
  void onPhysicsStep() override {
    // The speed is read through the pointer on every step, so a change reaches both objects in the
    // same step. The pointer must be set before the first physics step.
    transform().rotate(Vector3{0, 0, like->speed * time().deltaTime()}, Space::kSelf);
  }
};

TEST_F(RotatePlatformTest, TurnsBitForBitAsAPlainRotateWhateverTheSpeedBecomes) {
  GameObject& o = world().create("Platform");
  GameObject& plain = world().create("Plain");
  for (GameObject* g : {&o, &plain}) g->transform().setEulerAngles({10, 20, 30});
  auto& p = o.addComponent<RotatePlatform>();
  plain.addComponent<PlainTurn>().like = &p;
  // Each speed for a few steps: a changed speed must change the turn, a sign
  // of zero included.
  for (float speed : {15.f, 15.f, 900.f, -180.f, 0.f, -0.f, 0.f, 180.f}) {
    p.speed = speed;
    step(3);
    const Quaternion a = o.transform().localRotation(), b = plain.transform().localRotation();
    // Bytes are compared because == treats 0 and -0 as equal. The rotations are not reset between
    // speeds, so the two objects must agree over the whole run.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "speed " << speed;
  }
}

TEST_F(AudienceTest, TakesItsOwnControllerAndPicksItsAnimation) {
  struct Case {
    int number;
  };
  for (const Case c : {Case{0}, Case{2}, Case{5}}) {
    GameObject& o = world().create("Fan");
    auto& animator = o.addComponent<Animator>();
    animator.addParameter("index", ParameterKind::kInt);
    auto& fan = o.addComponent<Audience>();
    fan.MyAnimationNumber = c.number;
    // Written before the first step, so that case 0 cannot pass on a parameter nobody has set.
    animator.setInteger("index", -1);
    step();
    EXPECT_EQ(fan.MyAudienceAnimator.get(), &animator);
    EXPECT_EQ(animator.getInteger("index"), c.number);
  }
}

TEST_F(AudienceTest, WithoutAControllerItStaysEmpty) {
  auto& fan = world().create("Fan").addComponent<Audience>();
  step();
  EXPECT_FALSE(fan.MyAudienceAnimator);
}

TEST_F(flipDisableTest, HidesItself098SecondsAfterEachShowing) {
  GameObject& banner = world().create("BackFlip");
  banner.setActive(false);
  banner.addComponent<flipDisable>();
  for (int showing = 0; showing < 3; ++showing) {
    banner.setActive(true);
    // 0.95 s and then 1.0 s bracket the 0.98 s limit.
    simulate(0.95);
    EXPECT_TRUE(banner.activeSelf()) << "showing " << showing;
    simulate(0.05);
    EXPECT_FALSE(banner.activeSelf()) << "showing " << showing;
  }
}

TEST_F(flipDisableTest, ShownAgainBeforeItsTimeItGetsTheFullTimeAgain) {
  GameObject& banner = world().create("FrontFlip");
  banner.setActive(false);
  banner.addComponent<flipDisable>();
  banner.setActive(true);
  simulate(0.5);
  banner.setActive(false);
  banner.setActive(true);
  simulate(0.9);  // 1.4 s after the first showing
  // A timer left over from the first showing would have hidden the banner 0.98 s after it, which
  // is 0.48 s into the second one.
  EXPECT_TRUE(banner.activeSelf());
  simulate(0.1);
  EXPECT_FALSE(banner.activeSelf());
}

TEST_F(flipDisableTest, ButtonOffByNameHidesIt) {
  GameObject& banner = world().create("BackFlip");
  auto& flip = banner.addComponent<flipDisable>();
  step();
  EXPECT_EQ(flip.call("ButtonOff"), CallResult::kCalled);
  EXPECT_FALSE(banner.activeSelf());
}

class CarAnimationSlideTest : public EngineFixture {
 protected:
  CarAnimation& car(Vector3 from, Vector3 to) {
    GameObject& o = world().create("Bike");
    o.transform().setPosition(from);
    auto& c = o.addComponent<CarAnimation>();
    c.finalPosition = to;
    return c;
  }
};

TEST_F(CarAnimationSlideTest, CoversFivePercentOfTheRemainingWayEachFrameOnEveryAxis) {
  CarAnimation& c = car({10, -4, 2}, {0, 0, 0});
  step();
  EXPECT_EQ(c.initialPosition, (Vector3{10, -4, 2}));
  const Vector3 after1 = c.transform().position();
  EXPECT_NEAR(after1.x, 9.5f, 1e-5);
  EXPECT_NEAR(after1.y, -3.8f, 1e-5);
  EXPECT_NEAR(after1.z, 1.9f, 1e-5);
  step(99);
  // Each frame keeps 0.95 of the remaining way: 10, 9.5, 9.025 and so on. After 100 frames about
  // 0.059 is left, so the target is approached but not reached.
  const float left = std::pow(0.95f, 100.f);
  EXPECT_NEAR(c.transform().position().x, 10 * left, 1e-4);
  EXPECT_GT(c.transform().position().x, 0);
}

TEST_F(CarAnimationSlideTest, TwiceTheFrameRateReachesTheSamePointInHalfTheTime) {
  CarAnimation& at50 = car({10, 0, 0}, {0, 0, 0});
  const double start50 = engine().time().time();
  step(50, 1.0 / 50);
  const double took50 = engine().time().time() - start50;
  const float x50 = at50.transform().position().x;
  world().destroyImmediate(at50.gameObject());

  CarAnimation& at100 = car({10, 0, 0}, {0, 0, 0});
  const double start100 = engine().time().time();
  step(50, 1.0 / 100);
  EXPECT_NEAR(engine().time().time() - start100, took50 / 2, 1e-6);
  EXPECT_NEAR(at100.transform().position().x, x50, 1e-5);
  // Fifty frames leave 10 × 0.95^50, about 0.77, whether they took 1 s or 0.5 s.
  EXPECT_NEAR(x50, 10 * std::pow(0.95f, 50.f), 1e-3);
}

TEST_F(CarAnimationSlideTest, SwitchedOffItJumpsBackAndOnAgainReplaysTheSlide) {
  CarAnimation& c = car({10, 0, 0}, {0, 0, 0});
  step(30);
  const float after30 = c.transform().position().x;
  c.setEnabled(false);
  EXPECT_EQ(c.transform().position(), (Vector3{10, 0, 0}));
  step(10);
  EXPECT_EQ(c.transform().position(), (Vector3{10, 0, 0}));
  c.setEnabled(true);
  step(30);
  // The replay starts from the full distance, so 30 frames give 10 × 0.95^30, about 2.15, once
  // more. Counting on from the earlier frames would give about 0.46.
  EXPECT_NEAR(c.transform().position().x, after30, 1e-4);
}

}  // namespace
}  // namespace rr::test
