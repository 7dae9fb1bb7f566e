// A ride recorded while it is played replays exactly: the same trail, bit for
// bit, and the same outcome, in a runtime of its own.

#include <gtest/gtest.h>

#include <optional>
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

// Recorded at the player's drawing rate, the ride replays at one step per
// frame and at that rate alike, bit for bit.
class RideReplayAtRate : public ::testing::TestWithParam<int> {};

TEST_P(RideReplayAtRate, ARecordedRideReplaysExactly) {
  const double frame = 1.0 / GetParam();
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
    // The player's hands on the on-screen controls, the device tilted, a jump,
    // by the clock. (The ride's flags are those of the last ride until its
    // first frame.)
    const double start = engine.time().time();
    bool jumped = false;
    for (int f = 0; f < 12 * GetParam() &&
                    (f == 0 || (!BodyTrigger::finish && !Motorcycle_Controller::crash));
         ++f) {
      const double t = engine.time().time() - start;
      gm->isThrottledefine(t < 5.2);
      gm->isLeftdefine(t >= 0.8 && t < 1.0);
      gm->isrightdefine(t >= 3.4 && t < 3.52);
      gm->isbrakedefine(t >= 5.2);
      game.input().setAccelerometer({t >= 0.4 && t < 0.6 ? 0.3f : 0.f, -1, 0});
      if (t >= 1.8 && !jumped) {
        gm->jump();
        jumped = true;
      }
      engine.frame(frame);
    }
    recorded = recorder.finish();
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

  const RideRecording file = *parseRecording(writeRecording(recorded), "ride").recording;
  std::optional<uint64_t> poseHash;
  for (int replayHz : {50, GetParam()}) {
    SCOPED_TRACE("replayed at " + std::to_string(replayHz) + " Hz");
    std::string error;
    std::unique_ptr<RideRun> run = RideRun::start(setupOf(file), &error);
    ASSERT_TRUE(run) << error;
    run->setFrameRate(replayHz);
    const ReplayReport replay = replayOn(*run, file);
    EXPECT_FALSE(replay.partedAt);
    EXPECT_EQ(replay.finished, recorded.finished);
    EXPECT_EQ(replay.finishStep, recorded.outcomeStep);
    const size_t shared = std::min(replay.trail.size(), recorded.trail.size());
    EXPECT_EQ(std::vector<TrailPoint>(replay.trail.begin(),
                                      replay.trail.begin() + static_cast<long>(shared)),
              recorded.trail);
    if (poseHash) {
      EXPECT_EQ(replay.poseHash, *poseHash);
    }
    poseHash = replay.poseHash;
  }
}

INSTANTIATE_TEST_SUITE_P(DrawnAt, RideReplayAtRate, ::testing::Values(50, 30, 60, 144),
                         [](const ::testing::TestParamInfo<int>& rate) {
                           return std::to_string(rate.param) + "Hz";
                         });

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

  EXPECT_EQ(out.str().find("warning"), std::string::npos) << out.str();

  // Made for other physics and for stage data that has changed since: it
  // still plays, and says so first.
  RideRecording stale = proof;
  stale.physicsVersion = kPhysicsVersion + 100;
  stale.stageHash = "0000000000000000";
  assets.write(assets.dir / "stale.json", writeRecording(stale));
  std::istringstream again("replay \"" + (assets.dir / "stale.json").string() + "\"\n");
  out.str("");
  ASSERT_EQ(driver.run(again), 0) << out.str();
  const std::string warning =
      R"({"line":1,"warning":"this recording may not ride as recorded: it was recorded with )"
      "physics version " + std::to_string(kPhysicsVersion + 100) + ", this build has " +
      std::to_string(kPhysicsVersion) +
      "; Marine stage 1 has changed since it was recorded (stage hash " +
      stageHashOfFile(assets.stageFile(), 1, nullptr) +
      ", the recording's 0000000000000000)\"}\n{\"line\":1,\"replay\"";
  EXPECT_NE(out.str().find(warning), std::string::npos)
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
