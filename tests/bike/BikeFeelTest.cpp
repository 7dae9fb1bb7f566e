// How the default bike rides on flat ground, off a ramp, on the jump and on a
// landing. The controller's rules fix the forces; these figures pin the
// template's masses, sizes and joints.

#include <cmath>
#include <cstdio>
#include <vector>

#include "bike/BikeFixture.h"

namespace rr::test {
namespace {

class BikeFeelTest : public BikeFixture {
 protected:
  Rigidbody& body() { return *bike->body; }

  // Throttle until the bike leaves the ramp's lip and both wheels are off the ground.
  void rideOffRamp() {
    // A 24° ramp whose lip stands 2.6 m high at x ≈ 22.
    GameObject& ramp = world().create("Ramp");
    ramp.transform().setPosition({18.f, -0.7f, 0});
    ramp.transform().setEulerAngles({0, 0, 24});
    ramp.addComponent<BoxCollider>().setSize({10, 2, 20});
    input.pressKey("up");
    for (int i = 0; i < 60 * 8 && !(bike->inAir && body().position().x > 23); ++i) step();
    input.releaseKey("up");
    ASSERT_TRUE(bike->inAir) << "never left the ramp";
  }

  // Seconds of held lean until the body has turned a full turn (or NaN).
  double secondsForFullTurn(const char* key, double limit = 3) {
    input.pressKey(key);
    const double start = engine().time().time();
    float turned = 0, last = bike->bodyAngle();
    while (engine().time().time() - start < limit) {
      step();
      const float now = bike->bodyAngle();
      turned += wrapAngle180(now - last);
      last = now;
      if (std::fabs(turned) >= 360) {
        input.releaseKey(key);
        return engine().time().time() - start;
      }
    }
    input.releaseKey(key);
    return NAN;
  }

  Motorcycle_Controller* bike = nullptr;
};

TEST_F(BikeFeelTest, ThrottleFromRestReachesEightMetresPerSecondAndNeverLoopsOver) {
  longFloor();
  bike = &spawn();
  simulate(1);  // settle on the wheels
  input.pressKey("up");
  float speedAt3 = 0, steepest = -180;
  for (int i = 0; i < 600; ++i) {
    step();
    steepest = std::max(steepest, pitchOf(*bike));
    if (i == 179) speedAt3 = body().velocity().x;
    ASSERT_LT(pitchOf(*bike), 90) << "flipped over backwards at " << i / 60.0 << " s";
  }
  std::printf("[feel] speed after 3 s %.2f m/s, after 10 s %.2f m/s, steepest wheelie %.1f deg\n",
              speedAt3, body().velocity().x, steepest);
  EXPECT_GE(speedAt3, 8);
}

TEST_F(BikeFeelTest, LeaningInTheAirOffARampTurnsFullFlips) {
  struct Case {
    const char* key;
    float sense;  // +1 backflip (front up), −1 front flip
  };
  for (const Case& c : {Case{"left", 1}, Case{"right", -1}}) {
    SCOPED_TRACE(c.key);
    std::vector<GameObject*> roots;
    for (GameObject* o : world().objects())
      if (!o->transform().parent()) roots.push_back(o);
    for (GameObject* o : roots) world().destroyImmediate(*o);
    collide::isFrontWheel = collide::isrearWheel = true;
    longFloor();
    bike = &spawn();
    simulate(0.5);
    rideOffRamp();
    if (HasFatalFailure()) return;
    const float before = bike->bodyAngle();
    const double t = secondsForFullTurn(c.key);
    std::printf("[feel] %s flip in %.3f s\n", c.sense > 0 ? "back" : "front", t);
    EXPECT_GE(t, 0.7);
    EXPECT_LE(t, 1.5);
    (void)before;
  }
}

TEST_F(BikeFeelTest, JumpOnTheGroundLiftsTheBikeBetweenHalfAMetreAndThree) {
  longFloor();
  bike = &spawn();
  simulate(1.5);
  const float rest = body().position().y;
  body().addForce(Vector3::up() * 8500);  // what the jump control adds, for one step
  float top = rest;
  for (int i = 0; i < 180; ++i) {
    step();
    top = std::max(top, body().position().y);
  }
  std::printf("[feel] jump lifts the body %.2f m\n", top - rest);
  EXPECT_GE(top - rest, 0.5f);
  EXPECT_LE(top - rest, 3.f);
}

TEST_F(BikeFeelTest, LevelLandingFromThreeMetresAtTenMetresPerSecondStaysOnTheWheels) {
  longFloor();
  bike = &spawn({0, 3, 0});
  step();
  for (Rigidbody* rb : bike->gameObject().getComponentsInChildren<Rigidbody>())
    rb->setVelocity({10, rb->velocity().y, 0});
  float worst = 0;
  for (int i = 0; i < 180; ++i) {
    step();
    worst = std::max(worst, std::fabs(pitchOf(*bike)));
  }
  std::printf("[feel] landing: worst pitch %.1f deg, final pitch %.1f deg, body at %.2f m\n", worst,
              pitchOf(*bike), body().position().y);
  EXPECT_LT(std::fabs(pitchOf(*bike)), 20);
  EXPECT_LT(worst, 60);
  EXPECT_TRUE(bike->_is_front_wheel_on_ground && bike->_is_rear_wheel_on_ground);
}

}  // namespace
}  // namespace rr::test
