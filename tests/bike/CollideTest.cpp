// The wheel contact tracker: the shared wheel flags and the ground state they
// write on the player's bike, and the reactions to tagged level objects.

#include <vector>

#include "bike/BikeFixture.h"
#include "platform/anim/Animator.h"

namespace rr::test {
namespace {

class CollideTest : public BikeFixture {
 protected:
  CollideTest() {
    floor();
    World::Batch batch(world());
    GameObject& root = world().create("PlayerBike");
    GameObject& b = world().create("Body", &root.transform());
    b.transform().setPosition({0, 5, 0});
    b.addComponent<BoxCollider>();
    auto& body = b.addComponent<Rigidbody>();
    body.setUseGravity(false);
    bike = &root.addComponent<Motorcycle_Controller>();
    bike->body = body;
    GameObject& gm = world().create("GameManager");
    gm.addComponent<GameManager>().playerBike = root;
    step();
  }

  // A falling wheel of the player's bike, 0.3 m in radius, named `name`.
  Rigidbody& wheel(const char* name, Vector3 at) {
    World::Batch batch(world());
    GameObject& o = world().create(name, &bike->transform());
    o.transform().setPosition(at);
    o.addComponent<SphereCollider>().setRadius(0.3f);
    auto& rb = o.addComponent<Rigidbody>();
    rb.setConstraints(RigidbodyConstraints::kFreezePositionZ);
    o.addComponent<collide>();
    return rb;
  }

  // Lifts a wheel clear of the floor and holds it there.
  void lift(Rigidbody& w) {
    w.setPosition(w.position() + Vector3{0, 2, 0});
    w.setUseGravity(false);
    w.setVelocity(Vector3::zero());
  }
  void drop(Rigidbody& w) { w.setUseGravity(true); }

