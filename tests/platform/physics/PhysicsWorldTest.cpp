#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "content/PhysicsSandbox.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "support/PhysicsFixture.h"

namespace rr::test {
namespace {

// Drives the sandbox bike's rear wheel and pokes the crates, so every kind
// of body, joint and contact is busy.
struct SandboxRider : Behaviour {
  int steps = 0;
  void onPhysicsStep() override {
    ++steps;
    world().find("SandboxBike/RearWheel")->getComponent<Rigidbody>()->addTorque({0, 0, -25});
    if (steps % 40 == 0)
      for (const char* crate : {"Crate0", "Crate1", "Crate2"})
        world().find(crate)->getComponent<Rigidbody>()->addForce({0, 30, 5}, ForceMode::kImpulse);
  }
};

uint64_t hashPoses(World& world) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (GameObject* o : world.objects()) {
    const Vector3 p = o->transform().position();
    const Quaternion q = o->transform().rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
  }
  return h;
}

// A fresh engine with the sandbox, run for `steps` physics steps.
uint64_t runSandbox(int steps) {
  Log log;
  MemoryPreferences prefs;
  OsServices os(std::filesystem::temp_directory_path() / "rr-test-unused", log);
  Engine engine(log, prefs, os);
  engine.addSystem(std::make_unique<PhysicsWorld>(engine));
  buildPhysicsSandbox(engine.world());
  engine.world().create("Rider").addComponent<SandboxRider>();
  for (int i = 0; i < steps; ++i) engine.frame(Time::kFixedStep);
  return hashPoses(engine.world());
}

TEST(PhysicsDeterminismTest, SameSceneSameStepsGiveTheSamePoses) {
  const uint64_t first = runSandbox(400);
  EXPECT_EQ(runSandbox(400), first);
  EXPECT_NE(runSandbox(401), first);  // the hash does see one more step
}

// A scene that leaves the physics as unlike a fresh start as it can: other
// gravity, a changed layer table, a heap of bodies, some of them asleep.
struct Messer : Behaviour {
  void onStart() override {
    PhysicsWorld& physics = *engine().system<PhysicsWorld>();
    physics.setGravity({0.5f, -3, 0});
    physics.ignoreLayerCollision(0, 4);
    physics.ignoreLayerCollision(8, 9);
  }
};

void buildMess(World& world) {
  GameObject& ground = world.create("Ground");
  ground.addComponent<BoxCollider>().setSize({60, 1, 60});
  for (int i = 0; i < 40; ++i) {
    GameObject& o = world.create("Heap" + std::to_string(i));
    o.transform().setPosition({static_cast<float>(i % 7) - 3, 1.f + static_cast<float>(i / 7),
                               static_cast<float>(i % 3)});
    o.addComponent<SphereCollider>().setRadius(0.4f);
    o.addComponent<Rigidbody>().setMass(1 + static_cast<float>(i % 4));
  }
  world.create("Messer").addComponent<Messer>();
}

// A fresh engine that runs each scene of `before` for a while (a few
// seconds, or a moment), then the sandbox ride for `steps` physics steps.
uint64_t rideSandboxAfter(const std::vector<std::string>& before, int steps) {
  Log log;
  MemoryPreferences prefs;
  OsServices os(std::filesystem::temp_directory_path() / "rr-test-unused", log);
  Engine engine(log, prefs, os);
  engine.addSystem(std::make_unique<PhysicsWorld>(engine));
  engine.scenes().add("Sandbox", [](World& w) {
    buildPhysicsSandbox(w);
    w.create("Rider").addComponent<SandboxRider>();
  });
  engine.scenes().add("Mess", buildMess);
  engine.scenes().add("Empty", [](World&) {});
  int frames = 7;
  for (const std::string& scene : before) {
    engine.scenes().load(scene);
    frames = frames * 5 % 230;
    for (int i = 0; i < 1 + frames; ++i) engine.frame(Time::kFixedStep);
  }
  engine.scenes().load("Sandbox");
  engine.frame(Time::kFixedStep);  // the load happens at the end of this frame
  for (int i = 0; i < steps; ++i) engine.frame(Time::kFixedStep);
  return hashPoses(engine.world());
}

TEST(PhysicsDeterminismTest, ASceneMovesTheSameWhateverRanBeforeItInTheEngine) {
  const uint64_t fresh = rideSandboxAfter({}, 400);
  const std::vector<std::vector<std::string>> histories{
      {"Sandbox"},
      {"Mess"},
      {"Mess", "Empty"},
      {"Sandbox", "Mess", "Sandbox", "Mess"},
      {"Empty", "Sandbox", "Sandbox"},
  };
  for (const auto& history : histories) {
    std::string name;
    for (const std::string& s : history) name += s + " ";
    EXPECT_EQ(rideSandboxAfter(history, 400), fresh) << "after " << name;
  }
}

// A heap falling onto the ground for `steps` physics steps. With `churn`,
// building it also adds scenery and bodies that are gone again before the
// first step, leaving the broadphase and Bullet's lists with a history.
uint64_t rideHeap(bool churn, int steps) {
  Log log;
  MemoryPreferences prefs;
  OsServices os(std::filesystem::temp_directory_path() / "rr-test-unused", log);
  Engine engine(log, prefs, os);
  engine.addSystem(std::make_unique<PhysicsWorld>(engine));
  World& world = engine.world();
  std::vector<GameObject*> passing;
  const auto passer = [&](int i) {
    GameObject& o = world.create("Passing" + std::to_string(i));
    o.transform().setPosition({static_cast<float>(i % 5) - 2, 0.5f * static_cast<float>(i), 1});
    o.addComponent<BoxCollider>().setSize({1.5f, 0.3f, 1.5f});
    if (i % 3 == 0) o.addComponent<Rigidbody>();
    passing.push_back(&o);
  };
  GameObject& ground = world.create("Ground");
  ground.addComponent<BoxCollider>().setSize({60, 1, 60});
  for (int i = 0; i < 30; ++i) {
    if (churn) passer(i);
    GameObject& o = world.create("Heap" + std::to_string(i));
    o.transform().setPosition({0.3f * static_cast<float>(i % 5) - 0.6f,
                               1.f + 0.9f * static_cast<float>(i / 5), 0.2f * static_cast<float>(i % 3)});
    if (i % 2)
      o.addComponent<BoxCollider>().setSize({0.8f, 0.8f, 0.8f});
    else
      o.addComponent<SphereCollider>().setRadius(0.4f);
    o.addComponent<Rigidbody>().setMass(1 + static_cast<float>(i % 4));
    if (churn && i % 4 == 0) {
      GameObject& post = world.create("Post" + std::to_string(i));
      post.transform().setPosition({static_cast<float>(i % 7) - 3, 0.5f, 3});
      post.addComponent<BoxCollider>();
      post.setActive(false);
      passing.push_back(&post);
    }
  }
  for (GameObject* o : passing) o->setActive(false);
  for (int i = 0; i < steps; ++i) engine.frame(Time::kFixedStep);
  for (GameObject* o : passing) world.destroyImmediate(*o);  // only the heap is compared
  return hashPoses(world);
}

TEST(PhysicsDeterminismTest, ASceneMovesTheSameHoweverBuildingItAddedAndRemovedThings) {
  EXPECT_EQ(rideHeap(true, 300), rideHeap(false, 300));
}

class PhysicsWorldTest : public PhysicsFixture {};

TEST_F(PhysicsWorldTest, OnlyACollidersOwnLayerChangeWakesRestingBodies) {
  floor();
  auto& rb = *box({0, 0.5f, 0}).getComponent<Rigidbody>();
  simulate(4);
  ASSERT_TRUE(rb.isSleeping());
  GameObject& banner = world().create("Banner");  // a canvas, say: no physics
  banner.setLayer(5);
  physicsSteps(1);
  EXPECT_TRUE(rb.isSleeping());
  world().find("Floor")->setLayer(3);
  physicsSteps(1);
  EXPECT_FALSE(rb.isSleeping());
}

TEST_F(PhysicsWorldTest, SandboxBikeStandsOnItsWheelsAndRides) {
  buildPhysicsSandbox(world());
  simulate(2);
  EXPECT_TRUE(errors().empty()) << errors().front();
  Transform& frame = world().find("SandboxBike/Body")->transform();
  const float frameHeight = frame.position().y;
  for (const char* wheel : {"SandboxBike/FrontWheel", "SandboxBike/RearWheel"})
    EXPECT_NEAR(world().find(wheel)->transform().position().y, 0.35f, 0.03f) << wheel;
  EXPECT_GT(frameHeight, 0.6f);  // held up by the wheels' hinges
  const Transform& hips = world().find("SandboxBike/Hips")->transform();
  EXPECT_LT(distance(hips.position(), frame.position()), 0.8f);  // the rider is still seated

  world().create("Rider").addComponent<SandboxRider>();
  simulate(2);
  EXPECT_GT(frame.position().x, 1.5f);
  EXPECT_NEAR(frame.position().z, 0, 1e-4f);  // frozen in z
}

// Step times are kept only while asked for.
TEST_F(PhysicsWorldTest, StepTimesAreKeptOnlyWhileAskedFor) {
  floor();
  box({0, 3, 0});
  physicsSteps(20);
  EXPECT_EQ(physics().stepTimes().steps, 0u);
  physics().setKeepStepTimes(true);
  physicsSteps(20);
  const PhysicsWorld::StepTimes& t = physics().stepTimes();
  EXPECT_EQ(t.steps, 20u);
  EXPECT_GT(t.tickSeconds, 0);
  EXPECT_GE(t.tickSeconds, t.bulletSeconds);
  physics().setKeepStepTimes(false);
  physicsSteps(5);
  EXPECT_EQ(physics().stepTimes().steps, 20u);
}

TEST_F(PhysicsWorldTest, GravityCanBeChangedAtRunTime) {
  EXPECT_EQ(physics().gravity(), Vector3(0, -9.81f, 0));
  GameObject& b = box({0, 5, 0});
  auto& rb = *b.getComponent<Rigidbody>();
  physicsSteps(10);
  physics().setGravity({0, 2, 0});
  const float before = rb.velocity().y;
  physicsSteps(10);
  EXPECT_NEAR(rb.velocity().y - before, 2 * 0.2f, 1e-3f);
  rb.setUseGravity(false);
  const float held = rb.velocity().y;
  physicsSteps(10);
  EXPECT_NEAR(rb.velocity().y, held, 1e-5f);
}

TEST_F(PhysicsWorldTest, BodiesAndJointsMayBeTornDownInAnyOrder) {
  buildPhysicsSandbox(world());
  simulate(0.5);
  // Destroy the frame first (the joints on wheels and rider lose their body),
  // then a wheel's collider, then the whole bike; nothing dangles.
  world().destroyImmediate(*world().find("SandboxBike/Body")->getComponent<Rigidbody>());
  simulate(0.2);
  world().destroyImmediate(*world().find("SandboxBike/FrontWheel")->getComponent<SphereCollider>());
  simulate(0.2);
  EXPECT_FALSE(world().find("SandboxBike/RearWheel")->getComponent<HingeJoint>()->isBound());
  world().destroy(*world().find("SandboxBike"));
  simulate(0.5);
  EXPECT_EQ(world().find("SandboxBike"), nullptr);
  EXPECT_TRUE(world().find("Crate0")->getComponent<Rigidbody>()->inSimulation());
}

}  // namespace
}  // namespace rr::test
