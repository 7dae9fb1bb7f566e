/*
 * Checks the stage countdown, from its text format and limits per stage up to whole rides played
 * frame by frame. Mode and stage go into the preferences first, then the scene is loaded, and the
 * next step makes that load take effect. The hundredths of the current second live in
 * OverAllGameMannager and outlast a scene change, so one ride can affect the next. A time-out is
 * recognised by the fail panel being active.
 */
#include "session/Timer.h"

#include <gtest/gtest.h>

#include "session/LevelFixture.h"

namespace rr {
namespace {

using test::LevelFixture;

class TimerTest : public LevelFixture {
 protected:
  TimerTest() {
    prefs().setInt(keys::kMyMode, 1);
    stageCount = 8;
  }
  // OA_GM is dereferenced unchecked, so a scene that creates it must have been loaded before.
  OverAllGameMannager& clock() { return *OverAllGameMannager::OA_GM; }
  std::string shown() { return world().find("timertext")->getComponent<Text>()->text(); }
  bool timedOut() { return gm().LevelFailedPanel->activeSelf(); }
  // Seconds of game time from the level's first frame until the fail panel opens.
  double secondsUntilTimeOut(double limit) {
    // The limit keeps a clock that never runs out from looping forever. Callers pass more than
    // they expect, so a missing time-out shows up as too long a ride.
    engine().scenes().load("Level");
    step();  // the load takes effect
    const double start = engine().time().time();
    while (!timedOut() && engine().time().time() - start < limit) step();
    return engine().time().time() - start;
  }
};

TEST(TimerFormat, WholeMinutesAndSecondsWithoutLeadingZeros) {
  EXPECT_EQ(Timer::format(0, 9), "0:9");
  EXPECT_EQ(Timer::format(1, 20), "1:20");
  EXPECT_EQ(Timer::format(1, 0), "1:0");
  EXPECT_EQ(Timer::format(0, 0), "0:0");
}

TEST(TimerLimits, EachStageHasItsLimitAndEveryOtherNumberSeventySeconds) {
  struct Case {
    int stage;
    float minutes, seconds;
  };
  // Stage 0 has 0 minutes and 60 seconds while stage 1 has 1 minute and 0: equally long, but the
  // fields are compared one by one.
  for (Case c : {Case{0, 0, 60}, Case{1, 1, 0}, Case{5, 1, 0}, Case{8, 1, 0}, Case{6, 1, 20},
                 Case{14, 1, 20}, Case{19, 1, 20}, Case{7, 1, 10}, Case{9, 1, 10}, Case{13, 1, 10},
                 Case{20, 1, 10}, Case{-1, 1, 10}}) {
    SCOPED_TRACE(c.stage);
    EXPECT_EQ(Timer::limitFor(c.stage).minutes, c.minutes);
    EXPECT_EQ(Timer::limitFor(c.stage).seconds, c.seconds);
  }
}

// The hundredths stand at 0 when the ride begins, so the first frame takes a second off 1:00,
// refills them to 100 and already uses up its own share.
TEST_F(TimerTest, TheFirstFrameCountsTheFirstSecondOffAtOnce) {
  prefs().setInt(keys::kMyStage, 1);  // 1:00
  engine().scenes().load("Level");
  step(2);  // the load, then the first frame
  EXPECT_EQ(shown(), "0:59");
  EXPECT_TRUE(clock().GameStart);
  EXPECT_TRUE(clock().Timmer);
  EXPECT_NEAR(clock().miliSec, 100 - 100 * kFrame, 1e-3);
}

TEST_F(TimerTest, HundredthsLeftFromTheLastRideAreCarriedIntoTheNext) {
  prefs().setInt(keys::kMyStage, 1);
  // The menu is loaded only so that the clock object exists and can be given its leftover
  // hundredths.
  engine().scenes().load("Menu");
  step();
  clock().miliSec = 37;
  engine().scenes().load("Level");
  step(2);
  EXPECT_EQ(shown(), "1:0") << "no second is counted off while hundredths are left";
  EXPECT_NEAR(clock().miliSec, 37 - 100 * kFrame, 1e-3);
}

// The second taken off at the start is made up at the end: a 60 second stage reaches 0:0 after
// about 59 seconds, and the panel opens when the last hundred hundredths are gone.
TEST_F(TimerTest, RidesLastTheirStagesLimitThenTheTimeOutPanelOpens) {
  struct Case {
    int stage;
    double seconds;
  };
  for (Case c : {Case{0, 60}, Case{6, 80}, Case{7, 70}}) {
    SCOPED_TRACE(c.stage);
    prefs().setInt(keys::kMyStage, c.stage);
    // Leftover hundredths would lengthen the ride. Before the first load there is no clock object
    // to reset.
    if (OverAllGameMannager::OA_GM) clock().miliSec = 0;
    EXPECT_NEAR(secondsUntilTimeOut(c.seconds + 2), c.seconds, 2 * kFrame);
    EXPECT_EQ(shown(), "0:0");
    EXPECT_FALSE(clock().GameStart);
    EXPECT_EQ(prefs().getInt(keys::kInterstialAdType), 5);
    EXPECT_TRUE(gm().ExteraTimeBtn->activeSelf());
  }
}

TEST_F(TimerTest, ExtraTimeShowsOneMinuteNineInItsFirstFrameAndLastsSeventySeconds) {
  prefs().setInt(keys::kMyStage, 1);
  ASSERT_NEAR(secondsUntilTimeOut(62), 60, 2 * kFrame);
  ASSERT_LT(clock().miliSec, 0.01f) << "a time-out leaves the current second run out";
  gm().ExteraTimeBtnFuntion();
  step();
  EXPECT_EQ(shown(), "1:9");
  // The panel from the first time-out must be closed by hand, or timedOut() would be true at once
  // and the loop below would not run.
  gm().LevelFailedPanel->setActive(false);
  // One frame of the extra time has already been played by the step above, so the start is moved
  // back by it.
  const double start = engine().time().time() - kFrame;
  while (!timedOut() && engine().time().time() - start < 72) step();
  EXPECT_NEAR(engine().time().time() - start, 70, 2 * kFrame);
}

TEST_F(TimerTest, PausingHoldsTheClockAndAFinishedRideNeverTimesOut) {
  prefs().setInt(keys::kMyStage, 1);
  loadLevel();
  // Stopping in mid-second means the single frame after resuming cannot change the shown second.
  simulate(17.5);
  const std::string before = shown();
  const float hundredths = clock().miliSec;
  gm().PauseBtnFunction();
  simulate(10);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(clock().miliSec, hundredths);
  gm().ResumeBtnFunction();
  step();
  EXPECT_EQ(shown(), before);
  EXPECT_NEAR(clock().miliSec, hundredths - 100 * kFrame, 1e-3);
  // A finish stops the clock (as the rider's finish sequence does).
  clock().GameStart = false;
  // About 42 seconds were left, so a clock still running would have timed out by now.
  simulate(60);
  EXPECT_FALSE(timedOut());
}

TEST_F(TimerTest, OtherModesShowNoClockAndNeverTimeOut) {
  prefs().setInt(keys::kMyMode, 0);
  loadLevel();
  simulate(65);
  // This Timmer is an object that can be switched off, unlike the flag of the same name on
  // clock().
  EXPECT_FALSE(gm().Timmer->activeSelf());
  EXPECT_FALSE(timedOut());
}

}  // namespace
}  // namespace rr
