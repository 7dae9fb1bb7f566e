// How a ride in a real level scene ends: the bike's own crash fails it like
// the rider's (in the career and the timed mode), the first ending wins
// either way round, a bike that leaves the world or drops into a pit ends
// the ride, the pause stays within reach until the ending's panel, gravity
// does not leak into the next ride, and the timed clock runs on while the
// controls are hidden and while a carrier takes the bike across.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameRuntime.h"
#include "app/RideRun.h"
#include "bike/Motorcycle_Controller.h"
#include "bike/player.h"
#include "platform/ads/AdsPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "session/BodyTrigger.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/OverAllGameMannager.h"
#include "session/PrefKeys.h"
#include "support/TempDir.h"

namespace rr {
namespace {

// A ride of a shipped stage in a game of its own, with no adverts: every
// ending opens its panel the moment it is asked for.
class RideEndings : public ::testing::Test {
 protected:
  RideEndings() : game(options()) { AdsPlatform::of(engine()).reachability().setOverride(false); }
  AppOptions options() {
    AppOptions o;
    o.headless = true;
    o.scratch = true;
    o.dataDir = data.path();
    return o;
  }
  Engine& engine() { return game.engine(); }
  Preferences& prefs() { return game.prefs(); }
  GameManager& gm() { return *GameManager::instance; }

  void start(const std::string& env, int stage, int mode = 0) {
    prefs().setInt(keys::kMyMode, mode);
    std::string error;
    run = RideRun::startIn(engine(), {env, stage}, &error);
    ASSERT_TRUE(run) << error;
    ride(0.1f);
  }
  void ride(float seconds, bool throttle = false) {
    StepInput in;
    in.controls.accelerate = throttle;
    for (int i = 0; i < static_cast<int>(seconds / Time::kFixedStep + 0.5f); ++i) run->step(in);
  }
  // Puts the whole bike at a world position (its bodies follow before the next step).
  void moveBike(Vector3 at) { gm().playerBike->transform().setPosition(at); }
  Rigidbody& body() { return *gm().motorcycle->body; }
  Vector3 finishOf(int stage) {
    return LevelManager::inst->completeObject[static_cast<size_t>(stage)]->transform().position();
  }
  // Sinks the bike's frame into the ground at the start of Desert stage 1:
  // the frame reports the ground first, so the crash is the bike's own.
  void sinkTheFrame() {
    moveBike({-12, -1.2f, 0});
    ride(0.1f);
  }

  bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
  bool failPanel() { return shown(gm().LevelFailedPanel); }
  bool completePanel() { return shown(gm().LevelCompletepanel); }
  bool pauseReachable() { return shown(gm().PauseButton); }
  float clockSeconds() {
    const OverAllGameMannager& c = *OverAllGameMannager::OA_GM;
    return c.minutes * 60 + c.seconds + c.miliSec / 100;
  }

