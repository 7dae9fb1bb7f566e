/*
 * Plays small hand-made clips on one object and compares its transform, active flags and recorded
 * calls with values worked out from the keys. The animation system moves the controller forward
 * with each simulated frame; the controller then samples its current state, fires the events it
 * passed and follows transitions. Clips address the object itself or a child by name, and events
 * reach behaviours through the operations they declare. States and parameters have to be set up
 * before the frames that are meant to use them.
 */
#include "platform/anim/Animator.h"

#include <gtest/gtest.h>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/World.h"
#include "support/EngineFixture.h"

namespace rr {
namespace {

// Receives animation events. The names given in declare() are what a clip's events are matched
// against, and each call is stored with the game time at which it arrived.
class AnimRecorder : public BehaviourOf<AnimRecorder> {
 public:
  static void declare(Operations<AnimRecorder>& ops) {
    ops.add("Hit", &AnimRecorder::hit).add("Step", &AnimRecorder::stepTo);
  }
  void hit() { calls.push_back({"Hit", time().time()}); }
  void stepTo(int n) { calls.push_back({"Step " + std::to_string(n), time().time()}); }
  struct Call {
    std::string what;
    double at;
  };
  std::vector<Call> calls;
};

class AnimatorTest : public test::EngineFixture {
 protected:
  AnimatorTest() : object(world().create("Carrier")) {
    // The system is what drives controllers during simulate() and step(); without it a clip would
    // move only through a direct call to advance().
    engine().addSystem(std::make_unique<AnimationSystem>(engine()));
    animator = &object.addComponent<Animator>();
    recorder = &object.addComponent<AnimRecorder>();
  }
  // A clip that runs along (0,0,0) → (10,0,0) → (10,5,0) in two seconds.
  static std::shared_ptr<AnimationClip> path(bool loop) {
    auto clip = std::make_shared<AnimationClip>("Path", loop);
    clip->position("", {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {10, 5, 0}}});
    return clip;
  }
  Vector3 at() const { return object.transform().localPosition(); }

  GameObject& object;
  Animator* animator;
  AnimRecorder* recorder;
};

TEST_F(AnimatorTest, AClipMovesTheTransformAlongItsKeys) {
  animator->baseLayer().state("Move", path(false));
  struct Case {
    double until;
    Vector3 expected;
  };
  for (const Case c : {Case{0.5, {5, 0, 0}}, Case{1.0, {10, 0, 0}}, Case{1.5, {10, 2.5f, 0}},
                       Case{2.0, {10, 5, 0}}, Case{4.0, {10, 5, 0}}}) {
    // The cases give absolute times, so only the part not yet simulated is run. At 1.5 seconds the
    // second stretch is half done, which gives y 2.5, and at 4 seconds the finished clip still
    // holds its last key.
    simulate(c.until - engine().time().time());
    EXPECT_TRUE(approxEqual(at(), c.expected, 1e-3f)) << "at " << c.until << " s: " << at();
  }
}

// After 2.25 seconds the two-second clip is 0.25 seconds into its second pass, so x is 2.5. The
// rotor has then made a quarter of its full turn, 90 degrees. Keys of 0 and 360 describe the same
// orientation, so blending orientations instead of angles would leave the rotor still.
TEST_F(AnimatorTest, ALoopingClipWrapsAndRotationKeysMayTurnPastHalfATurn) {
  auto spin = std::make_shared<AnimationClip>("Spin", true);
  spin->rotation("Rotor", {{0, {0, 0, 0}}, {1, {0, 360, 0}}});
  spin->position("", {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {10, 5, 0}}});
  GameObject& rotor = world().create("Rotor", &object.transform());
  animator->baseLayer().state("Spin", spin);
  simulate(2.25);
  EXPECT_TRUE(approxEqual(at(), {2.5f, 0, 0}, 1e-2f)) << at();
  EXPECT_NEAR(rotor.transform().localEulerAngles().y, 90, 0.5f);
}

// Scale is blended and flags switch in one step. At 0.1 seconds the scale is 0.1 / 0.5 = 0.2 and
// the badge is still off; by 0.4 seconds its key at 0.25 has been passed.
TEST_F(AnimatorTest, ScaleAndActiveFlagsFollowTheirKeys) {
  auto clip = std::make_shared<AnimationClip>("PopIn");
  clip->scale("", {{0, {0, 0, 0}}, {0.5f, {1, 1, 1}}});
  clip->active("Badge", {{0, false}, {0.25f, true}});
  GameObject& badge = world().create("Badge", &object.transform());
  animator->baseLayer().state("PopIn", clip);
  simulate(0.1);
  EXPECT_FALSE(badge.activeSelf());
  EXPECT_NEAR(object.transform().localScale().x, 0.2f, 0.01f);
  simulate(0.3);
  EXPECT_TRUE(badge.activeSelf());
}