  Motorcycle_Controller* bike = nullptr;
};

TEST_F(CollideTest, GroundStateFollowsTheSharedWheelFlags) {
  Rigidbody& front = wheel("frontWheel", {1, 0.31f, 0});
  Rigidbody& rear = wheel("rearWheel", {-1, 0.31f, 0});
  // Left true by an earlier ride, the flags are cleared as the trackers start,
  // so a bike that starts on its wheels is marked on the ground at once.
  collide::isFrontWheel = collide::isrearWheel = true;
  simulate(0.3);
  EXPECT_TRUE(collide::isFrontWheel && collide::isrearWheel);
  EXPECT_TRUE(bike->onGround);
  EXPECT_FALSE(bike->inAir);

  lift(front);
  simulate(0.1);
  EXPECT_FALSE(collide::isFrontWheel);
  EXPECT_FALSE(bike->inAir) << "one wheel down keeps the bike on the ground";
  lift(rear);
  simulate(0.1);
  EXPECT_FALSE(collide::isrearWheel);
  EXPECT_TRUE(bike->inAir);
  EXPECT_FALSE(bike->onGround);

  // Landing: the first wheel to touch marks the bike on the ground.
  drop(rear);
  simulate(1);
  EXPECT_TRUE(collide::isrearWheel);
  EXPECT_FALSE(collide::isFrontWheel);
  EXPECT_TRUE(bike->onGround);
  EXPECT_FALSE(bike->inAir);

  // Once both are down nothing more is written.
  drop(front);
  simulate(1);
  bike->onGround = false;
  simulate(0.2);
  EXPECT_FALSE(bike->onGround);
}

TEST_F(CollideTest, AWheelNamedForBothEndsSetsAndClearsBothFlags) {
  Rigidbody& w = wheel("frontrearWheel", {0, 0.31f, 0});
  simulate(0.2);
  lift(w);
  simulate(0.1);
  EXPECT_FALSE(collide::isFrontWheel || collide::isrearWheel);
  EXPECT_TRUE(bike->inAir);
  drop(w);
  simulate(1);
  EXPECT_TRUE(collide::isFrontWheel && collide::isrearWheel);
  // Both flags came true at once: the landing is not marked.
  EXPECT_TRUE(bike->inAir);
}

TEST_F(CollideTest, PunchAnimatesItsSiblingsOpensTheWindowAndComesBack) {
  GameObject& rig = world().create("PunchRig");
  Animator* anims[2];
  for (int i = 0; i < 2; ++i) {
    GameObject& a = world().create(i == 0 ? "Glove" : "Arm", &rig.transform());
    anims[i] = &a.addComponent<Animator>();
    anims[i]->setEnabled(false);
  }
  GameObject& punch = world().create("Punch", &rig.transform());
  punch.setTag("punch");
  punch.transform().setPosition({0, 0.5f, 0});
  auto& shape = punch.addComponent<BoxCollider>();
  shape.setSize({1, 1, 1});
  Rigidbody& w = wheel("rearWheel", {0, 1.5f, 0});
  simulate(0.6);
  w.setPosition({5, 0.31f, 0});  // out of the punch's way before it comes back
  EXPECT_TRUE(anims[0]->enabled());
  EXPECT_TRUE(anims[1]->enabled());
  EXPECT_FALSE(shape.enabled());
  EXPECT_TRUE(bike->isInvoking("stablePointDis"));
  simulate(1.5);
  EXPECT_TRUE(anims[0]->enabled());
  EXPECT_FALSE(anims[1]->enabled());
  EXPECT_TRUE(shape.enabled());
}

TEST_F(CollideTest, JumpingBallThrowsTheWheelsOwnBike) {
  GameObject& ball = sphere({0, 0.5f, 0}, 0.5f, 0, "Ball");
  ball.setTag("jumpingBall");
  Rigidbody& rear = wheel("rearWheel", {0, 1.4f, 0});
  rear.setAngularVelocity({0, 0, -20});
  bike->body->setVelocity({3, 0, 0});
  for (int i = 0; i < 60 && bike->body->velocity().y <= 0; ++i) physicsSteps(1);
  // Velocity zeroed, then an impulse of (50, 150, 0) on the 2 kg frame.
  EXPECT_NEAR(bike->body->velocity().x, 25, 0.3f);
  EXPECT_NEAR(bike->body->velocity().y, 75, 0.3f);
}

TEST_F(CollideTest, RearWheelBreaksBreakablesAndTheFrontDoesNot) {
  for (const char* name : {"frontWheel", "rearWheel"}) {
    SCOPED_TRACE(name);
    GameObject& crate = box({0, 0.5f, 0}, {1, 1, 1}, 0, "Crate");
    crate.setTag("Breakable");
    Ref<GameObject> crateRef = crate;
    Rigidbody& w = wheel(name, {0, 1.31f, 0});
    simulate(0.3);
    lift(w);
    simulate(0.1);
    const bool rear = name[0] == 'r';
    EXPECT_EQ(crate.getComponent<Rigidbody>() != nullptr, rear);
    if (rear) {
      EXPECT_FLOAT_EQ(crate.getComponent<Rigidbody>()->mass(), 1000);
    }
    simulate(2.1);
    EXPECT_EQ(static_cast<bool>(crateRef), !rear);
    if (crateRef) world().destroyImmediate(*crateRef);
    world().destroyImmediate(w.gameObject());
  }
}

TEST_F(CollideTest, RearWheelLeavingTheHelicopterVolumeHandsTheBikeOver) {
  GameObject& heli = world().create("Helicopter");
  auto& rotor = heli.addComponent<Animator>();
  rotor.setEnabled(false);
  GameObject& hook = world().create("Hook", &heli.transform());
  GameObject& zone = volume({0, 2.5f, 0}, {2, 2, 2}, "TakeAway");
  zone.transform().setParent(&hook.transform());
  zone.setTag("heliTakeAway");
  wheel("rearWheel", {0, 2.5f, 0});
  simulate(1);  // falls out of the volume onto the floor
  EXPECT_FALSE(zone.getComponent<BoxCollider>()->isTrigger());
  EXPECT_TRUE(rotor.enabled());
  EXPECT_TRUE(bike->isInvoking("Fffff"));
}

}  // namespace
}  // namespace rr::test
