// The rider's body trigger on the real default bike: which tags it knows, the
// crash (once, in groups), the finish, the pushes per physics step, the
// gravity and speed volumes, and the landing check on a floor.

#include <cmath>
#include <string>

#include "bike/BikeFixture.h"
#include "content/CameraRig.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "session/BodyTrigger.h"
#include "session/LevelManager.h"
#include "session/OverAllGameMannager.h"

namespace rr::test {
namespace {

class BodyTriggerTest : public BikeFixture {
 protected:
  ~BodyTriggerTest() override {
    // The world is shut down before the static state is cleared. The two instances and the finish
    // flag outlive a test, and a finish left true would keep a later test's crash from scheduling
    // its failure.
    shutdown();
    OverAllGameMannager::OA_GM.reset();
    LevelManager::inst.reset();
    BodyTrigger::finish = false;
  }

  // The level's camera rig, published through a LevelManager with one stage.
  // Built before the bike, so the rider's trigger finds the rig's animator.
  GameObject& cameraRig() {
    GameObject& rig = buildCameraRig(world());
    World::Batch batch(world());
    GameObject& stage = world().create("Stage0");
    // The stage is only there to fill the level list, so it stays switched off.
    stage.setActive(false);
    auto& level = world().create("LevelManager").addComponent<LevelManager>();
    level.MyLevels.emplace_back(stage);
    level.mainCamera = rig;
    return rig;
  }

  // The default bike held in the air (no floor), with a HUD and crash sounds.
  Motorcycle_Controller& heldBike() {
    Motorcycle_Controller& c = spawn({0, 20, 0});
    // Without gravity the bike hangs at y = 20 and meets nothing, so every reaction in these tests
    // comes from a collider handed over by hand.
    for (Rigidbody* rb : c.gameObject().getComponentsInChildren<Rigidbody>()) rb->setUseGravity(false);
    rider(c).bonesCrackSound = AudioClip::sine("bones", 400, 0.5f);
    rider(c).hitSound = AudioClip::sine("hit", 200, 0.5f);
    rider(c).oohCrowdSound = AudioClip::sine("crowd", 300, 2);
    // The HUD is part of the ordinary crash: without it the failure call is not scheduled, as a
    // test below shows.
    GameManager::instance->HUDPanel = world().create("HUDPanel");
    step();
    return c;
  }
  static BodyTrigger& rider(Motorcycle_Controller& c) {
    return *c.gameObject().getComponentInChildren<BodyTrigger>(true);
  }
  // A collider tagged `tag`, handed to the enter handler as if the rider touched it.
  Collider& thing(const std::string& tag, const std::string& name = "Thing") {
    GameObject& o = world().create(name);
    // A hundred metres from the bike, so the physics never reports a touch of its own on top of
    // the direct call.
    o.transform().setPosition({100, 0, 0});
    o.setTag(tag);
    return o.addComponent<BoxCollider>();
  }
  int count(const std::string& text) const {
    int n = 0;
    // Counts whole lines that match exactly, a trailing space included, over everything since the
    // history was last cleared.
    for (const auto& l : log_.history()) n += l.text == text;
    return n;
  }
};

TEST_F(BodyTriggerTest, KnownTagsNeverCrashAndEveryOtherTagDoes) {
  Motorcycle_Controller& c = heldBike();
  for (const char* tag :
       {"Complete", "animatorEnabler", "animatorEnabler1", "ZoomOut", "ZoomIn", "controllabletrue",
        "controllablefalse", "DontFail", "DropSound", "TreeSound", "BoatingSound", "WaterRipples",
        "StopRipples", "SketchFab", "tube", "tutorial", "rotater", "caveOff", "rotateroff",
        "rotatenow", "boost", "rigidoff", "cam", "RollingDrums", "gravity", "stones", "Checkpoint",
        "Breakable", "fly", "flyJungle", "left", "flyleft", "flyDown", "right", "speedDown"}) {
    SCOPED_TRACE(tag);
    // All these tags go to the same rider with no reset in between, so a crash caused by any one
    // of them would show at once under its traced name.
    rider(c).onTriggerEnter(thing(tag));
    EXPECT_FALSE(Motorcycle_Controller::crash);
    EXPECT_FALSE(log().contains("In fail condition"));
  }
  // The near misses show that tags are compared exactly: "complete" differs from a known tag only
  // in case and "fly " only by a trailing space.
  for (const char* tag : {"Untagged", "Player", "complete", "Water", "fly "}) {
    SCOPED_TRACE(tag);
    // Without this reset the second tag would count as a touch after the crash, which logs True
    // and leaves out the tag and the name.
    Motorcycle_Controller::crash = false;
    log().clearHistory();
    rider(c).onTriggerEnter(thing(tag, "Wall"));
    EXPECT_TRUE(Motorcycle_Controller::crash);
    // The logged value is the crash flag as it was before this touch, hence False for a first
    // crash.
    EXPECT_EQ(count("In fail condition False"), 1);
    EXPECT_EQ(count(std::string("Tag is ") + tag), 1);
    EXPECT_EQ(count("Name is Wall"), 1);
  }
}

TEST_F(BodyTriggerTest, ACrashReleasesTheRiderOnceAndFailsThreeSecondsLater) {
  Motorcycle_Controller& c = heldBike();
  BodyTrigger& t = rider(c);
  // Switched on beforehand so that the crash has something to switch off.
  c.is_OverrideControls = true;
  t.onTriggerEnter(thing("Untagged"));

  EXPECT_TRUE(Motorcycle_Controller::crash && Motorcycle_Controller::crashed);
  EXPECT_FALSE(Motorcycle_Controller::isControllable);
  EXPECT_TRUE(GameManager::instance->isCompleted);
  EXPECT_FALSE(GameManager::instance->HUDPanel->activeSelf());
  // All five joints that tie the rider to the bike must be gone, or the body would still be
  // dragged along.
  EXPECT_FALSE(c.leftHand || c.rightHand || c.leftFoot || c.rightFoot || c.hips);
  // From the crash on, the bike and the loose rider collide with each other.
  EXPECT_FALSE(physics().getIgnoreLayerCollision(layer::kMotorcycle, layer::kRagdoll));
  for (Rigidbody* rb : {c.body.get(), c.frontFork.get(), c.frontWheel.get(), c.rearFork.get(), c.rearWheel.get()})
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::kNone) << rb->gameObject().name();
  EXPECT_FALSE(c.is_OverrideControls);
  EXPECT_TRUE(t.bonesCrackSC->isPlaying() && t.hitSC->isPlaying() && t.oohCrowdSC->isPlaying());
  EXPECT_TRUE(t.isInvoking("Failed"));

