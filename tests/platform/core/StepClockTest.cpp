// What a physics step asks for (a delayed call, a deferred or delayed
// destroy) and what an animation that animates physics moves come at the same
// step whatever the drawing rate: the ride is the same at 30, 50, 60 or 144
// frames a second.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "support/EngineFixture.h"

namespace rr::test {
namespace {

// In physics step 3 it asks for a call 0.11 s later, a destroy at once and one
// 0.11 s later; every step it notes which of them it sees done.
class StepAsker : public BehaviourOf<StepAsker> {
 public:
  static void declare(Operations<StepAsker>& ops) { ops.add("Called", &StepAsker::Called); }
  Ref<GameObject> now, later;
  int steps = 0;
  int calledAfter = -1, nowGoneAt = -1, laterGoneAt = -1;

  void onPhysicsStep() override {
    ++steps;
    if (nowGoneAt < 0 && steps > 3 && !now) nowGoneAt = steps;
    if (laterGoneAt < 0 && steps > 3 && !later) laterGoneAt = steps;
    if (steps != 3) return;
    invoke("Called", 0.11f);
    world().destroy(*now);
    world().destroy(*later, 0.11f);
  }
  void Called() { calledAfter = steps; }
};

class StepClockTest : public EngineFixture, public ::testing::WithParamInterface<int> {};

TEST_P(StepClockTest, WhatAStepAsksForComesAtTheSameStepAtEveryRate) {
  step(1, 0.02);
  GameObject& o = world().create("Asker");
  auto& asker = o.addComponent<StepAsker>();
  asker.now = world().create("GoesNow");
  asker.later = world().create("GoesLater");
  while (asker.steps < 20) step(1, 1.0 / GetParam());
  // Step 3 asks; the destroy is done before step 4, the call and the destroy
  // 0.11 s later after step 9, the first whose time reaches theirs.
  EXPECT_EQ(asker.nowGoneAt, 4);
  EXPECT_EQ(asker.calledAfter, 9);
  EXPECT_EQ(asker.laterGoneAt, 10);
}

TEST_P(StepClockTest, AnAnimationThatAnimatesPhysicsMovesWithTheSteps) {
  engine().addSystem(std::make_unique<AnimationSystem>(engine()));
  step(1, 0.02);
  GameObject& deck = world().create("Deck");
  auto clip = std::make_shared<AnimationClip>("Trip");
  clip->position("", {{0, {0, 0, 0}}, {1, {10, 0, 0}}});
  auto& animator = deck.addComponent<Animator>();
  animator.baseLayer().state("Trip", clip);
  animator.animatePhysics = true;
  const uint64_t start = engine().time().physicsStepCount();
  while (engine().time().physicsStepCount() - start < 25) {
    step(1, 1.0 / GetParam());
    // Between frames the deck stands where the steps so far took it.
    const auto steps = static_cast<float>(engine().time().physicsStepCount() - start);
    ASSERT_NEAR(deck.transform().position().x, 10 * steps * 0.02f, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(DrawnAt, StepClockTest, ::testing::Values(30, 50, 60, 144),
                         [](const ::testing::TestParamInfo<int>& rate) {
                           return std::to_string(rate.param) + "Hz";
                         });

}  // namespace
}  // namespace rr::test
