/*
 * Drives rigid bodies through whole physics steps and compares the resulting poses and velocities
 * with values worked out by hand. A test builds a small scene with the fixture's box and floor,
 * changes a body by code, steps the world and then reads the body back. The expected numbers
 * assume a step of 0.02 s, so fifty steps make one second. Pose changes go both ways between a
 * body and its object's transform, and several tests compare the two after each step. Tests that
 * loop over cases share one world, so each case destroys its objects before the next one starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "support/PhysicsFixture.h"

namespace rr::test {
namespace {

class RigidbodyTest : public PhysicsFixture {
 protected:
  // A 1 m cube of `mass` kg floating without gravity.
  Rigidbody& floatingBox(float mass = 2, Vector3 size = Vector3::one()) {
    auto& rb = *box({0, 5, 0}, size, mass).getComponent<Rigidbody>();
    // With gravity and angular drag off, the velocity changes only by what a test does, so one
    // step can be checked against a plain formula. The linear drag keeps its default, which the
    // expected values take as zero.
    rb.setUseGravity(false);
    rb.setAngularDrag(0);
    return rb;
  }
};

TEST_F(RigidbodyTest, BoxComesToRestOnAFloor) {
  floor();
  GameObject& b = box({0, 2, 0});
  simulate(2);
  // The centre of a 1 m cube resting on a floor at y = 0 is at 0.5. The fall of 1.5 m takes about
  // 0.55 s, which leaves the rest of the two seconds for settling.
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
  EXPECT_LT(b.getComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
}

TEST_F(RigidbodyTest, RestatingTheRotationLockEveryStepLeavesTheBodyAlone) {
  // The bike's controls restate the wheels' lock on every step; only a
  // change may rebuild the body (which would wake it and drop its contacts).
  floor();
  GameObject& b = box({0, 0.5f, 0});
  Rigidbody& rb = *b.getComponent<Rigidbody>();
  simulate(1);
  // Sleep is forced after settling, so any later waking must come from the loop below.
  rb.sleep();
  for (int i = 0; i < 20; ++i) {
    rb.setFreezeRotation(false);
    physicsSteps(1);
  }
  EXPECT_TRUE(rb.isSleeping());
  const Quaternion before = b.transform().rotation();
  rb.setFreezeRotation(true);  // a change still takes effect
  // An impulse this large would visibly turn an unlocked cube within five steps, so an unchanged
  // rotation shows that the new lock reached the body.
  rb.addTorque({0, 0, 50}, ForceMode::kImpulse);
  physicsSteps(5);
  EXPECT_LT(angle(before, b.transform().rotation()), 0.01f);
}

struct ModeCase {
  ForceMode mode;
  float linearDeltaV;   // for 10 N along x on 2 kg over one 0.02 s step
  float angularDeltaW;  // for 1 N·m about z on a 2 kg unit cube (I = 1/3)
};

TEST_F(RigidbodyTest, EachForceModeChangesVelocityByItsFormula) {
  // I = 2 × (1 + 1) / 12 = 1/3, so dividing by it is multiplying by 3. kForce uses both time and
  // mass: 10 × 0.02 / 2 = 0.1 m/s and 1 × 0.02 × 3 = 0.06 rad/s. kAcceleration leaves out the mass
  // (0.2 and 0.02), kImpulse the time (5 and 3), and kVelocityChange both (10 and 1).
  const ModeCase cases[] = {
      {ForceMode::kForce, 10 * 0.02f / 2, 1 * 0.02f * 3},
      {ForceMode::kAcceleration, 10 * 0.02f, 1 * 0.02f},
      {ForceMode::kImpulse, 10.f / 2, 1 * 3.f},
      {ForceMode::kVelocityChange, 10, 1},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody& rb = floatingBox();
    rb.addForce({10, 0, 0}, c.mode);
    rb.addTorque({0, 0, 1}, c.mode);
    physicsSteps(1);
    EXPECT_NEAR(rb.velocity().x, c.linearDeltaV, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().z, c.angularDeltaW, 1e-4f);
    EXPECT_NEAR(rb.velocity().y, 0, 1e-6f);
    // The next case puts its box at the same place, (0, 5, 0). A leftover body would overlap it,
    // and the contact would disturb the measured velocities.
    world().destroyImmediate(rb.gameObject());
  }
}

TEST_F(RigidbodyTest, ForcesAddedInPhysicsStepHooksActInThatStep) {
  struct Thruster : Behaviour {
    Rigidbody* body = nullptr;
    void onPhysicsStep() override { body->addForce({4, 0, 0}); }
  };
  Rigidbody& rb = floatingBox(2);
  // The pointer must be set before the first step, because the hook dereferences it without a
  // check.
  rb.gameObject().addComponent<Thruster>().body = &rb;
  physicsSteps(50);  // one second
  // 4 N on 2 kg is 2 m/s², which gives 2 m/s after one second. If each force acted one step late,
  // only 49 would count and the result would be 1.96, well outside the tolerance.
  EXPECT_NEAR(rb.velocity().x, 2.f, 1e-3f);
}

TEST_F(RigidbodyTest, FrozenAxesStayFrozenUnderForceAndTorque) {
  Rigidbody& rb = floatingBox(2);
  // This leaves movement along y and z and turning about z free, so the loop's force and torque
  // each have both blocked and free parts.
  rb.setConstraints(RigidbodyConstraints::kFreezePositionX | RigidbodyConstraints::kFreezeRotationX |
                    RigidbodyConstraints::kFreezeRotationY);
  const Vector3 start = rb.transform().position();
  for (int i = 0; i < 20; ++i) {
    rb.addForce({5, 5, 5});
    rb.addTorque({3, 3, 0.5f});
    physicsSteps(1);
  }
  // This step carries only an impulse along the frozen x axis and no torque. The spin expected
  // below therefore counts the loop's 20 steps: 0.5 × 0.02 × 20 × 3 = 0.6 rad/s.
  rb.addForce({5, 0, 0}, ForceMode::kImpulse);
  physicsSteps(1);
  EXPECT_FLOAT_EQ(rb.transform().position().x, start.x);
  // The free z axis must still respond: 5 N on 2 kg adds 0.05 m/s per step, which comes to roughly
  // 0.23 m by now.
  EXPECT_GT(rb.transform().position().z, start.z + 0.1f);
  const Vector3 w = rb.angularVelocity();
  // The comparison is exact on purpose: a locked axis gets no angular velocity at all, not merely
  // a small one.
  EXPECT_EQ(w.x, 0);
  EXPECT_EQ(w.y, 0);
  // Turning only about z: the body's z axis still points along world z.
  EXPECT_NEAR(dot(rb.transform().forward(), Vector3::forward()), 1, 1e-5f);
  // 21 steps of 0.5 N·m on I_zz = 2 × (1 + 1) / 12.
  EXPECT_NEAR(w.z, 0.5f * 0.02f * 20 / (1.f / 3.f), 1e-3f);
}

TEST_F(RigidbodyTest, TorqueAboutZOnALongBoxUsesItsInertiaAboutZ) {
  Rigidbody& rb = floatingBox(3, {2, 1, 1});  // I_zz = 3 × (4 + 1) / 12 = 1.25
  // With x and y locked, the torque parts 7 and -4 must have no effect, and none of them may leak
  // into the turn about z.
  rb.setConstraints(RigidbodyConstraints::kFreezeRotationX | RigidbodyConstraints::kFreezeRotationY);
  rb.addTorque({7, -4, 2.5f});
  physicsSteps(1);
  // 2.5 × 0.02 / 1.25 = 0.04 rad/s. Using the inertia about the long x axis by mistake, 3 × (1 +
  // 1) / 12 = 0.5, would give 0.1 instead.
  EXPECT_NEAR(rb.angularVelocity().z, 2.5f * 0.02f / 1.25f, 1e-5f);
  EXPECT_NEAR(rb.inertiaTensor().z, 1.25f, 1e-4f);
}

TEST_F(RigidbodyTest, AngularSpeedIsClampedToTheBodysLimitAfterEveryStep) {
  struct LimitCase {
    float limit;  // < 0: leave the default
    float expected;
  };
  // Every case asks for 120 rad/s. The default limit cuts that to 7 and a limit of 50 cuts it to
  // 50, while a limit of 200 lies above the request and leaves it at 120.
  for (const LimitCase c : {LimitCase{-1, 7}, LimitCase{50, 50}, LimitCase{200, 120}}) {
    Rigidbody& rb = floatingBox();
    if (c.limit >= 0) rb.setMaxAngularVelocity(c.limit);
    rb.addTorque({0, 0, 120}, ForceMode::kVelocityChange);
    physicsSteps(1);
    EXPECT_NEAR(rb.angularVelocity().magnitude(), c.expected, 1e-3f) << c.limit;
    world().destroyImmediate(rb.gameObject());
  }
}

TEST_F(RigidbodyTest, DragScalesVelocityEachStep) {
  Rigidbody& rb = floatingBox();
  rb.setDrag(2);
  rb.setAngularDrag(5);
  rb.setVelocity({10, 0, 0});
  rb.setAngularVelocity({0, 0, 4});
  physicsSteps(1);
  // Drag is a linear factor per step, 1 - drag × 0.02, so 10 becomes 9.6 and the spin of 4 becomes
  // 3.6. An exponential decay would give about 9.608, which the tolerance rejects.
  EXPECT_NEAR(rb.velocity().x, 10 * (1 - 2 * 0.02f), 1e-4f);
  EXPECT_NEAR(rb.angularVelocity().z, 4 * (1 - 5 * 0.02f), 1e-4f);
  rb.setDrag(100);  // 1 − 100 × 0.02 < 0: stops dead, never reverses
  physicsSteps(1);
  EXPECT_EQ(rb.velocity().x, 0);
}

TEST_F(RigidbodyTest, KinematicMidFallHoldsStillAndResumesFromRest) {
  floor();
  GameObject& b = box({0, 6, 0});
  auto& rb = *b.getComponent<Rigidbody>();
  simulate(0.5);
  // Makes sure there is real speed to lose, about -4.9 m/s after half a second; otherwise the
  // check for a start from rest would prove nothing.
  ASSERT_LT(rb.velocity().y, -3);
  rb.setKinematic(true);
  const float heldAt = b.transform().position().y;
  simulate(0.5);
  EXPECT_FLOAT_EQ(b.transform().position().y, heldAt);
  rb.setKinematic(false);
  physicsSteps(1);
  // One step of gravity from rest gives -0.196 m/s. Had the old speed been kept, this would read
  // about -5.
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.02f, 1e-3f);  // no speed left from before
  simulate(3);
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);  // landed, not through the floor
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies) {
  floor();
  GameObject& pusher = box({-2, 0.5f, 0}, Vector3::one(), 1, "Pusher");
  pusher.getComponent<Rigidbody>()->setKinematic(true);
  GameObject& pushed = box({0, 0.5f, 0}, Vector3::one(), 1, "Pushed");
  for (int i = 0; i < 100; ++i) {
    // 0.04 m per step is 2 m/s, and a hundred steps carry the pusher 4 m, from x = -2 to 2.
    pusher.transform().translate({0.04f, 0, 0});
    physicsSteps(1);
  }
  EXPECT_NEAR(pusher.transform().position().x, 2, 1e-4f);
  // The pusher's front face ends at x = 2.5, so a cube pushed ahead of it has its centre near 3.
  // The bound of 2.7 leaves room for some overlap at the contact.
  EXPECT_GT(pushed.transform().position().x, 2.7f);
}

TEST_F(RigidbodyTest, ChildBodyIsCarriedByAParentMovedByCode) {
  GameObject& carrier = world().create("Carrier");
  GameObject& rider = box({1, 3, 0}, Vector3::one(), 1, "Rider");
  rider.getComponent<Rigidbody>()->setKinematic(true);
  // The parent is set with the world pose kept, so the rider stays at (1, 3, 0). The carrier then
  // moves 30 × 0.1 = 3 m, which puts the body at x = 4.
  rider.transform().setParent(&carrier.transform());
  for (int i = 0; i < 30; ++i) {
    carrier.transform().translate({0.1f, 0, 0});
    physicsSteps(1);
  }
  EXPECT_NEAR(rider.getComponent<Rigidbody>()->position().x, 4, 1e-4f);
  // Reparenting without keeping the world pose moves the body too: local (1, 3, 0).
  GameObject& other = world().create("Elsewhere");
  other.transform().setPosition({0, 10, 0});
  rider.transform().setParent(&other.transform(), false);
  physicsSteps(1);
  EXPECT_NEAR(rider.getComponent<Rigidbody>()->position().y, 13, 1e-4f);
  // A ray straight down at x = 1 checks that the collision shape moved along too, not only the
  // pose the body reports.
  const auto hit = physics().raycast({1, 20, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->transform, &rider.transform());
}

TEST_F(RigidbodyTest, DynamicBodyMovedByCodeIsTeleported) {
  GameObject& b = box({0, 5, 0});
  physicsSteps(5);
  b.transform().setPosition({3, 8, 0});
  physicsSteps(1);
  EXPECT_NEAR(b.transform().position().x, 3, 1e-4f);
  // The fall goes on during the step after the move. Even with the speed of the five steps before
  // it, about 1 m/s, that is only some 0.024 m, which the tolerance covers.
  EXPECT_NEAR(b.transform().position().y, 8, 0.05f);
}

TEST_F(RigidbodyTest, BodyAddedAtRunTimeTakesOverItsColliders) {
  floor();
  GameObject& stone = box({0, 3, 0}, Vector3::one(), 0, "Stone");  // scenery at first
  GameObject& lump = world().create("Lump", &stone.transform());
  lump.transform().setPosition({2, 3, 0});
  lump.addComponent<BoxCollider>();
  physicsSteps(5);
  EXPECT_FLOAT_EQ(stone.transform().position().y, 3);

  auto& rb = stone.addComponent<Rigidbody>();
  rb.setMass(1000);
  EXPECT_NEAR(rb.centerOfMass().x, 1, 1e-4f);  // two equal cubes: halfway
  // The collider sits on a child object, so adding a body to the parent must also claim the
  // colliders below it.
  EXPECT_EQ(lump.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
  rb.addForce(Vector3::up() * -10000, ForceMode::kImpulse);
  // Read before any step: the impulse changes the velocity at once, -10000 / 1000 = -10 m/s, and
  // gravity has not acted yet.
  EXPECT_NEAR(rb.velocity().y, -10, 1e-4f);
  simulate(2);
  EXPECT_NEAR(stone.transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(lump.transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, MassIsSharedByVolumeForTheCentreOfMass) {
  GameObject& o = world().create("Dumbbell");
  o.transform().setPosition({0, 5, 0});
  // One cube is offset by its collider's centre and the other by its child transform, so both
  // kinds of offset must enter the sum. With volumes 1 and 2 at x = -1 and 1 the centre is 1/3;
  // counting the colliders equally would give 0.
  auto& small = o.addComponent<BoxCollider>();
  small.setCenter({-1, 0, 0});
  GameObject& big = world().create("Big", &o.transform());
  big.transform().setLocalPosition({1, 0, 0});
  big.addComponent<BoxCollider>().setSize({2, 1, 1});  // twice the volume
  auto& rb = o.addComponent<Rigidbody>();
  EXPECT_NEAR(rb.centerOfMass().x, (-1 + 2 * 1) / 3.f, 1e-4f);
  EXPECT_NEAR(rb.worldCenterOfMass().y, 5, 1e-4f);
}

TEST_F(RigidbodyTest, BadInputIsLoggedWithTheObjectAndIgnored) {
  Rigidbody& rb = floatingBox();
  const float nan = std::nanf("");
  const float inf = INFINITY;
  rb.setMass(0);
  rb.setMass(-3);
  rb.addForce({nan, 0, 0});
  rb.addTorque({0, inf, 0}, ForceMode::kImpulse);
  rb.setPosition({inf, 0, 0});
  rb.setVelocity({0, nan, 0});
  rb.addForceAtPosition({1, 0, 0}, {nan, 0, 0});
  // Seven bad calls were made above and each must log exactly one line. The count is asserted
  // because the last check compares against it.
  ASSERT_EQ(errors().size(), 7u);
  for (const auto& e : errors()) EXPECT_EQ(e.rfind("Rigidbody on 'Box': ", 0), 0u) << e;
  EXPECT_EQ(rb.mass(), 2);

  // This bad pose comes in through the transform rather than a call on the body, so it is met only
  // when the world steps. A finite pose set afterwards must bring the body back to finite values.
  rb.transform().setPosition({nan, 1, 1});  // moved by code to nowhere
  physicsSteps(2);
  rb.transform().setPosition({0, 1, 0});
  physicsSteps(2);
  const Vector3 p = rb.transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_TRUE(std::isfinite(rb.velocity().magnitude()));
  EXPECT_GT(errors().size(), 7u);
}

// Bodies nested in bodies: after every step each moving one's object stands
// where its body is, whichever link is held by code, also after the chain is
// rearranged between steps.
TEST_F(RigidbodyTest, NestedBodiesEachTakeTheirOwnPoseAfterEveryStep) {
  struct Case {
    const char* name;
    int kinematic;  // index of the held link; -1: all move
  };
  const Case cases[] = {{"all moving", -1}, {"top held", 0}, {"middle held", 1}};
  for (const Case& c : cases) {
    std::vector<Rigidbody*> links;
    Transform* parent = nullptr;
    for (int i = 0; i < 3; ++i) {
      const float f = static_cast<float>(i);
      // The links start at (0, 5), (2, 6) and (4, 7), far enough apart for the unit cubes not to
      // touch at first.
      GameObject& o = box({2.f * f, 5 + f, 0}, Vector3::one(), 1, "Link");
      o.transform().setParent(parent);
      Rigidbody& rb = *o.getComponent<Rigidbody>();
      rb.setUseGravity(false);
      rb.setAngularDrag(0);
      rb.setKinematic(i == c.kinematic);
      if (i != c.kinematic) {
        rb.setAngularVelocity({0.5f + f, 1.3f * f, -0.7f});
        rb.setVelocity({0.2f * f, 0, 0.1f});
      }
      links.push_back(&rb);
      parent = &o.transform();
    }
    for (int s = 0; s < 40; ++s) {
      // Halfway through, the last link moves from under the middle one to directly under the top
      // one, so an order of updates worked out for the old chain no longer fits.
      if (s == 20) links[2]->transform().setParent(&links[0]->transform());
      physicsSteps(1);
      for (size_t i = 0; i < links.size(); ++i) {
        if (static_cast<int>(i) == c.kinematic) continue;  // follows its object at the next step
        const Transform& t = links[i]->transform();
        // Moving a parent's transform carries its children along. A child placed before its
        // parent, or from the parent's old pose, would end up away from its own body here.
        EXPECT_TRUE(approxEqual(t.position(), links[i]->position(), 1e-3f))
            << c.name << ", link " << i << ", step " << s;
        EXPECT_TRUE(approxEqual(t.rotation(), links[i]->rotation(), 1e-3f))
            << c.name << ", link " << i << ", step " << s;
      }
    }
    world().destroyImmediate(links[0]->gameObject());  // the whole chain
  }
}

// Bodies under objects that code turns now and then, siblings of different
// parents side by side in creation order: each body's object takes its pose.
TEST_F(RigidbodyTest, BodiesUnderTurnedObjectsTakeTheirOwnPoseAfterEveryStep) {
  struct Case {
    const char* name;
    int turnEvery[2];  // steps between turns of each parent; 0: never
  };
  const Case cases[] = {{"first turns", {3, 0}}, {"second turns", {0, 2}}, {"both turn", {2, 3}}};
  for (const Case& c : cases) {
    GameObject* parents[2];
    for (int p = 0; p < 2; ++p) {
      parents[p] = &world().create("Holder");
      parents[p]->transform().setPosition({0, 4.f * static_cast<float>(p), 0});
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 4; ++i) {
      const float f = static_cast<float>(i);
      GameObject& o = box({2.f * f, 2, 0}, Vector3::one(), 1, "Held");
      // Even boxes go under the first holder and odd ones under the second, so neighbours in
      // creation order have different parents, and a parent pose remembered from the previous body
      // would be wrong.
      o.transform().setParent(&parents[i % 2]->transform());
      Rigidbody& rb = *o.getComponent<Rigidbody>();
      rb.setUseGravity(false);
      rb.setAngularDrag(0);
      rb.setAngularVelocity({0.3f * f, 0.8f, -0.5f});
      bodies.push_back(&rb);
    }
    for (int s = 1; s <= 30; ++s) {
      // Counting from 1 puts the first turn after some plain steps. With {2, 3} the first holder
      // turns at steps 2, 4, 6 and the second at 3, 6, 9, so the run has steps with no turn, with
      // one and with both.
      for (int p = 0; p < 2; ++p)
        if (c.turnEvery[p] && s % c.turnEvery[p] == 0)
          parents[p]->transform().rotate({0, 0, 1}, 7.f, Space::kWorld);
      physicsSteps(1);
      for (size_t i = 0; i < bodies.size(); ++i) {
        const Transform& t = bodies[i]->transform();
        EXPECT_TRUE(approxEqual(t.position(), bodies[i]->position(), 1e-3f))
            << c.name << ", body " << i << ", step " << s;
        EXPECT_TRUE(approxEqual(t.rotation(), bodies[i]->rotation(), 1e-3f))
            << c.name << ", body " << i << ", step " << s;
      }
    }
    for (GameObject* p : parents) world().destroyImmediate(*p);
  }
}

}  // namespace
}  // namespace rr::test