  // A second touch only says that the crash has happened.
  t.onTriggerEnter(thing("Untagged", "Other"));
  EXPECT_EQ(count("In fail condition True"), 1);
  // The line from the crash branch still appears once, so the second touch did not run the crash
  // again; nor did it log the name of what was touched.
  EXPECT_EQ(count("In fail if "), 1);
  EXPECT_EQ(count("Name is Other"), 0);

  // 2.9 s and then 3.1 s bracket the delay of three seconds.
  simulate(2.9);
  EXPECT_TRUE(t.isInvoking("Failed"));
  simulate(0.2);
  EXPECT_FALSE(t.isInvoking("Failed"));
}

TEST_F(BodyTriggerTest, AFailingCrashStepEndsOnlyItsOwnGroup) {
  // A joint already gone stops the joint group; the layers, the flags, the
  // failure call, the override and the sounds still follow.
  Motorcycle_Controller& c = heldBike();
  world().destroyImmediate(*c.leftHand);
  rider(c).onTriggerEnter(thing("Untagged"));
  // The left hand comes first, so its missing joint ends the group before the right hand and the
  // hips are released. Those two staying attached shows that the group really stopped there.
  EXPECT_TRUE(c.rightHand && c.hips);
  EXPECT_FALSE(physics().getIgnoreLayerCollision(layer::kMotorcycle, layer::kRagdoll));
  EXPECT_TRUE(Motorcycle_Controller::crashed);
  EXPECT_TRUE(rider(c).isInvoking("Failed"));
  EXPECT_TRUE(rider(c).oohCrowdSC->isPlaying());
}

TEST_F(BodyTriggerTest, WithoutAHudTheFailureIsNotScheduledButTheSoundsPlay) {
  Motorcycle_Controller& c = heldBike();
  // Taken away only after heldBike() has set it, so everything else about the crash stays as
  // usual.
  GameManager::instance->HUDPanel.reset();
  rider(c).onTriggerEnter(thing("Untagged"));
  EXPECT_TRUE(Motorcycle_Controller::crashed);
  // The missing HUD keeps the failure call from being scheduled, while the crash flag and the
  // sounds do not depend on it.
  EXPECT_FALSE(rider(c).isInvoking("Failed"));
  EXPECT_TRUE(rider(c).bonesCrackSC->isPlaying());
}

TEST_F(BodyTriggerTest, TheFinishStopsTheTimedClockAndALaterCrashFailsNothing) {
  Motorcycle_Controller& c = heldBike();
  auto& clock = world().create("OverAllGameMannager").addComponent<OverAllGameMannager>();
  clock.GameStart = clock.Timmer = true;
  // The mode is stored before the gate is touched, because the finish is what stops the clock in
  // this mode.
  prefs().setInt("MyMode", 1);
  rider(c).onTriggerEnter(thing("Complete"));

  EXPECT_TRUE(BodyTrigger::finish);
  // The finish brakes the bike through its body, with new mass and drag values, and stops the rear
  // wheel from turning, so it comes to rest instead of riding on.
  EXPECT_FLOAT_EQ(c.body->mass(), 50);
  EXPECT_FLOAT_EQ(c.body->drag(), 4);
  EXPECT_FLOAT_EQ(c.body->angularDrag(), 5);
  EXPECT_TRUE(c.rearWheel->freezeRotation());
  EXPECT_EQ(c.rearWheel->angularVelocity(), Vector3::zero());
  EXPECT_FALSE(clock.GameStart || clock.Timmer);
  EXPECT_TRUE(GameManager::instance->isInvoking("levelComplete"));
  // 5.9 s and then 6.1 s bracket the six seconds before the level is completed.
  simulate(5.9);
  EXPECT_TRUE(GameManager::instance->isInvoking("levelComplete"));
  simulate(0.2);
  EXPECT_FALSE(GameManager::instance->isInvoking("levelComplete"));

  // The finish and a crash after it: the rider falls, but the ride stays finished.
  rider(c).onTriggerEnter(thing("Untagged"));
  EXPECT_TRUE(Motorcycle_Controller::crash);
  // The crash flag is still set, but a finished ride schedules no failure, so its result cannot be
  // overturned.
  EXPECT_FALSE(rider(c).isInvoking("Failed"));
}

TEST_F(BodyTriggerTest, AfterACrashTheFinishDoesNothing) {
  Motorcycle_Controller& c = heldBike();
  rider(c).onTriggerEnter(thing("Untagged"));
  // The same two touches in the other order: whichever comes first decides. The crash blocks the
  // finish, and the pending failure stays scheduled.
  rider(c).onTriggerEnter(thing("Complete"));
  EXPECT_FALSE(BodyTrigger::finish);
  EXPECT_FALSE(GameManager::instance->isInvoking("levelComplete"));
  EXPECT_TRUE(rider(c).isInvoking("Failed"));
}

TEST_F(BodyTriggerTest, AfterACrashTheCameraClosesInOnTheRider) {
  // The rig has to exist before the bike is spawned, since the rider's trigger looks up the rig's
  // animator.
  GameObject& rig = cameraRig();
  Motorcycle_Controller& c = heldBike();
  Transform& holder = *rig.transform().child(0);
  Camera& lens = *holder.child(0)->gameObject().getComponent<Camera>();
  const Vector3 rest = holder.localPosition();
  // The holder must start well away from its parent's origin, or the shrinking distance checked
  // below would mean nothing.
  ASSERT_GT(rest.magnitude(), 1);
  step(10);
  EXPECT_EQ(holder.localPosition(), rest) << "nothing moves before a crash";
  EXPECT_FLOAT_EQ(lens.fieldOfView, 60);

  rider(c).onTriggerEnter(thing("Untagged"));
  float lastDistance = rest.magnitude(), lastView = lens.fieldOfView;
  for (int i = 0; i < 60; ++i) {
    step();
    // Strictly smaller on every frame: a single frame without movement, or one that moves
    // outwards, fails the test and reports its number.
    ASSERT_LT(holder.localPosition().magnitude(), lastDistance) << i;
    ASSERT_LT(lens.fieldOfView, lastView) << i;
    lastDistance = holder.localPosition().magnitude();
    lastView = lens.fieldOfView;
  }
  // A second of frames: the holder is most of the way in, the view narrows towards 40°.
  EXPECT_LT(lastDistance, 0.2f * rest.magnitude());
  // Each frame closes 1/60 of the gap to 40 degrees, so after 60 frames 20 × (59/60)^60, about
  // 7.3, is left and the view stands near 47.3. The holder has less than a fifth of its way left,
  // so it closes in faster than the view narrows.
  EXPECT_NEAR(lens.fieldOfView, 40 + 20 * std::pow(1 - 1 / 60.f, 60), 0.5f);
  EXPECT_LT(angle(holder.localRotation(), Quaternion::identity()), 1);
}

TEST_F(BodyTriggerTest, CamVolumesSwitchTheRigViewAndItsSwayAndTubesTurnSeeThrough) {
  GameObject& rig = cameraRig();
  Motorcycle_Controller& c = heldBike();
  Animator& animator = *rig.getComponent<Animator>();
  Collider& cam = thing("cam");
  rider(c).onTriggerEnter(cam);
  EXPECT_TRUE(animator.getBool("cam"));
  EXPECT_FLOAT_EQ(animator.layerWeight(1), 0);
  rider(c).onTriggerExit(cam);
  EXPECT_FALSE(animator.getBool("cam"));
  // Leaving the volume resets only the view flag. The weight of layer 1 comes back in a separate
  // step, which the test calls by name instead of waiting for it.
  EXPECT_FLOAT_EQ(animator.layerWeight(1), 0) << "only NormilizeWait brings the sway back";
  rider(c).call("NormilizeWait");
  EXPECT_FLOAT_EQ(animator.layerWeight(1), 1);

  // Both materials are built from the same name but are separate objects, and the checks compare
  // identity, so a copy of the right material would not pass.
  auto own = std::make_shared<Material>("Lit");
  GameManager::instance->tubeTransparent = std::make_shared<Material>("Lit");
  Collider& tube = thing("tube");
  auto& look = tube.gameObject().addComponent<MeshRenderer>(Mesh::box({1, 1, 1}), own);
  rider(c).onTriggerEnter(tube);
  EXPECT_EQ(look.sharedMaterial(), GameManager::instance->tubeTransparent);
  rider(c).onTriggerExit(tube);
  // The renderer gets back the very material it had before the rider entered, so that one has to
  // be remembered on the way in.
  EXPECT_EQ(look.sharedMaterial(), own);
  EXPECT_FALSE(Motorcycle_Controller::crash);
}

TEST_F(BodyTriggerTest, StonesFallOnceTouchedAndTutorialGatesMarkTheStep) {
  Motorcycle_Controller& c = heldBike();
  // A loose stone gets a heavy body knocked downwards; one that has a body keeps it.
  Collider& stone = thing("stones", "Stone");
  Collider& heavy = thing("stones", "Boulder");
  heavy.gameObject().addComponent<Rigidbody>().setMass(5);
  // With its gravity off, any speed on the boulder could come only from the handler; the zero
  // velocity below shows that it was not knocked.
  heavy.gameObject().getComponent<Rigidbody>()->setUseGravity(false);
  rider(c).onTriggerEnter(stone);
  rider(c).onTriggerEnter(heavy);
  physicsSteps(1);
  // The collider is switched off by the first touch, so a stone cannot be set off twice.
  EXPECT_FALSE(stone.enabled());
  EXPECT_FALSE(heavy.enabled());
  Rigidbody* body = stone.gameObject().getComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->mass(), 1000);
  // The knock gives -10 m/s, and the single physics step adds one step's worth of gravity.
  EXPECT_NEAR(body->velocity().y, -10 - 9.81f * Time::kFixedStep, 0.05f);
  EXPECT_FLOAT_EQ(heavy.gameObject().getComponent<Rigidbody>()->mass(), 5);
  EXPECT_EQ(heavy.gameObject().getComponent<Rigidbody>()->velocity(), Vector3::zero());