// The events are added out of time order but have to fire in it. An event is due in the first
// frame that reaches its time, hence the tolerance of one frame. The one at the very end must not
// repeat while the finished clip holds its last pose.
TEST_F(AnimatorTest, AnEventCallsItsOperationOnceAtItsTime) {
  auto clip = path(false);
  clip->event(0.5f, "Hit").event(0, "Step", 1).event(2, "Step", 2);
  animator->baseLayer().state("Move", clip);
  simulate(0.48);
  ASSERT_EQ(recorder->calls.size(), 1u) << "the event at 0 fires with the first frame";
  EXPECT_EQ(recorder->calls[0].what, "Step 1");
  simulate(0.05);
  ASSERT_EQ(recorder->calls.size(), 2u);
  EXPECT_EQ(recorder->calls[1].what, "Hit");
  EXPECT_NEAR(recorder->calls[1].at, 0.5, 1.0 / 60 + 1e-6);
  simulate(5);
  ASSERT_EQ(recorder->calls.size(), 3u) << "the end event once, then nothing more";
  EXPECT_EQ(recorder->calls[2].what, "Step 2");
}

// In 3.2 seconds the one-second clip passes its event at 0.5, 1.5 and 2.5. Advancing by 2 more
// seconds in a single call passes 3.5 and 4.5, so every crossed pass counts and not just the last
// one.
TEST_F(AnimatorTest, ALoopingClipFiresItsEventsOncePerPassEvenOverALongFrame) {
  auto clip = std::make_shared<AnimationClip>("Dance", true);
  clip->position("", {{0, {0, 0, 0}}, {1, {1, 0, 0}}});
  clip->event(0.5f, "Hit");
  animator->baseLayer().state("Dance", clip);
  simulate(3.2);
  EXPECT_EQ(recorder->calls.size(), 3u);
  animator->advance(2.0f);  // two passes in one go
  EXPECT_EQ(recorder->calls.size(), 5u);
}

// The clip's own clock stops while the controller is disabled. Play resumes at 0.5 seconds, and
// 0.3 more bring x to 8 and pass the event at 0.75. Had the clock run on, the object would already
// be on its second stretch.
TEST_F(AnimatorTest, ADisabledControllerHoldsItsClipAndContinuesWhenEnabled) {
  auto clip = path(false);
  clip->event(0.75f, "Hit");
  animator->baseLayer().state("Move", clip);
  simulate(0.5);
  animator->setEnabled(false);
  const Vector3 held = at();
  simulate(1);
  EXPECT_EQ(at(), held);
  EXPECT_TRUE(recorder->calls.empty());
  animator->setEnabled(true);
  simulate(0.3);
  EXPECT_TRUE(approxEqual(at(), {8, 0, 0}, 0.2f)) << at();
  EXPECT_EQ(recorder->calls.size(), 1u);

  object.setActive(false);  // an inactive object holds as well
  const Vector3 inactive = at();
  simulate(0.5);
  object.setActive(true);
  EXPECT_EQ(at(), inactive);
}

