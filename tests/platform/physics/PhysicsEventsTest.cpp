#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "support/PhysicsFixture.h"

namespace rr::test {
namespace {

// Records every trigger and contact event as "<kind> <other object>".
struct EventLog : Behaviour {
  std::vector<std::string> events;
  std::vector<Collision> begins;
  std::vector<Collision> stays;
  void onTriggerEnter(Collider& o) override { events.push_back("enter " + o.gameObject().name()); }
  void onTriggerStay(Collider& o) override { events.push_back("stay " + o.gameObject().name()); }
  void onTriggerExit(Collider& o) override { events.push_back("exit " + o.gameObject().name()); }
  void onContactBegin(const Collision& c) override {
    events.push_back("begin " + c.gameObject->name());
    begins.push_back(c);
  }
  void onContactStay(const Collision& c) override {
    events.push_back("contact " + c.gameObject->name());
    stays.push_back(c);
  }
  void onContactEnd(const Collision& c) override { events.push_back("end " + c.gameObject->name()); }

  int count(const std::string& e) const {
    return static_cast<int>(std::count(events.begin(), events.end(), e));
  }
  // The events with the stays squeezed out: "enter A, exit A".
  std::vector<std::string> changes() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.rfind("stay", 0) != 0 && e.rfind("contact", 0) != 0) out.push_back(e);
    return out;
  }
};

using Changes = std::vector<std::string>;

class PhysicsEventsTest : public PhysicsFixture {
 protected:
  // A ball flying along +x without gravity, through x = 0.
  GameObject& flyer(const std::string& name = "Ball") {
    GameObject& b = sphere({-3, 1, 0}, 0.25f, 1, name);
    auto& rb = *b.getComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({6, 0, 0});
    return b;
  }
};

TEST_F(PhysicsEventsTest, BodyPassingThroughAVolumeEntersStaysAndExitsOnce) {
  GameObject& zone = volume({0, 1, 0}, {1, 2, 2}, "Zone");
  auto& zoneLog = zone.addComponent<EventLog>();
  GameObject& ball = flyer();
  auto& ballLog = ball.addComponent<EventLog>();
  simulate(1.5);
  EXPECT_EQ(zoneLog.changes(), (Changes{"enter Ball", "exit Ball"}));
  EXPECT_EQ(ballLog.changes(), (Changes{"enter Zone", "exit Zone"}));
  // 1.5 m of overlap at 6 m/s: about 12 steps, the first being the enter.
  EXPECT_NEAR(zoneLog.count("stay Ball"), 11, 2);
  EXPECT_EQ(zoneLog.events.front(), "enter Ball");
  EXPECT_TRUE(ballLog.begins.empty());
}

TEST_F(PhysicsEventsTest, BodysOwnTriggerPassingAStaticVolumeReportsToBothObjects) {
  GameObject& zone = volume({0, 1, 0}, {1, 2, 2}, "Zone");
  auto& zoneLog = zone.addComponent<EventLog>();
  GameObject& rider = flyer("Rider");
  auto& riderLog = rider.addComponent<EventLog>();
  GameObject& sense = world().create("Sense", &rider.transform());
  sense.transform().setLocalPosition({0, 0, 0});
  auto& trigger = sense.addComponent<SphereCollider>();
  trigger.setRadius(0.4f);
  trigger.setTrigger(true);
  auto& senseLog = sense.addComponent<EventLog>();
  simulate(1.5);
  EXPECT_EQ(trigger.attachedRigidbody(), rider.getComponent<Rigidbody>());
  EXPECT_EQ(senseLog.changes(), (Changes{"enter Zone", "exit Zone"}));
  // The zone sees both the trigger and the body's solid ball; the body's
  // object hears about both of its colliders, and never about itself.
  EXPECT_EQ(zoneLog.count("enter Sense"), 1);
  EXPECT_EQ(zoneLog.count("enter Rider"), 1);
  EXPECT_EQ(riderLog.count("enter Zone"), 2);
  EXPECT_EQ(riderLog.count("exit Zone"), 2);
  EXPECT_EQ(senseLog.count("enter Rider"), 0);
}