  struct Gate {
    const char* name;
    bool step;  // marks a tutorial step and switches itself off
  };
  for (const Gate& g : {Gate{"sign", false}, Gate{"brake", true}, Gate{"tilt", true}, Gate{"jump", true}}) {
    SCOPED_TRACE(g.name);
    // Reset for every gate, or the flag set by one would hide that the next did nothing.
    GameManager::instance->isTutorialInProgress = false;
    Collider& gate = thing("tutorial", g.name);
    rider(c).onTriggerEnter(gate);
    EXPECT_EQ(GameManager::instance->isTutorialInProgress, g.step);
    // A gate that marks a step works once and then switches its collider off; the sign marks
    // nothing and stays on.
    EXPECT_EQ(gate.enabled(), !g.step);
  }
  EXPECT_FALSE(Motorcycle_Controller::crash);
}

// ---- volumes, through the physics -----------------------------------------

// A torso (a rigid body without gravity) carrying a rider trigger, and
// volumes placed around it.
class BodyTriggerVolumeTest : public BikeFixture {
 protected:
  BodyTriggerVolumeTest() {
    World::Batch batch(world());
    GameObject& torso = world().create("Torso");
    torso.transform().setPosition({0, 5, 0});
    torso.addComponent<SphereCollider>().setRadius(0.2f);
    body = &torso.addComponent<Rigidbody>();
    body->setMass(7);
    // With no gravity on the torso, the speed it gains inside a volume is the volume's doing
    // alone.
    body->setUseGravity(false);
    // The trigger is a child without a rigid body of its own, so it moves with the torso and the
    // pushes have to reach the torso's body.
    GameObject& sense = world().create("RiderTrigger", &torso.transform());
    auto& capsule = sense.addComponent<CapsuleCollider>();
    capsule.setTrigger(true);
    trigger = &sense.addComponent<BodyTrigger>();
  }
  GameObject& zone(const char* tag) {
    // The volume is 20 m wide and centred on the torso, which leaves it 10 m of room each way, far
    // more than it drifts in a few steps.
    GameObject& v = volume({0, 5, 0}, {20, 20, 20}, tag);
    v.setTag(tag);
    return v;
  }
  Rigidbody* body = nullptr;
  BodyTrigger* trigger = nullptr;
};