  test::TempDir data{"rr-endings"};
  GameRuntime game;
  std::unique_ptr<RideRun> run;
};

class BikeFrameCrash : public RideEndings, public ::testing::WithParamInterface<int> {};

TEST_P(BikeFrameCrash, FailsTheRideThreeSecondsLaterAsTheRidersCrashDoes) {
  const int mode = GetParam();
  start("Desert", 1, mode);
  const float before = clockSeconds();
  sinkTheFrame();
  ASSERT_TRUE(Motorcycle_Controller::crash);
  EXPECT_EQ(gm().ending(), GameManager::Ending::kCrashed);
  EXPECT_TRUE(gm().playerBike->getComponentInChildren<player>()->isInvoking("Failed"));
  EXPECT_FALSE(shown(gm().HUDPanel));
  EXPECT_TRUE(pauseReachable()) << "the way to the pause stays until the panel";
  if (mode == 1) {
    const float stopped = clockSeconds();
    EXPECT_LE(stopped, before);
    ride(2);
    EXPECT_FLOAT_EQ(clockSeconds(), stopped) << "the crash stops the clock";
  } else {
    ride(2);
  }
  ride(0.7f);
  EXPECT_FALSE(failPanel());
  ride(0.4f);
  EXPECT_TRUE(failPanel());
  EXPECT_EQ(prefs().getInt(keys::kInterstialAdType), 6);
  EXPECT_FALSE(shown(gm().ExteraTimeBtn)) << "a crash, not a time-out";
  EXPECT_FALSE(pauseReachable());
  // The riderless bike, put where the finish is, finishes nothing.
  moveBike(finishOf(1));
  ride(8);
  EXPECT_FALSE(completePanel());
  EXPECT_FALSE(BodyTrigger::finish);
}

INSTANTIATE_TEST_SUITE_P(Modes, BikeFrameCrash, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) {
                           return p.param == 1 ? "Timed" : "Career";
                         });

TEST_F(RideEndings, AFinishAfterACrashAndACrashAfterTheFinishAreIgnored) {
  // Crashed first: the bike slides over the line; only the fail panel opens.
  start("Desert", 1);
  sinkTheFrame();
  ride(1);
  gm().playerBike->getComponentInChildren<BodyTrigger>()->onTriggerEnter(
      *LevelManager::inst->completeObject[1]->getComponent<Collider>());
  ride(8);
  EXPECT_TRUE(failPanel());
  EXPECT_FALSE(completePanel());
  EXPECT_FALSE(BodyTrigger::finish);
  EXPECT_NE(prefs().getInt(keys::lockedStage(2, 2)), keys::kUnlocked) << "no unlock";
  run.reset();

  // Finished first: the rider is thrown off after the line; only the complete panel opens.
  start("Marine", 0);
  moveBike(finishOf(0) - Vector3{6, finishOf(0).y - 0.3f, 0});
  ride(2, true);
  ASSERT_TRUE(BodyTrigger::finish);
  moveBike({finishOf(0).x, -1.5f, 0});  // into the ground: the bike's and the rider's crash
  ride(0.2f);
  EXPECT_TRUE(Motorcycle_Controller::crash);
  EXPECT_EQ(gm().ending(), GameManager::Ending::kFinished);
  ride(8);
  EXPECT_TRUE(completePanel());
  EXPECT_FALSE(failPanel());
  EXPECT_EQ(prefs().getInt(keys::kInterstialAdType), 7);
  // Asked again by content, the ending opens nothing a second time.
  gm().levelFailed();
  gm().levelComplete();
  EXPECT_FALSE(failPanel());
  EXPECT_EQ(prefs().getInt(keys::kInterstialAdType), 7);
}

TEST_F(RideEndings, ABikeOffTheWorldOrDownAPitEndsTheRide) {
  struct Case {
    const char* what;
    Vector3 at;
  };
  // Marine stage 4 has a gap from x 36 to 51.2 whose floor lies under the
  // water's colour; off the track's side there is nothing at all.
  for (const Case& c :
       {Case{"the pit's floor", {43, -5.2f, 0}}, Case{"off the world", {0, -60, 0}}}) {
    SCOPED_TRACE(c.what);
    start("Marine", 4);
    moveBike(c.at);
    ride(0.5f);
    EXPECT_TRUE(Motorcycle_Controller::crash);
    ride(3);
    EXPECT_TRUE(failPanel());
    run.reset();
  }
}

TEST_F(RideEndings, ThePauseDuringAPendingFailureHoldsThePanelUntilResume) {
  start("Desert", 1);
  sinkTheFrame();
  ASSERT_TRUE(pauseReachable());
  gm().PauseBtnFunction();
  ride(0.1f);
  EXPECT_TRUE(shown(gm().LevelPausePanel));
  ride(4);
  EXPECT_FALSE(failPanel()) << "no panel on top of the pause";
  gm().ResumeBtnFunction();
  ride(0.1f);
  EXPECT_FALSE(shown(gm().LevelPausePanel));
  EXPECT_TRUE(failPanel());
  EXPECT_FALSE(shown(gm().HUDPanel)) << "no controls after a crash";
  gm().Controls(true);  // a carrier's far side
  EXPECT_FALSE(shown(gm().HUDPanel)) << "nor from a carrier";
}

TEST_F(RideEndings, EveryRideStartsWithNormalGravity) {
  // Snow stage 5 opens with a low-gravity cave from x 22; its kicker at x 25 is 0.5 m up.
  for (const char* way : {"restart", "home"}) {
    SCOPED_TRACE(way);
    start("Snow", 5);
    moveBike({25, 0.8f, 0});
    ride(0.3f);
    PhysicsWorld& physics = *engine().system<PhysicsWorld>();
    ASSERT_EQ(physics.gravity().y, -5) << "inside the cave";
    gm().Buttonsargs(way);
    ride(0.1f);
    if (std::string(way) == "home") {
      ASSERT_EQ(engine().scenes().activeName(), "Menu");
      run.reset();
      start("Marine", 0);
    }
    EXPECT_EQ(physics.gravity(), PhysicsWorld::kDefaultGravity);
    run.reset();
  }
}

TEST_F(RideEndings, TheTimedClockRunsWhileTheControlsAreHiddenAndOnACarrier) {
  start("Desert", 1, 1);
  gm().Controls(false);
  float before = clockSeconds();
  ride(2);
  EXPECT_NEAR(before - clockSeconds(), 2, 0.1f) << "controls hidden";
  EXPECT_TRUE(pauseReachable());
  run.reset();

  // The Island's ferry on stage 3: boarded from the quay, across, and off.
  start("Marine", 3, 1);
  moveBike({56, 1.3f, 0});
  ride(4, true);
  ASSERT_FALSE(shown(gm().HUDPanel)) << "on board";
  before = clockSeconds();
  ride(3, true);
  EXPECT_NEAR(before - clockSeconds(), 3, 0.1f) << "on the ferry";
  EXPECT_TRUE(pauseReachable());
}

}  // namespace
}  // namespace rr