TEST_F(PhysicsEventsTest, ContactBeginsOnLandingStaysAndEndsOnLeaving) {
  GameObject& ground = floor();
  auto& groundLog = ground.addComponent<EventLog>();
  GameObject& b = box({0, 1.5f, 0});
  auto& boxLog = b.addComponent<EventLog>();
  simulate(1);
  EXPECT_EQ(boxLog.changes(), (Changes{"begin Floor"}));
  EXPECT_GT(boxLog.count("contact Floor"), 10);
  ASSERT_EQ(boxLog.begins.size(), 1u);
  const Collision& landing = boxLog.begins.front();
  EXPECT_EQ(landing.collider, ground.getComponent<BoxCollider>());
  EXPECT_EQ(landing.rigidbody, nullptr);
  EXPECT_GT(landing.relativeVelocity.y, 3);  // the floor comes up at the falling box
  ASSERT_FALSE(landing.contacts.empty());
  EXPECT_NEAR(landing.contacts.front().normal.y, 1, 1e-3f);  // from the floor towards the box
  ASSERT_EQ(groundLog.begins.size(), 1u);
  EXPECT_NEAR(groundLog.begins.front().contacts.front().normal.y, -1, 1e-3f);

  b.getComponent<Rigidbody>()->setVelocity({0, 8, 0});
  simulate(0.3);
  EXPECT_EQ(boxLog.changes(), (Changes{"begin Floor", "end Floor"}));
  EXPECT_EQ(groundLog.changes(), (Changes{"begin Box", "end Box"}));
}

TEST_F(PhysicsEventsTest, LayerTableSwitchedAtRunTimeActsOnTouchingPairs) {
  floor();
  GameObject& b = box({0, 0.5f, 0});
  b.setLayer(layer::kMotorcycle);
  auto& log = b.addComponent<EventLog>();
  simulate(0.5);
  physics().ignoreLayerCollision(layer::kMotorcycle, layer::kDefault);
  EXPECT_TRUE(physics().getIgnoreLayerCollision(layer::kDefault, layer::kMotorcycle));
  simulate(0.5);
  EXPECT_LT(b.transform().position().y, -0.3f);
  EXPECT_EQ(log.changes(), (Changes{"begin Floor", "end Floor"}));

  // Two bodies overlapping while their layers ignore each other start pushing
  // apart on the next step once the table allows it.
  physics().ignoreLayerCollision(layer::kMotorcycle, layer::kRagdoll);
  GameObject& p = box({5, 5, 0}, Vector3::one(), 1, "P");
  GameObject& q = box({5.2f, 5, 0}, Vector3::one(), 1, "Q");
  p.setLayer(layer::kMotorcycle);
  q.setLayer(layer::kRagdoll);
  for (auto* o : {&p, &q}) o->getComponent<Rigidbody>()->setUseGravity(false);
  physicsSteps(5);
  EXPECT_NEAR(q.transform().position().x - p.transform().position().x, 0.2f, 1e-4f);
  physics().ignoreLayerCollision(layer::kMotorcycle, layer::kRagdoll, false);
  physicsSteps(20);
  EXPECT_GT(q.transform().position().x - p.transform().position().x, 0.9f);
}

// An object's layer, changed at run time, decides what its collider touches
// from the next step on, wherever the collider sits.
struct LayerMove {
  const char* name;
  bool partOnAChild;  // the box's collider sits on a child of its body's object
  bool floorMoves;    // the floor's object changes layer instead of the box's
};

class LayerMoveTest : public PhysicsEventsTest, public ::testing::WithParamInterface<LayerMove> {};

TEST_P(LayerMoveTest, TheColliderTouchesWhatItsNewLayerAllows) {
  const LayerMove& c = GetParam();
  physics().ignoreLayerCollision(layer::kMotorcycle, layer::kDefault);
  GameObject& ground = floor();
  GameObject* box = nullptr;
  GameObject* collider = nullptr;
  if (c.partOnAChild) {
    box = &world().create("Holder");
    box->transform().setPosition({0, 0.5f, 0});
    collider = &world().create("Part", &box->transform());
    collider->addComponent<BoxCollider>().setSize(Vector3::one());
    box->addComponent<Rigidbody>();
  } else {
    box = collider = &this->box({0, 0.5f, 0});
  }
  GameObject& moved = c.floorMoves ? ground : *collider;
  simulate(0.3);
  ASSERT_NEAR(box->transform().position().y, 0.5f, 0.02f);
  moved.setLayer(layer::kMotorcycle);
  simulate(0.5);
  EXPECT_LT(box->transform().position().y, -0.3f);  // fell through
  moved.setLayer(layer::kDefault);
  box->transform().setPosition({0, 1, 0});
  box->getComponent<Rigidbody>()->setVelocity(Vector3::zero());
  simulate(1);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);  // stands on the floor again
}

