// The controller's rules on a bare rig: a weightless frame and two wheels
// that cannot fall, a floor piece under either wheel or none, and a probe that
// reads the spins after the first physics step (before the after-frame reset).

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "bike/BikeFixture.h"
#include "platform/anim/Animator.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/render/ParticleSystem.h"

namespace rr::test {
namespace {

// Records the angular velocities at the start of each physics step.
class SpinProbe : public Behaviour {
 public:
  Ref<Rigidbody> body, front, rear;
  std::vector<Vector3> bodySpin, frontSpin, rearSpin;
  void onPhysicsStep() override {
    bodySpin.push_back(body->angularVelocity());
    frontSpin.push_back(front->angularVelocity());
    rearSpin.push_back(rear->angularVelocity());
  }
};

enum class Floor { kNone, kRear, kBoth };

class MotorcycleControllerTest : public BikeFixture {
 protected:
  static constexpr float dt = Time::kFixedStep;
  static constexpr Vector3 kFront{1.5f, 1, 0}, kRear{-1.5f, 1, 0};

  // The rig with its frame at `angle` degrees, high above its wheels; the wheels
  // stand 0.4 m above the floor pieces.
  Motorcycle_Controller& rig(float angle, Floor floor) {
    World::Batch batch(world());
    if (floor != Floor::kNone) box(kRear - Vector3{0, 0.9f, 0}, {1, 1, 1}, 0, "RearFloor");
    if (floor == Floor::kBoth) box(kFront - Vector3{0, 0.9f, 0}, {1, 1, 1}, 0, "FrontFloor");
    GameObject& root = world().create("BikeRig");
    GameObject& b = world().create("Body", &root.transform());
    b.transform().setPosition({0, 3.5f, 0});  // clear of the wheels and floor at any angle
    b.transform().setEulerAngles({0, 0, angle});
    b.setLayer(layer::kIgnoreRaycast);  // the wheel rays see only the floor pieces
    b.addComponent<BoxCollider>().setSize({4, 1, 1});
    auto& body = b.addComponent<Rigidbody>();
    body.setUseGravity(false);
    auto wheel = [&](const char* name, Vector3 at) -> Rigidbody& {
      GameObject& w = world().create(name, &root.transform());
      w.transform().setPosition(at);
      w.addComponent<SphereCollider>().setRadius(0.3f);
      auto& rb = w.addComponent<Rigidbody>();
      rb.setUseGravity(false);
      rb.setConstraints(RigidbodyConstraints::kFreezePosition);
      return rb;
    };
    Rigidbody& fw = wheel("frontWheel", kFront);
    Rigidbody& rw = wheel("rearWheel", kRear);
    GameObject& pelvis = world().create("Biker", &root.transform());
    pelvis.transform().setPosition({0, 6, 0});
    pelvis.addComponent<SphereCollider>().setRadius(0.2f);
    pelvis.addComponent<Rigidbody>().setUseGravity(false);
    auto& hips = pelvis.addComponent<ConfigurableJoint>();
    hips.setConnectedBody(&body);
    for (int axis = 0; axis < 3; ++axis) {  // loose, so the frame turns on its own
      hips.setLinearMotion(axis, JointMotion::kFree);
      hips.setAngularMotion(axis, JointMotion::kFree);
    }
    // The probe comes first, so it reads each step before the controller's impulses.
    probe = &root.addComponent<SpinProbe>();
    probe->body = body;
    probe->front = fw;
    probe->rear = rw;
    auto& c = root.addComponent<Motorcycle_Controller>();
    c.body = body;
    c.frontWheel = fw;
    c.rearWheel = rw;
    c.hips = hips;
    c.isAccelerometer = false;
    GameObject& ex = world().create("Exhaust", &b.transform());
    c.exhaust = ex.addComponent<ParticleSystem>();
    c.exhaust->playOnAwake = false;
    return c;
  }

  // Δω about z after one physics step that carried the torque τ (τ without Δt).
  static float spinFrom(const Rigidbody& rb, float tau, float angularDrag) {
    return tau * dt * dt / rb.inertiaTensor().z * (1 - angularDrag * dt);
  }

  // Runs the first frame (set-up, then two physics steps) and returns the
  // frame's spin after the first step.
  float firstStepBodySpin() {
    step(1, 2 * dt);
    return probe->bodySpin.at(1).z;
  }

