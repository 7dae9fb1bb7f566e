// A ride recorded while it is played replays exactly: the same trail, bit for
// bit, and the same outcome, in a runtime of its own.

#include <gtest/gtest.h>

#include <sstream>

#include "app/GameRuntime.h"
#include "app/HeadlessDriver.h"
#include "bike/Motorcycle_Controller.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "session/BodyTrigger.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"
#include "session/RideRecorder.h"
#include "stagetools/StageToolsFixture.h"

namespace rr {
namespace {

TEST(RideReplay, ARecordedRideReplaysExactly) {
  test::StageToolsAssets assets;
  test::TempDir data;
  RideRecording recorded;
  {
    AppOptions options;
    options.dataDir = data.path();
    options.scratch = true;
    GameRuntime game(options);
    Engine& engine = game.engine();
    game.prefs().setInt(keys::kMyLevel, 0);
    game.prefs().setInt(keys::kMyStage, 0);
    game.prefs().setInt(keys::kControl, 1);  // the player steers by tilting
    engine.scenes().load("Marine");
    engine.frame(Time::kFixedStep);
    GameManager* gm = GameManager::instance.get();
    ASSERT_TRUE(gm && gm->motorcycle);

    RideRecording r;
    r.environment = "Marine";
    r.stageHash = stageHashOfFile(assets.stageFile(), 0, nullptr);
    RideRecorder recorder(engine, r);
    // The player's hands on the on-screen controls, the device tilted, a jump.
    // (The ride's flags are those of the last ride until its first frame.)
    for (int frame = 0;
         frame < 600 && (frame == 0 || (!BodyTrigger::finish && !Motorcycle_Controller::crash));
         ++frame) {
      recorder.beforeFrame();
      gm->isThrottledefine(frame < 260);
      gm->isLeftdefine(frame >= 40 && frame < 50);
      gm->isrightdefine(frame >= 170 && frame < 176);
      gm->isbrakedefine(frame >= 260);
      game.input().setAccelerometer({frame >= 20 && frame < 30 ? 0.3f : 0.f, -1, 0});
      if (frame == 90) gm->jump();
      engine.frame(Time::kFixedStep);
    }
    recorder.beforeFrame();
    recorded = recorder.finish(BodyTrigger::finish ? recorder.steps() : -1);
  }
  ASSERT_GE(recorded.trail.size(), 3u);
  EXPECT_TRUE(recorded.tiltSteering);
  EXPECT_TRUE(recorded.finished) << "the scripted ride should reach the finish";
  const auto seen = [&](auto pick) {
    return std::any_of(recorded.steps.begin(), recorded.steps.end(), pick);
  };
  EXPECT_TRUE(seen([](const StepInput& s) { return s.jump; }));
  EXPECT_TRUE(seen([](const StepInput& s) { return s.controls.leanBack; }));
  EXPECT_TRUE(seen([](const StepInput& s) { return s.tilt == 0.3f; }));

  const ReplayReport replay = replayRecording(
      *parseRecording(writeRecording(recorded), "ride").recording, setupOf(recorded));
  ASSERT_EQ(replay.error, "");
  EXPECT_FALSE(replay.partedAt);
  EXPECT_EQ(replay.finished, recorded.finished);
  EXPECT_EQ(replay.finishStep, recorded.outcomeStep);
  const size_t shared = std::min(replay.trail.size(), recorded.trail.size());
  EXPECT_EQ(std::vector<TrailPoint>(replay.trail.begin(),
                                    replay.trail.begin() + static_cast<long>(shared)),
            recorded.trail);
}

}  // namespace
}  // namespace rr

namespace rr {
namespace {

// The driver's `replay FILE`: the ride in the driver's own engine, its outcome
// as a JSON line; a file that cannot be used fails the line with the reason.
TEST(RideReplay, TheDriverReplaysARecordingInItsEngine) {
  test::StageToolsAssets assets;
  const RideRecording proof = assets.throttleProof(1);
  ASSERT_TRUE(proof.finished);
  assets.write(assets.dir / "ride.json", writeRecording(proof));
  assets.write(assets.dir / "broken.json", "{}");

  test::TempDir data;
  AppOptions options;
  options.dataDir = data.path();
  options.scratch = true;
  GameRuntime game(options);
  std::ostringstream out;
  HeadlessDriver driver(game.engine(), out, 1.0 / 60.0);
  const std::string ride = (assets.dir / "ride.json").string();
  std::istringstream script("frames 5\nreplay \"" + ride + "\"\nexpect scene Marine\n");
  ASSERT_EQ(driver.run(script), 0) << out.str();
  EXPECT_NE(out.str().find("\"finished\":true,\"steps\":" + std::to_string(proof.outcomeStep)),
            std::string::npos)
      << out.str();

  std::istringstream broken("replay \"" + (assets.dir / "broken.json").string() + "\"\n");
  EXPECT_EQ(driver.run(broken), 1);
  EXPECT_NE(out.str().find("broken.json: no \\\"format\\\""), std::string::npos) << out.str();
}

// Replaying is watching: the store the driver runs on keeps its choices, its
// balance, its locks and its bests, also once the finish's delayed
// completion would have come.
TEST(RideReplay, TheDriversReplayLeavesTheStoreAsItWas) {
  test::StageToolsAssets assets;
  const RideRecording proof = assets.throttleProof(0);
  ASSERT_TRUE(proof.finished);
  assets.write(assets.dir / "ride.json", writeRecording(proof));
  test::TempDir data;
  AppOptions options;
  options.dataDir = data.path();
  options.scratch = true;
  GameRuntime game(options);
  std::ostringstream out;
  HeadlessDriver driver(game.engine(), out, 1.0 / 60.0);
  std::istringstream script(
      "pref set MyLevel int 2\npref set MyStage int 5\npref set TotalCoins int 70\n"
      "replay \"" +
      (assets.dir / "ride.json").string() +
      "\"\nwait 7\n"
      "expect pref TotalCoins 70\nexpect pref MyLevel 2\nexpect pref MyStage 5\n"
      "expect pref lockedStageIsland1 0\nexpect pref lockedStageDesert6 0\n"
      "expect pref InterstialAdType 0\nexpect pref bestTimeIsland0 0\n");
  ASSERT_EQ(driver.run(script), 0) << out.str();
  EXPECT_NE(out.str().find("\"coins\":2"), std::string::npos) << "the ride itself took the coins";
  EXPECT_FALSE(std::filesystem::exists(data.path() / "ghosts"));
}

}  // namespace
}  // namespace rr