TEST_F(BodyTriggerVolumeTest, PushesChangeTheVelocityByTheirVectorEveryPhysicsStep) {
  struct Case {
    const char* tag;
    Vector3 perStep;
  };
  for (const Case& k : {Case{"fly", {1.5f, 3.5f, 0}}, Case{"flyJungle", {0, 1, 0}},
                        Case{"flyleft", {-0.5f, 1, 0}}, Case{"left", {-1.5f, 0, 0}},
                        Case{"right", {1.5f, 0, 0}}, Case{"flyDown", {0, -1.5f, 0}},
                        Case{"Checkpoint", {0, 0, 0}}}) {
    SCOPED_TRACE(k.tag);
    GameObject& v = zone(k.tag);
    // Back to the centre, since the pushes of the case before have moved the torso.
    body->setPosition({0, 5, 0});
    physicsSteps(2);  // inside from here on
    // The first two steps let the physics notice the overlap, and their pushes are wiped here so
    // that exactly four are counted. For "fly" that makes 4 × (1.5, 3.5, 0) = (6, 14, 0). The
    // torso's mass of 7 does not enter, so the push is a change of velocity and not a force.
    body->setVelocity(Vector3::zero());
    physicsSteps(4);
    const Vector3 got = body->velocity();
    EXPECT_NEAR(got.x, 4 * k.perStep.x, 1e-3f);
    EXPECT_NEAR(got.y, 4 * k.perStep.y, 1e-3f);
    EXPECT_NEAR(got.z, 0, 1e-3f);
    world().destroyImmediate(v);
    // One step without the old volume, so that its overlap has ended before the next volume
    // appears.
    physicsSteps(1);
  }
  EXPECT_TRUE(log().contains("fly Torso"));
  EXPECT_TRUE(log().contains("right"));
  EXPECT_FALSE(Motorcycle_Controller::crash);
}