INSTANTIATE_TEST_SUITE_P(Objects, LayerMoveTest,
                         ::testing::Values(LayerMove{"TheBodysOwnObject", false, false},
                                           LayerMove{"TheBodysOnlyPartOnAChild", true, false},
                                           LayerMove{"TheFloor", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A second part joining a body is judged on its own layer, not the first's.
TEST_F(PhysicsEventsTest, APartJoiningABodyTouchesByItsOwnLayer) {
  physics().ignoreLayerCollision(layer::kMotorcycle, layer::kDefault);
  floor();
  GameObject& holder = world().create("Holder");
  holder.transform().setPosition({0, 0.5f, 0});
  world().create("Foot", &holder.transform()).addComponent<BoxCollider>().setSize(Vector3::one());
  holder.addComponent<Rigidbody>();
  simulate(0.3);
  ASSERT_NEAR(holder.transform().position().y, 0.5f, 0.02f);
  // Sunk into the floor, but on a layer the floor ignores: nothing pushes up.
  GameObject& keel = world().create("Keel", &holder.transform());
  keel.setLayer(layer::kMotorcycle);
  keel.transform().setLocalPosition({0, -0.6f, 0});
  keel.addComponent<BoxCollider>().setSize({0.8f, 0.4f, 0.8f});
  simulate(0.5);
  EXPECT_NEAR(holder.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsEventsTest, PerPairIgnoreIsCounted) {
  GameObject& ground = floor();
  GameObject& b = box({0, 0.5f, 0});
  auto& g = *ground.getComponent<BoxCollider>();
  auto& c = *b.getComponent<BoxCollider>();
  physics().ignoreCollision(g, c);
  physics().ignoreCollision(c, g);
  physics().ignoreCollision(g, c, false);
  EXPECT_TRUE(physics().isIgnoringCollision(g, c));
  simulate(0.5);
  EXPECT_LT(b.transform().position().y, -0.3f);  // still ignored: fell through
  physics().ignoreCollision(g, c, false);
  EXPECT_FALSE(physics().isIgnoringCollision(g, c));
  b.transform().setPosition({0, 1, 0});
  simulate(1);
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
  // Other pairs never were affected.
  GameObject& other = box({3, 1, 0}, Vector3::one(), 1, "Other");
  simulate(1);
  EXPECT_NEAR(other.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsEventsTest, DisablingAColliderTakesItOutOfContactsAtOnce) {
  GameObject& ground = floor();
  GameObject& b = box({0, 0.5f, 0});
  auto& log = b.addComponent<EventLog>();
  simulate(0.3);
  ground.getComponent<BoxCollider>()->setEnabled(false);
  EXPECT_FALSE(physics().raycast({3, 5, 0}, {0, -1, 0}));
  simulate(0.5);
  EXPECT_LT(b.transform().position().y, -0.3f);
  EXPECT_EQ(log.changes(), (Changes{"begin Floor"}));  // no end for a switched-off collider
  // Deactivating an object does the same for its colliders.
  ground.getComponent<BoxCollider>()->setEnabled(true);
  GameObject& c = box({5, 0.5f, 0}, Vector3::one(), 1, "C");
  simulate(0.3);
  ground.setActive(false);
  simulate(0.5);
  EXPECT_LT(c.transform().position().y, -0.3f);
}

TEST_F(PhysicsEventsTest, HandlersMayDestroyAndSwitchOffThingsDuringDispatch) {
  // A landing that destroys the floor at once and switches off the box's collider.
  struct Wrecker : Behaviour {
    void onContactBegin(const Collision& c) override {
      world().destroyImmediate(*c.gameObject);
      getComponent<BoxCollider>()->setEnabled(false);
    }
  };
  floor();
  GameObject& b = box({0, 1, 0});
  b.addComponent<Wrecker>();
  simulate(1);
  EXPECT_EQ(world().find("Floor"), nullptr);
  EXPECT_FALSE(b.getComponent<BoxCollider>()->inSimulation());
  EXPECT_LT(b.transform().position().y, -1);
}

TEST_F(PhysicsEventsTest, ListenersThatComeAndGoAreHeardFromTheirFirstEvent) {
  // A zone nobody listens on gets a listener while the ball is inside.
  GameObject& zone = volume({0, 1, 0}, {2, 2, 2}, "Zone");
  GameObject& ball = flyer();
  auto& ballLog = ball.addComponent<EventLog>();
  for (int i = 0; i < 100 && ballLog.count("enter Zone") == 0; ++i) physicsSteps(1);
  ASSERT_EQ(ballLog.count("enter Zone"), 1);
  auto& zoneLog = zone.addComponent<EventLog>();
  physicsSteps(2);
  EXPECT_EQ(zoneLog.events, (Changes{"stay Ball", "stay Ball"}));
  world().destroyImmediate(ballLog);
  simulate(1);
  EXPECT_EQ(zoneLog.changes(), (Changes{"exit Ball"}));

  // A trigger's handler that gives its body's object a listener: the new
  // listener hears that very event, then the body's own (smaller) ball.
  struct Recruiter : Behaviour {
    EventLog* recruited = nullptr;
    void onTriggerEnter(Collider&) override {
      if (!recruited) recruited = &transform().parent()->gameObject().addComponent<EventLog>();
    }
  };
  volume({10, 1, 0}, {1, 2, 2}, "Gate");
  GameObject& rider = flyer("Rider");
  rider.transform().setPosition({7, 1, 0});
  GameObject& sense = world().create("Sense", &rider.transform());
  auto& trigger = sense.addComponent<SphereCollider>();
  trigger.setRadius(0.4f);
  trigger.setTrigger(true);
  auto& recruiter = sense.addComponent<Recruiter>();
  simulate(1.5);
  ASSERT_NE(recruiter.recruited, nullptr);
  EXPECT_EQ(recruiter.recruited->events.front(), "enter Gate");
  EXPECT_EQ(recruiter.recruited->changes(),
            (Changes{"enter Gate", "enter Gate", "exit Gate", "exit Gate"}));
}

// Each heard pair gets its own points, also beside pairs nobody hears and
// from the first step a listener hears a pair that was already touching.
TEST_F(PhysicsEventsTest, ContactPointsBelongToTheirOwnPair) {
  floor();
  auto& heardLog = box({-3, 0.5f, 0}, Vector3::one(), 1, "Heard").addComponent<EventLog>();
  box({0, 0.5f, 0}, Vector3::one(), 1, "Unheard");
  GameObject& twin = world().create("Twin");  // one body, two feet
  twin.transform().setPosition({4, 0.5f, 0});
  for (float x : {-0.8f, 0.8f}) {
    GameObject& foot = world().create("Foot", &twin.transform());
    foot.transform().setLocalPosition({x, 0, 0});
    foot.addComponent<BoxCollider>().setSize({0.5f, 1, 1});
  }
  twin.addComponent<Rigidbody>().setMass(2);
  simulate(0.5);
  ASSERT_FALSE(heardLog.stays.empty());
  const auto expectUnder = [](const Collision& c, float x, float halfWidth) {
    ASSERT_FALSE(c.contacts.empty());
    for (const ContactPoint& p : c.contacts) {
      EXPECT_NEAR(p.point.x, x, halfWidth + 0.05f);
      EXPECT_NEAR(p.normal.y, 1, 1e-3f);  // from the floor towards the body
    }
  };
  expectUnder(heardLog.stays.back(), -3, 0.5f);

  auto& twinLog = twin.addComponent<EventLog>();
  physicsSteps(1);
  ASSERT_EQ(twinLog.events, (Changes{"contact Floor", "contact Floor"}));
  std::vector<float> feet;
  for (const Collision& c : twinLog.stays) feet.push_back(c.thisCollider->transform().position().x);
  std::sort(feet.begin(), feet.end());
  EXPECT_NEAR(feet.front(), 3.2f, 0.05f);
  EXPECT_NEAR(feet.back(), 4.8f, 0.05f);
  for (const Collision& c : twinLog.stays)
    expectUnder(c, c.thisCollider->transform().position().x, 0.25f);
}

// A handler that takes a physics step of its own: the events of that step
// reach their listeners, and the handler's own collision stays as it was.
TEST_F(PhysicsEventsTest, AStepInsideAHandlerLeavesTheHandlersCollisionAlone) {
  struct Stepper : Behaviour {
    PhysicsWorld* physics = nullptr;
    bool stepped = false;
    Collider* thisBefore = nullptr;
    Collider* thisAfter = nullptr;
    std::vector<ContactPoint> before, after;
    void onContactStay(const Collision& c) override {
      if (stepped) return;
      stepped = true;
      thisBefore = c.thisCollider;
      before = c.contacts;
      physics->stepPhysics(Time::kFixedStep);
      thisAfter = c.thisCollider;
      after = c.contacts;
    }
  };
  floor();
  auto& stepper = box({-2, 0.5f, 0}, Vector3::one(), 1, "Stepper").addComponent<Stepper>();
  stepper.physics = &physics();
  auto& otherLog = box({2, 0.5f, 0}, {2, 1, 2}, 1, "Other").addComponent<EventLog>();
  simulate(0.2);
  ASSERT_TRUE(stepper.stepped);
  EXPECT_GT(otherLog.count("contact Floor"), 0);
  EXPECT_EQ(stepper.thisAfter, stepper.thisBefore);
  ASSERT_EQ(stepper.after.size(), stepper.before.size());
  ASSERT_FALSE(stepper.before.empty());
  for (size_t i = 0; i < stepper.before.size(); ++i) {
    EXPECT_EQ(stepper.after[i].point, stepper.before[i].point);
    EXPECT_NEAR(stepper.after[i].point.x, -2, 0.55f);
  }
}

TEST_F(PhysicsEventsTest, ScenerySolidsAndStaticVolumesNeverReportToEachOther) {
  floor();
  auto& zoneLog = volume({0, 0, 0}, {2, 2, 2}, "Zone").addComponent<EventLog>();
  GameObject& b = box({0, 0, 0}, Vector3::one(), 1, "Parked");
  b.getComponent<Rigidbody>()->setKinematic(true);
  auto& parkedLog = b.addComponent<EventLog>();
  simulate(0.2);
  EXPECT_EQ(zoneLog.changes(), (Changes{"enter Parked"}));  // a kinematic body enters volumes
  EXPECT_TRUE(parkedLog.begins.empty());                      // but never touches scenery
}

// Scenery rests between steps, but scenery put down or moved beside a
// resting body is looked at on the next step as if it were awake.
struct RestingBodyCase {
  const char* name;
  bool startsOver;                                  // the scenery starts over the ball
  std::function<void(GameObject& scenery)> change;  // after the ball has gone to sleep
  Changes ballHears;
};

TEST_F(PhysicsEventsTest, SceneryPutOrMovedBesideARestingBodyIsNoticed) {
  const auto moveOver = [](GameObject& o) { o.transform().setPosition({0, 0.5f, 0}); };
  const RestingBodyCase cases[] = {
      {"a volume moved over it", false, moveOver, {"enter Scenery"}},
      {"a volume switched on around it", true, [](GameObject& o) { o.setActive(true); },
       {"enter Scenery"}},
      {"a volume moved off it", true,
       [](GameObject& o) { o.transform().setPosition({6, 0.5f, 0}); },
       {"exit Scenery"}},
      {"a solid moved into it", false, moveOver, {"begin Scenery"}},
  };
  for (const RestingBodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& ground = floor();
    GameObject& ball = sphere({0, 0.5f, 0}, 0.5f, 1, "Ball");
    auto& log = ball.addComponent<EventLog>();
    const bool solid = std::string(c.name).find("solid") != std::string::npos;
    GameObject& scenery = solid ? box(c.startsOver ? Vector3{0, 0.5f, 0} : Vector3{6, 0.5f, 0},
                                      {0.6f, 0.6f, 0.6f}, 0, "Scenery")
                                : volume(c.startsOver ? Vector3{0, 0.5f, 0} : Vector3{6, 0.5f, 0},
                                         {2, 2, 2}, "Scenery");
    const bool switchedOn = std::string(c.name).find("switched on") != std::string::npos;
    if (switchedOn) scenery.setActive(false);
    physicsSteps(10);
    Rigidbody& rb = *ball.getComponent<Rigidbody>();
    rb.sleep();
    physicsSteps(3);
    log.events.clear();
    c.change(scenery);
    physicsSteps(3);
    EXPECT_EQ(log.changes(), c.ballHears);
    EXPECT_TRUE(rb.isSleeping());  // nothing here wakes it
    for (GameObject* o : {&ball, &scenery, &ground}) world().destroyImmediate(*o);
  }
}

}  // namespace
}  // namespace rr::test