  // Holds exactly these controls on the keyboard; the bike reads them at the
  // start of each physics step.
  void hold(bool left, bool right, bool accelerate, bool brake) {
    const std::pair<const char*, bool> keys[] = {
        {"left", left}, {"right", right}, {"up", accelerate}, {"down", brake}};
    for (const auto& [key, held] : keys) held ? input.pressKey(key) : input.releaseKey(key);
  }

  // Tears the last rig down, to build the next case's.
  void clearWorld() {
    std::vector<GameObject*> roots;
    for (GameObject* o : world().objects())
      if (!o->transform().parent()) roots.push_back(o);
    for (GameObject* o : roots) world().destroyImmediate(*o);
  }

  SpinProbe* probe = nullptr;
};

struct StepCase {
  const char* name;
  float angle;
  Floor floor;
  bool inAir, left, right, accelerate, brake;
  float tau;        // expected torque on the frame, without Δt
  float target = 0, rate = 0;  // the wheelie band's, when the limiter acts
};

TEST_F(MotorcycleControllerTest, PhysicsStepAppliesTheTorqueOfEachBranch) {
  // Stabiliser and lean figures with the defaults: groundedWeightFactor 20,
  // wheelieStrength 15, inAirRotationSpeed 150.
  const StepCase cases[] = {
      {"both rays hit: no stabiliser", 20, Floor::kBoth, false, false, false, false, false, 0},
      {"band 1", 10, Floor::kRear, false, false, false, false, false, -20 * (80 * 2 * dt), 80, 2},
      {"band 2", 22, Floor::kRear, false, false, false, true, false,
       -20 * (80 * 3 * dt) * 1.2f, 80, 3},
      {"band 3", 42, Floor::kRear, false, false, false, true, false, -20 * (10 * 4 * dt) * 1.35f, 10, 4},
      {"band 4", 70, Floor::kRear, false, false, false, true, false, -20 * (90 * 5.1f * dt) * 1.5f, 90, 5.1f},
      {"band 5", 100, Floor::kNone, false, false, false, true, false, -20 * (100 * 4.9f * dt) * 2, 100, 4.9f},
      {"band 5 without throttle", 110, Floor::kNone, false, false, false, false, false, -20 * (100 * 4.9f * dt), 100, 4.9f},
      {"past 117: decay only", 125, Floor::kNone, false, false, false, false, false, 0},
      {"air levelling nose up", 20, Floor::kNone, true, false, false, false, false, -15 * 20 * 15},
      {"air levelling nose down", 320, Floor::kNone, true, false, false, false, false, 15 * 20},
      {"no air levelling between 30 and 300", 200, Floor::kNone, true, false, false, false, false, 0},
      {"lean back on the ground", 0, Floor::kBoth, false, true, false, false, false, 150 * 20},
      {"lean back in the air", 0, Floor::kNone, true, true, false, false, false, 145 * 150},
      {"lean forward on the ground", 0, Floor::kBoth, false, false, true, false, false, -132 * 15 * 20},
      {"lean forward in the air", 0, Floor::kNone, true, false, true, false, false, -200 * 150},
      {"both leans: only lean back", 0, Floor::kBoth, false, true, true, false, false, 150 * 20},
      {"a lean switches the limiter off", 50, Floor::kNone, false, true, false, false, false, 150 * 20},
  };
  for (const StepCase& k : cases) {
    SCOPED_TRACE(k.name);
    clearWorld();
    Motorcycle_Controller& c = rig(k.angle, k.floor);
    c.inAir = k.inAir;
    hold(k.left, k.right, k.accelerate, k.brake);
    const float spin = firstStepBodySpin();
    EXPECT_NEAR(spin, spinFrom(*c.body, k.tau, 2), 1e-3f + 1e-3f * std::fabs(spin));
    if (k.rate > 0) {
      // Two steps in the band by now: the second blended again from the first.
      const float first = k.target * k.rate * dt;
      EXPECT_NEAR(c.wheeeleeee, first + (k.target - first) * k.rate * dt, 1e-3f);
    }
  }
}

TEST_F(MotorcycleControllerTest, WheelieBandEdgesBelongToTheFirstMatchingBand) {
  const std::pair<float, int> edges[] = {{0, 1},    {15, 1},   {15.01f, 2}, {29.99f, 2}, {30, 3},
                                         {54.99f, 3}, {55, 4}, {84.99f, 4}, {85, 5},     {117, 5},
                                         {117.01f, 0}, {200, 0}};
  for (auto [angle, band] : edges) EXPECT_EQ(Motorcycle_Controller::wheelieBand(angle), band) << angle;
}

TEST_F(MotorcycleControllerTest, WheelieLimiterBlendsTowardsTheBandTargetAndDecaysPast117) {
  Motorcycle_Controller& c = rig(40, Floor::kNone);
  c.wheeeleeee = 50;
  step(1, dt);  // one step in band 3: target 10 at rate 4
  EXPECT_NEAR(c.wheeeleeee, 50 + (10 - 50) * 4 * dt, 1e-4f);
  clearWorld();
  Motorcycle_Controller& past = rig(150, Floor::kNone);
  past.wheeeleeee = 50;
  step(1, dt);
  EXPECT_NEAR(past.wheeeleeee, 50 + (0 - 50) * dt, 1e-4f);
}

TEST_F(MotorcycleControllerTest, ThrottleAndBrakeDriveAndLockTheWheels) {
  Motorcycle_Controller& c = rig(0, Floor::kBoth);
  hold(false, false, true, true);
  step(1, 2 * dt);
  // The throttle pushed both wheels, then the brake locked the front in the same step.
  EXPECT_NEAR(probe->rearSpin.at(1).z, spinFrom(*c.rearWheel, -1200, 0.05f), 1e-3f);
  EXPECT_TRUE(c.frontWheel->freezeRotation());
  EXPECT_FALSE(c.rearWheel->freezeRotation());

  // Brake released without throttle: the front stays locked, the rear is free.
  hold(false, false, false, false);
  step(1, dt);  // the step reads the keys: nothing held
  step(1, dt);
  EXPECT_FALSE(c.brake);
  EXPECT_TRUE(c.frontWheel->freezeRotation());
  EXPECT_FALSE(c.rearWheel->freezeRotation());

  // The throttle unlocks the front again and its drive impulse spins it.
  input.pressKey("up");
  step(1, dt);
  step(1, 2 * dt);
  EXPECT_FALSE(c.frontWheel->freezeRotation());
  EXPECT_LT(c.frontWheel->angularVelocity().z, 0);
}

TEST_F(MotorcycleControllerTest, DriveImpulseOnTheFrontWheelScalesWithSpeedAndBoost) {
  Motorcycle_Controller& c = rig(0, Floor::kBoth);
  step(1, 0.001);  // set-up only
  c.boost = 2;
  c.speed = 50;
  input.pressKey("up");
  step(1, 2 * dt);
  const float expected =
      -50.f * 2 * dt / c.frontWheel->inertiaTensor().z * (1 - c.frontWheel->angularDrag() * dt);
  EXPECT_NEAR(probe->frontSpin.at(1).z, expected, 1e-3f);
  // The wheels' speed limit is the one set at set-up.
  EXPECT_FLOAT_EQ(c.frontWheel->maxAngularVelocity(), 88);
}

TEST_F(MotorcycleControllerTest, UncontrollableBikeIsStillStabilisedAndCrashedBikeIsInert) {
  {
    Motorcycle_Controller& c = rig(20, Floor::kNone);
    step(1, 0.001);  // set-up makes the bike controllable: take that back after it
    c.inAir = true;
    input.pressKey("up");
    Motorcycle_Controller::isControllable = false;
    step(1, 2 * dt);
    EXPECT_NEAR(probe->bodySpin.at(1).z, spinFrom(*c.body, -15 * 20 * 15, 2), 1e-3f);
    EXPECT_FLOAT_EQ(probe->rearSpin.at(1).z, 0);  // throttle has no effect
  }
  clearWorld();
  Motorcycle_Controller::isControllable = true;
  {
    Motorcycle_Controller& c = rig(20, Floor::kNone);
    // Set-up clears the crash flags: crash after it.
    step(1, 0.001);
    Motorcycle_Controller::crashed = true;
    c.inAir = true;
    c.left = true;
    c.body->setAngularVelocity({0, 0, 3});
    step(1, 2 * dt);
    for (const Vector3& w : probe->bodySpin) EXPECT_LT(std::fabs(w.z), 3.01f);
    EXPECT_FLOAT_EQ(c.body->angularVelocity().z, 0);  // the after-frame reset still runs
    EXPECT_FALSE(c.exhaust->isPlaying());
  }
}

TEST_F(MotorcycleControllerTest, AfterFrameResetZeroesOnlyTheFrameSpin) {
  Motorcycle_Controller& c = rig(0, Floor::kBoth);
  hold(true, false, true, false);
  step(1, 2 * dt);
  EXPECT_NE(probe->bodySpin.at(1).z, 0);
  EXPECT_EQ(c.body->angularVelocity(), Vector3::zero());
  EXPECT_LT(c.rearWheel->angularVelocity().z, 0);  // the wheels keep theirs
}

TEST_F(MotorcycleControllerTest, SetUpPublishesTheBikeAndSetsTheFrame) {
  Motorcycle_Controller::crash = Motorcycle_Controller::crashed = true;
  Motorcycle_Controller::isControllable = false;
  Motorcycle_Controller& c = rig(0, Floor::kBoth);
  step();
  EXPECT_EQ(Motorcycle_Controller::instance.get(), &c);
  EXPECT_FALSE(Motorcycle_Controller::crash);
  EXPECT_FALSE(Motorcycle_Controller::crashed);
  EXPECT_TRUE(Motorcycle_Controller::isControllable);
  EXPECT_FLOAT_EQ(c.body->mass(), 2);
  EXPECT_FLOAT_EQ(c.body->drag(), 1);
  EXPECT_FLOAT_EQ(c.body->angularDrag(), 2);
  EXPECT_EQ(c.body->constraints(), RigidbodyConstraints::kFreezePositionZ |
                                       RigidbodyConstraints::kFreezeRotationX |
                                       RigidbodyConstraints::kFreezeRotationY);
  EXPECT_TRUE(physics().getIgnoreLayerCollision(layer::kMotorcycle, layer::kRagdoll));
  EXPECT_TRUE(physics().getIgnoreLayerCollision(layer::kMotorcycle, layer::kMotorcycle));
  EXPECT_TRUE(physics().isIgnoringCollision(*c.frontWheel->getComponent<Collider>(),
                                            *c.body->getComponent<Collider>()));
}

TEST_F(MotorcycleControllerTest, PresetsByName) {
  Motorcycle_Controller& c = rig(0, Floor::kBoth);
  step();
  const RigidbodyConstraints normal = c.body->constraints();
  const RigidbodyConstraints vertical = RigidbodyConstraints::kFreezePositionX |
                                        RigidbodyConstraints::kFreezePositionZ |
                                        RigidbodyConstraints::kFreezeRotation;
  struct Preset {
    const char* op;
    float mass, drag, angularDrag;
    RigidbodyConstraints constraints;
  };
  for (const Preset& p : {Preset{"MoveeeBikeeeOnBlock", 2, 1, 2.5f, normal},
                          Preset{"StopBikeeeOnBlock", 10, 5, 5, normal},
                          Preset{"StopInChinesesHurdles", 2, 1, 2, vertical},
                          Preset{"StopInFinishLevel33", 2, 1, 2, vertical},
                          Preset{"NormalEverything", 2, 1, 2, normal}}) {
    SCOPED_TRACE(p.op);
    ASSERT_EQ(c.call(p.op), CallResult::kCalled);
    EXPECT_FLOAT_EQ(c.body->mass(), p.mass);
    EXPECT_FLOAT_EQ(c.body->drag(), p.drag);
    EXPECT_FLOAT_EQ(c.body->angularDrag(), p.angularDrag);
    EXPECT_EQ(c.body->constraints(), p.constraints);
  }
  ASSERT_EQ(c.call("FreezeBike"), CallResult::kCalled);
  EXPECT_TRUE(c.body->isKinematic() && c.frontWheel->isKinematic() && c.rearWheel->isKinematic());
  ASSERT_EQ(c.call("UnFreezeBike"), CallResult::kCalled);
  EXPECT_FALSE(c.body->isKinematic() || c.frontWheel->isKinematic() || c.rearWheel->isKinematic());
}

TEST_F(MotorcycleControllerTest, OverrideRotationsPullTowardsFiveDegrees) {
  Motorcycle_Controller& c = rig(60, Floor::kNone);
  step();
  // stablePointL31 at 60 frames per second: 105/60 clamps to 1, a snap to 5 degrees.
  c.call("stablePointL31");
  EXPECT_NEAR(c.body->transform().eulerAngles().z, 5, 0.01f);
  c.body->transform().setEulerAngles({0, 0, 60});
  c.call("stablePoint");  // k = 15: a quarter of the way at 60 frames per second
  const float expected = lerp(Quaternion::euler(0, 0, 60), Quaternion::euler(0, 0, 5), 15.f / 60).eulerAngles().z;
  EXPECT_NEAR(c.body->transform().eulerAngles().z, expected, 0.01f);
}

TEST_F(MotorcycleControllerTest, PunchWindowOpensAndClosesByNameAndActsOnlyInTheAir) {
  Motorcycle_Controller& c = rig(60, Floor::kNone);
  step();
  c.CallingStablePoint();
  EXPECT_TRUE(c.isInvoking("stablePoint222"));
  EXPECT_TRUE(c.isInvoking("stablePointDis"));
  simulate(0.15);
  EXPECT_TRUE(c.is_OverrideControlPunch);
  // On the ground nothing turns the frame; in the air each step pulls it to 5 degrees.
  c.body->transform().setEulerAngles({0, 0, 60});
  step(1, dt);
  EXPECT_NEAR(c.bodyAngle(), 60, 0.5f);
  c.inAir = true;
  log().clearHistory();
  step(1, dt);
  EXPECT_LT(c.bodyAngle(), 60 - 10);
  bool logged = false;
  for (const auto& l : log().history()) logged |= l.text == "left right false inAir is_OverrideControlPunch true ";
  EXPECT_TRUE(logged);
  // A held lean suspends it.
  c.body->transform().setEulerAngles({0, 0, 60});
  input.pressKey("left");
  step();
  c.body->transform().setEulerAngles({0, 0, 60});
  c.left = true;
  step(1, dt);
  EXPECT_GT(c.bodyAngle(), 55);
  simulate(3.1);
  EXPECT_FALSE(c.is_OverrideControlPunch);
}

TEST_F(MotorcycleControllerTest, HelicopterClearsTheControlsThenNudgesTheFrame) {
  Motorcycle_Controller& c = rig(40, Floor::kNone);
  step();
  c.accelerate = c.brake = c.left = c.right = true;
  c.FalseEveryButton();
  EXPECT_FALSE(c.accelerate || c.brake);
  EXPECT_TRUE(c.left && c.right);
  EXPECT_TRUE(c.isInvoking("Fffff"));
  ASSERT_EQ(c.call("Fffff"), CallResult::kCalled);
  EXPECT_FALSE(c.accelerate || c.brake || c.left || c.right);
}

TEST_F(MotorcycleControllerTest, DestroyingTheControllerCancelsItsDelayedCalls) {
  Motorcycle_Controller& c = rig(0, Floor::kBoth);
  step();
  c.CallingStablePoint();
  c.FalseEveryButton();
  world().destroyImmediate(c);
  EXPECT_EQ(engine().scheduler().pendingInvokeCount(), 0u);
}

TEST_F(MotorcycleControllerTest, RiderLeanMotorPitchExhaustAndFlipFlag) {
  Motorcycle_Controller& c = rig(0, Floor::kBoth);
  c.leanBackwardTargetPosition = {-1, 0, 0};
  c.leanForwardTargetPosition = {1, 0, 0};
  // Frames of one physics step each: the lean follows the steps (Δt the fixed
  // step), the motor sound the frames.
  step(1, dt);
  const float frame = dt;
  // Lean forward without throttle: 1.5 Δt whatever leanSpeed.
  c.leanSpeed = 10;
  input.pressKey("right");
  step(1, dt);
  EXPECT_NEAR(c.hips->targetPosition().x, 1.5f * frame, 1e-4f);
  // Both leans held: back first, then forward, in the same frame.
  input.pressKey("left");
  const float p0 = c.hips->targetPosition().x;
  step(1, dt);
  const float back = lerpf(p0, -1, 10 * frame);
  EXPECT_NEAR(c.hips->targetPosition().x, lerpf(back, 1, 1.5f * frame), 1e-4f);
  input.releaseKey("left");
  input.releaseKey("right");

  // Throttle: pitch from the rear wheel's spin (the step before has just
  // driven it), then the fall of 2 Δt; exhaust on.
  input.pressKey("up");
  step(1, dt);
  EXPECT_TRUE(c.exhaust->isPlaying());
  const float spin = c.rearWheel->angularVelocity().sqrMagnitude();
  ASSERT_GT(spin, 0);
  const float held = std::clamp(1 + 2 * frame * spin / c.speed, 0.5f, 1.8f) - 2 * frame;
  EXPECT_NEAR(c.pitch, held, 1e-3f);
  input.releaseKey("up");
  step(1, dt);
  EXPECT_FALSE(c.exhaust->isPlaying());
  EXPECT_NEAR(c.pitch, held - 4 * frame, 1e-3f);  // falls by 4 Δt once released

  // The speed camera: "speedIncrease" up once, "breakPressed" down.
  GameObject& cam = world().create("SpeedCam");
  auto& anim = cam.addComponent<Animator>();
  anim.addParameter("speedIncrease", ParameterKind::kBool);
  anim.addParameter("breakPressed", ParameterKind::kBool, 1);
  c.mainCameraForSpeed = anim;
  step(1, dt);
  EXPECT_TRUE(anim.getBool("speedIncrease"));
  EXPECT_FALSE(anim.getBool("breakPressed"));

  // Flip flag strictly between 210 and 220.
  for (float outside : {209.5f, 220.5f}) {
    c.body->setRotation(Quaternion::euler(0, 0, outside));
    step(1, dt);
    EXPECT_FALSE(c.flip) << outside;
  }
  c.body->setRotation(Quaternion::euler(0, 0, 215));
  step(1, dt);
  EXPECT_TRUE(c.flip);
}

}  // namespace
}  // namespace rr::test