TEST_F(BodyTriggerVolumeTest, LeavingAGravityVolumeRestoresNormalGravityWhateverItWas) {
  physics().setGravity({0, -20, 0});
  GameObject& v = zone("gravity");
  physicsSteps(2);
  EXPECT_EQ(physics().gravity(), Vector3(0, -5, 0));
  // Moving the volume away ends the overlap while the volume still exists, so the exit handler
  // runs.
  v.transform().setPosition({0, 100, 0});
  physicsSteps(2);
  // The exit writes a fixed -9.8; the -20 from before the volume is not remembered.
  EXPECT_EQ(physics().gravity(), Vector3(0, -9.8f, 0));
}

TEST_F(BodyTriggerVolumeTest, SpeedDownHoldsTheBikeAtFiftyInsideAndSixtyAfter) {
  // The bike is at x = 50 and the volume reaches only to x = 10, so it is the torso's trigger, not
  // the bike's own rider, that changes the speed.
  Motorcycle_Controller& bike = spawn({50, 20, 0});
  physicsSteps(1);
  GameObject& v = zone("speedDown");
  physicsSteps(2);
  EXPECT_FLOAT_EQ(bike.speed, 50);
  bike.speed = 88;
  physicsSteps(1);
  EXPECT_FLOAT_EQ(bike.speed, 50) << "set again on every step inside";
  v.transform().setPosition({0, 100, 0});
  physicsSteps(2);
  EXPECT_FLOAT_EQ(bike.speed, 60);
}

