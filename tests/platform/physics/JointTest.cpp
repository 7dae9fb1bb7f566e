#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "support/PhysicsFixture.h"

namespace rr::test {
namespace {

class JointTest : public PhysicsFixture {
 protected:
  static constexpr Vector3 kPivot{0, 5, 0};

  // A small ball on a massless rod of `length`, hinged about z at kPivot to
  // the world, released `degrees` from the bottom.
  HingeJoint& pendulum(float length, float degrees, float radius = 0.05f) {
    const float a = degrees * kDeg2Rad;
    const Vector3 bob = kPivot + Vector3{length * std::sin(a), -length * std::cos(a), 0};
    GameObject& o = sphere(bob, radius, 1, "Bob");
    o.getComponent<Rigidbody>()->setAngularDrag(0);
    auto& hinge = o.addComponent<HingeJoint>();
    hinge.setAxis(Vector3::forward());
    hinge.setAnchor(kPivot - bob);
    return hinge;
  }
  Rigidbody& bob() { return *world().find("Bob")->getComponent<Rigidbody>(); }
};

TEST_F(JointTest, HingePendulumSwingsWithThePeriodOfTheory) {
  const float length = 1.5f, radius = 0.05f, amplitude = 8;
  pendulum(length, amplitude, radius);
  // Physical pendulum: T = 2π √(I / (m g L)), I = 2/5 m r² + m L², with the
  // first amplitude correction (1 + θ²/16).
  const float inertia = 0.4f * radius * radius + length * length;
  const float theta = amplitude * kDeg2Rad;
  const float expected =
      2 * kPi * std::sqrt(inertia / (9.81f * length)) * (1 + theta * theta / 16);
  std::vector<double> crossings;  // times the bob passes under the pivot going +x
  float lastX = bob().position().x;
  while (engine().time().time() < 4 * expected) {
    physicsSteps(1);
    const float x = bob().position().x;
    if (lastX < 0 && x >= 0) crossings.push_back(engine().time().time());
    lastX = x;
  }
  ASSERT_GE(crossings.size(), 3u);
  const double period = (crossings.back() - crossings.front()) / (crossings.size() - 1);
  EXPECT_NEAR(period, expected, 0.03 * expected);
  EXPECT_NEAR(distance(bob().position(), kPivot), length, 0.01f);  // the rod holds
}

TEST_F(JointTest, HingeAngleFollowsTheAxisAndStaysWithinItsLimits) {
  GameObject& door = box({0, 2, 0}, {0.2f, 1, 1}, 1, "Door");
  door.getComponent<Rigidbody>()->setUseGravity(false);
  auto& hinge = door.addComponent<HingeJoint>();
  hinge.setAxis(Vector3::forward());
  hinge.setUseLimits(true);
  hinge.setLimits(-20, 45);
  struct Push {
    float torqueZ;
    float expectedAngle;
  };
  for (const Push p : {Push{30, 45}, Push{-30, -20}}) {
    for (int i = 0; i < 50; ++i) {
      door.getComponent<Rigidbody>()->addTorque({0, 0, p.torqueZ});
      physicsSteps(1);
    }
    EXPECT_NEAR(hinge.angle(), p.expectedAngle, 2) << p.torqueZ;
    // A positive angle about +z turns the door's +x towards +y, as rotations do.
    EXPECT_NEAR(door.transform().eulerAngles().z, wrapAngle360(p.expectedAngle), 2);
  }
}

TEST_F(JointTest, ConfigurableJointDrivesItsBodyTowardsAMovingTarget) {
  GameObject& o = box({0, 3, 0}, Vector3::one(), 1, "Hips");
  o.getComponent<Rigidbody>()->setUseGravity(false);
  auto& joint = o.addComponent<ConfigurableJoint>();
  joint.setLinearMotion(0, JointMotion::kFree);
  joint.setDrive(0, {.positionSpring = 400, .positionDamper = 40});  // critically damped at 1 kg
  joint.setTargetPosition({1, 0, 0});
  simulate(1);
  EXPECT_NEAR(o.transform().position().x, 1, 0.02f);
  EXPECT_NEAR(o.transform().position().y, 3, 1e-3f);  // locked axes stay put
  // A target moving at 0.5 m/s is followed a little behind, then caught up with.
  for (int i = 1; i <= 100; ++i) {
    joint.setTargetPosition({1 - 0.01f * static_cast<float>(i), 0, 0});
    physicsSteps(1);
    ASSERT_NEAR(o.transform().position().x, joint.targetPosition().x, 0.15f) << i;
  }
  simulate(1);
  EXPECT_NEAR(o.transform().position().x, 0, 0.02f);
}

TEST_F(JointTest, SprungSlideCarriesItsLoadAtTheStiffnessAskedFor) {
  // A 3 kg box hung on a vertical slide with ±0.07 m of travel: the sag is
  // m·g/k while the spring is one the step can integrate; a spring far too
  // stiff for the step is held to what it can, without blowing up.
  struct Case {
    float stiffness;
    float sag;  // m, expected
    float tolerance;
  };
  for (const Case& c : {Case{1000, 3 * 9.81f / 1000, 0.002f}, Case{4000, 3 * 9.81f / 4000, 0.001f},
                        Case{1e7f, 0, 0.01f}}) {
    SCOPED_TRACE(c.stiffness);
    GameObject& o = box({0, 3, 0}, Vector3::one() * 0.2f, 3, "Fork");
    auto& joint = o.addComponent<ConfigurableJoint>();
    joint.setAxis(Vector3::up());
    joint.setSecondaryAxis(Vector3::right());
    joint.setLinearMotion(0, JointMotion::kLimited);
    joint.setLinearLimit(0.07f);
    joint.setDrive(0, {.positionSpring = c.stiffness, .positionDamper = c.stiffness * 0.06f});
    simulate(2);
    const Vector3 p = o.transform().position();
    EXPECT_NEAR(3 - p.y, c.sag, c.tolerance);
    EXPECT_NEAR(p.x, 0, 1e-3f);
    world().destroyImmediate(o);
  }
}

TEST_F(JointTest, DestroyingAJointMidSwingReleasesTheBody) {
  Ref<HingeJoint> hinge = pendulum(1, 60);
  simulate(0.3);
  ASSERT_GT(bob().velocity().magnitude(), 1);
  world().destroy(*hinge);
  step(1);
  EXPECT_FALSE(hinge);
  const Vector3 v = bob().velocity();
  const Vector3 p = bob().position();
  simulate(0.5);
  EXPECT_GT(distance(bob().position(), kPivot), 1.3f);
  // Free flight: the horizontal speed no longer changes.
  EXPECT_NEAR(bob().velocity().x, v.x, 0.01f);
  EXPECT_GT(std::fabs(bob().position().x - p.x), 0.1f);
}

TEST_F(JointTest, FixedJointHoldsAndSelfJointIsRefused) {
  GameObject& lamp = box({0, 4, 0}, {0.5f, 0.5f, 0.5f}, 2, "Lamp");
  GameObject& shade = box({0, 3.5f, 0}, {0.5f, 0.5f, 0.5f}, 1, "Shade");
  lamp.addComponent<FixedJoint>();  // to the world
  shade.addComponent<FixedJoint>().setConnectedBody(lamp.getComponent<Rigidbody>());
  simulate(1);
  EXPECT_NEAR(lamp.transform().position().y, 4, 0.01f);
  EXPECT_NEAR(shade.transform().position().y, 3.5f, 0.02f);

  auto& self = lamp.addComponent<HingeJoint>();
  self.setConnectedBody(lamp.getComponent<Rigidbody>());
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors().front(), "HingeJoint on 'Lamp': cannot connect a body to itself");
  EXPECT_EQ(self.connectedBody(), nullptr);
}

TEST_F(JointTest, JointedBodiesCollideOnlyWhenTheJointSaysSo) {
  struct Counter : Behaviour {
    int begins = 0;
    void onContactBegin(const Collision&) override { ++begins; }
  };
  for (bool enable : {false, true}) {
    GameObject& frame = box({0, 2, 0}, {2, 0.5f, 1}, 1, "Frame");
    frame.getComponent<Rigidbody>()->setKinematic(true);
    GameObject& wheel = sphere({0.9f, 1.8f, 0}, 0.4f, 1, "Wheel");
    auto& counter = wheel.addComponent<Counter>();
    auto& hinge = wheel.addComponent<HingeJoint>();
    hinge.setAxis(Vector3::forward());
    hinge.setConnectedBody(frame.getComponent<Rigidbody>());
    hinge.setEnableCollision(enable);
    simulate(0.2);
    EXPECT_EQ(counter.begins > 0, enable) << enable;
    world().destroyImmediate(frame);
    world().destroyImmediate(wheel);
  }
}

}  // namespace
}  // namespace rr::test