TEST_F(AnimatorTest, BoolIntAndTriggerParametersDriveTheStateMachine) {
  auto show = std::make_shared<AnimationClip>("Show");
  show->scale("", {{0, {0, 0, 0}}, {0.25f, {1, 1, 1}}});
  auto hide = std::make_shared<AnimationClip>("Hide");
  hide->scale("", {{0, {1, 1, 1}}, {0.25f, {0, 0, 0}}});
  auto wave = std::make_shared<AnimationClip>("Wave");
  wave->position("", {{0, {0, 1, 0}}, {0.5f, {0, 2, 0}}});
  using Mode = AnimatorCondition::Mode;
  animator->addParameter("SettingPannel", ParameterKind::kBool);
  animator->addParameter("index", ParameterKind::kInt);
  animator->addParameter("wave", ParameterKind::kTrigger);
  animator->baseLayer()
      .state("Idle", nullptr)
      .state("Shown", show)
      .state("Hidden", hide)
      .state("Wave", wave)
      .transition("Idle", "Shown", {{"SettingPannel", Mode::kIf}})
      .transition("Shown", "Hidden", {{"SettingPannel", Mode::kIfNot}})
      .transition("Hidden", "Shown", {{"SettingPannel", Mode::kIf}})
      .transition("", "Wave", {{"wave", Mode::kIf}, {"index", Mode::kEquals, 3}})
      .transition("Wave", "Idle", {}, 1.f);

  step();
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_TRUE(animator->setBool("SettingPannel", true));
  simulate(0.5);
  EXPECT_EQ(animator->currentState(), "Shown");
  // Half a second is longer than the 0.25-second clip, so the last key is held exactly and no
  // tolerance is needed.
  EXPECT_EQ(object.transform().localScale(), Vector3::one());
  animator->setBool("SettingPannel", false);
  simulate(0.5);
  EXPECT_EQ(animator->currentState(), "Hidden");
  EXPECT_EQ(object.transform().localScale(), Vector3::zero());

  // index is still 0, so the transition's second condition fails. The trigger has to stay set
  // through these frames and takes effect once index becomes 3.
  animator->setTrigger("wave");  // waits for its companion condition
  step(3);
  EXPECT_EQ(animator->currentState(), "Hidden");
  animator->setInteger("index", 3);
  step();
  EXPECT_EQ(animator->currentState(), "Wave");
  EXPECT_FALSE(animator->getBool("wave")) << "the trigger is used up";
  // Wave lasts 0.5 seconds and leaves after one full play. index is still 3 at that point, but the
  // trigger has been used up, so Wave is not entered again, and SettingPannel is false, so Idle
  // does not move on to Shown.
  simulate(0.6);
  EXPECT_EQ(animator->currentState(), "Idle") << "back after playing once";
}

// A setter reports false for an unknown name or for the wrong kind and stores nothing. Setting the
// bool "cam" as an integer is not converted, so it still reads false.
TEST_F(AnimatorTest, MissingOrMismatchedParametersAreIgnored) {
  animator->addParameter("cam", ParameterKind::kBool);
  EXPECT_FALSE(animator->setBool("speedIncrease", true));
  EXPECT_FALSE(animator->getBool("speedIncrease"));
  EXPECT_FALSE(animator->setInteger("cam", 1));
  EXPECT_EQ(animator->getInteger("cam"), 0);
  EXPECT_FALSE(animator->getBool("cam"));
}

// The result is a blend by weight: a quarter of the raised height of 10 over a base of 0 gives
// 2.5, and weight 0 leaves the base alone. Setting a weight on layer 0 has no effect.
TEST_F(AnimatorTest, AHigherLayerOverridesTheBaseByItsWeight) {
  auto still = std::make_shared<AnimationClip>("Still");
  still->position("", {{0, {0, 0, 0}}});
  auto raised = std::make_shared<AnimationClip>("Raised");
  raised->position("", {{0, {0, 10, 0}}});
  animator->baseLayer().state("Still", still);
  animator->addLayer("Camera", 1).state("Raised", raised);
  step();
  EXPECT_EQ(at(), (Vector3{0, 10, 0}));
  animator->setLayerWeight(1, 0.25f);
  step();
  EXPECT_TRUE(approxEqual(at(), {0, 2.5f, 0}));
  animator->setLayerWeight(1, 0);
  step();
  EXPECT_EQ(at(), Vector3::zero());
  animator->setLayerWeight(0, 0);
  EXPECT_EQ(animator->layerWeight(0), 1.f) << "the base layer always counts fully";
}

// The first frame fires "Explode", which no behaviour declares, and this ends in a log line
// instead of stopping the clip. The second event destroys the object from inside the controller's
// own event call, so the controller must not touch itself or the object after that call returns.
TEST_F(AnimatorTest, AnEventWithoutAReceiverLogsAndAnEventThatDestroysTheObjectIsSafe) {
  auto clip = std::make_shared<AnimationClip>("Boom");
  clip->event(0, "Explode").event(0.1f, "Hit");
  animator->baseLayer().state("Boom", clip);
  step();
  EXPECT_TRUE(log().contains("Animation event Explode on Carrier: no behaviour has this operation"));

  class Destroyer : public BehaviourOf<Destroyer> {
   public:
    static void declare(Operations<Destroyer>& ops) { ops.add("Hit", &Destroyer::boom); }
    void boom() { world().destroyImmediate(gameObject()); }
  };
  object.addComponent<Destroyer>();
  // After this the fixture's object, animator and recorder are gone and may no longer be used, so
  // the check goes through the world by name.
  simulate(0.2);
  EXPECT_EQ(world().find("Carrier"), nullptr);
}

}  // namespace
}  // namespace rr