// ---- the landing check ----------------------------------------------------

class BodyTriggerLandingTest : public BikeFixture {
 protected:
  Motorcycle_Controller& dropped(Vector3 at, Quaternion rotation, float speedX) {
    longFloor();
    Motorcycle_Controller& c = spawn();
    c.transform().setRotation(rotation);
    c.transform().setPosition(at);
    step();
    // Every body gets the same forward speed and keeps its own falling speed. Pushing only one of
    // them would make the joints jerk the others along and spoil the landing.
    for (Rigidbody* rb : c.gameObject().getComponentsInChildren<Rigidbody>())
      rb->setVelocity({speedX, rb->velocity().y, 0});
    return c;
  }
};

TEST_F(BodyTriggerLandingTest, ALevelLandingFromThreeMetresAtTenMetresPerSecondDoesNotCrash) {
  dropped({0, 3, 0}, Quaternion::identity(), 10);
  // A fall from 3 m takes at most about 0.8 s, so the three seconds also cover the landing and the
  // ride after it.
  simulate(3);
  EXPECT_FALSE(Motorcycle_Controller::crash);
  EXPECT_FALSE(log().contains("In fail condition"));
}

TEST_F(BodyTriggerLandingTest, LandingOnTheHeadCrashesTheRiderAndTheRiderTumblesOff) {
  Motorcycle_Controller& c = dropped({0, 3, 0}, Quaternion::euler({0, 0, 180}), 3);
  // Looked up before the crash, while the rider still hangs under the bike.
  Rigidbody& pelvis = *c.gameObject().transform().find("Biker")->gameObject().getComponent<Rigidbody>();
  simulate(1.2);
  EXPECT_TRUE(log().contains("In fail if "));
  // The floor carries no special tag, and any unknown tag counts as a crash.
  EXPECT_TRUE(log().contains("Tag is Untagged"));
  EXPECT_TRUE(Motorcycle_Controller::crashed);
  EXPECT_FALSE(c.hips);
  // Loose from the bike: lifting the bike away leaves the rider on the floor.
  simulate(1);
  // All five bodies of the bike are thrown upwards together. At 8 m/s they rise about 1.96 m in
  // 0.3 s against gravity, which leaves some room above the 1.5 m asked for below.
  for (Rigidbody* rb : {c.body.get(), c.frontFork.get(), c.frontWheel.get(), c.rearFork.get(), c.rearWheel.get()})
    rb->setVelocity({0, 8, 0});
  simulate(0.3);
  EXPECT_GT((c.body->position() - pelvis.position()).magnitude(), 1.5f);
  // A pelvis still near the floor shows that the gap came from the bike rising alone; a joint left
  // in place would have pulled the rider up with it.
  EXPECT_LT(pelvis.position().y, 0.6f);
}

}  // namespace
}  // namespace rr::test