namespace rr::test {
namespace {

TEST_F(MotorcycleControllerTest, TiltSteersWhenNoLeanIsHeld) {
  struct Tilt {
    const char* name;
    bool inAir;
    float x;
    float tau;       // on the frame, without Δt
    float frontJab;  // torque impulse on the front wheel, without Δt
  };
  for (const Tilt& k : {Tilt{"in the air, with the nose-up levelling", true, 0.5f, -240 * 0.5f * 150 - 15 * 20 * 15, 0},
                        Tilt{"on the ground, forward", false, 0.5f, -100 * 0.5f * 20 * 15, 0},
                        Tilt{"on the ground, back", false, -0.5f, -100 * -0.5f * 20 * 15, 20 * -0.5f}}) {
    SCOPED_TRACE(k.name);
    clearWorld();
    Motorcycle_Controller& c = rig(0, k.inAir ? Floor::kNone : Floor::kBoth);
    input.setAccelerometer({k.x, 0, 0});
    step(1, 0.001);  // set-up and the tilt reading, no physics step yet
    c.isAccelerometer = true;
    c.inAir = k.inAir;
    probe->bodySpin.clear();
    probe->frontSpin.clear();
    step(1, 2 * dt);
    EXPECT_NEAR(probe->bodySpin.at(1).z, spinFrom(*c.body, k.tau, 2), 1e-3f);
    EXPECT_NEAR(probe->frontSpin.at(1).z,
                k.frontJab * dt / c.frontWheel->inertiaTensor().z * (1 - c.frontWheel->angularDrag() * dt),
                1e-3f);
  }
}

TEST_F(MotorcycleControllerTest, OnScreenControlsComeFromTheSessionController) {
  Motorcycle_Controller& c = rig(0, Floor::kBoth);
  c.forMobile = true;
  GameObject& o = world().create("GameManager");
  GameManager& gm = o.addComponent<GameManager>();
  input.pressKey("up");  // the keyboard does not count for an on-screen bike
  gm.isleftside = true;
  gm.isBrakebackward = true;
  step(1, dt);
  EXPECT_TRUE(c.left && c.brake);
  EXPECT_FALSE(c.right || c.accelerate);
  // The flags are read again every physics step, controllable or not.
  Motorcycle_Controller::isControllable = false;
  gm.isleftside = false;
  gm.isRightside = true;
  step(1, dt);
  EXPECT_TRUE(c.right);
  EXPECT_FALSE(c.left);
}

TEST_F(MotorcycleControllerTest, LevelNineStabiliserHoldsTheFrameNearFiveDegrees) {
  Motorcycle_Controller& c = rig(60, Floor::kNone);
  step(1, 0.001);
  c.is_OverrideControlsLevel9 = true;
  step(1, dt);
  const float expected =
      lerp(Quaternion::euler(0, 0, 60), Quaternion::euler(0, 0, 5), 20 * dt).eulerAngles().z;
  EXPECT_NEAR(c.bodyAngle(), expected, 2);
  input.pressKey("left");  // a held lean suspends it
  const float before = c.bodyAngle();
  step(1, dt);
  EXPECT_GT(c.bodyAngle(), before - 2);
}

TEST_F(MotorcycleControllerTest, CurrentControlReadsTheStoredControlMode) {
  Motorcycle_Controller& c = rig(0, Floor::kBoth);
  c.isAccelerometer = true;
  ASSERT_EQ(c.call("currentControl"), CallResult::kCalled);
  EXPECT_FALSE(c.isAccelerometer);
  prefs().setInt("control", 1);
  c.currentControl();
  EXPECT_TRUE(c.isAccelerometer);
}

}  // namespace
}  // namespace rr::test
