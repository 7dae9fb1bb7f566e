// Rides of the small straight test stage in one runtime with a data folder of
// its own: a finished ride becomes the stage's best and its ghost; the next
// ride has the ghost beside it; a ghost that does not fit is ignored with one
// log line and replaced; the setting switches the ghost off; and the replay
// of the ride just finished ends where the ride ended without changing any
// saved progress.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "app/GameRuntime.h"
#include "app/RideRun.h"
#include "bike/PhysicsVersion.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"
#include "session/GhostBike.h"
#include "session/GhostRide.h"
#include "session/PrefKeys.h"
#include "session/RideBests.h"
#include "session/RideReplay.h"
#include "stagetools/StageToolsFixture.h"

namespace rr {
namespace {

class RideBestsTest : public testing::Test {
 protected:
  RideBestsTest() {
    AppOptions options;
    options.dataDir = data.path();
    options.scratch = true;
    game = std::make_unique<GameRuntime>(options);
  }

  Engine& engine() { return game->engine(); }
  Preferences& prefs() { return game->prefs(); }
  std::filesystem::path ghostFile() { return data.path() / "ghosts/Island-0.json"; }

  // Starts stage 0 as the player's own ride.
  std::unique_ptr<RideRun> start() {
    RideSetup setup;
    setup.environment = "Marine";
    setup.countsAsPlay = true;
    std::string error;
    std::unique_ptr<RideRun> run = RideRun::startIn(engine(), setup, &error);
    EXPECT_TRUE(run) << error;
    return run;
  }
  // Holds the throttle to the finish, and one step more (the keeper sees the
  // finish at the next step). Returns the bike's position at the finish.
  Vector3 rideToTheFinish(RideRun& run) {
    StepInput throttle;
    throttle.controls.accelerate = true;
    while (!run.over() && run.steps() < 1500) run.step(throttle);
    EXPECT_TRUE(run.finished());
    const Vector3 end = run.bikePosition();
    run.step(throttle);
    return end;
  }
  RideBests& keeper() { return *world().find("RideBests")->getComponent<RideBests>(); }
  World& world() { return engine().world(); }
  int logLinesWith(const std::string& text) {
    int n = 0;
    for (const LogLine& line : engine().log().history())
      n += line.text.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  void writeGhostFile(const std::string& text) {
    std::filesystem::create_directories(ghostFile().parent_path());
    std::ofstream(ghostFile(), std::ios::trunc) << text;
  }

  test::StageToolsAssets assets;
  test::TempDir data{"rr-bests"};
  std::unique_ptr<GameRuntime> game;
};

TEST_F(RideBestsTest, AFinishedRideIsTheBestAndItsGhostRidesTheNextOne) {
  // The stage's proof took 100 s: any finish is gold.
  RideRecording proof;
  proof.environment = "Marine";
  proof.finished = true;
  proof.outcomeStep = 5000;
  assets.write(assets.proofFile(0), writeRecording(proof));
  {
    std::unique_ptr<RideRun> run = start();
    ASSERT_TRUE(run);
    EXPECT_FALSE(world().find("GhostBike")) << "no ghost before a stage was ever finished";
    rideToTheFinish(*run);
    const float best = prefs().getFloat("bestTimeIsland0");
    EXPECT_FLOAT_EQ(best, static_cast<float>(run->finishStep()) * 0.02f);
    EXPECT_EQ(prefs().getInt("bestCoinsIsland0"), run->coinsCollected());
    EXPECT_TRUE(keeper().lastUpdate().newTime);
    EXPECT_EQ(keeper().MedalText->text(), "GOLD");
    EXPECT_EQ(keeper().RideCoinsText->text(), std::to_string(run->coinsCollected()) + "/2");
    EXPECT_TRUE(keeper().NewBestBadge->activeSelf());
    struct stat st {};
    ASSERT_EQ(::stat(ghostFile().c_str(), &st), 0) << "the ride is kept as the stage's ghost";
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  const int coinsBefore = prefs().getInt(keys::kTotalCoins);
  std::unique_ptr<RideRun> run = start();
  ASSERT_TRUE(run);
  run->step({});
  GameObject* ghost = world().find("GhostBike");
  ASSERT_TRUE(ghost);
  EXPECT_TRUE(ghost->activeInHierarchy());
  // Only looks: nothing that collides, moves by physics or makes a sound.
  EXPECT_TRUE(ghost->getComponentsInChildren<Collider>(true).empty());
  EXPECT_TRUE(ghost->getComponentsInChildren<Rigidbody>(true).empty());
  EXPECT_EQ(ghost->getComponentsInChildren<Behaviour>(true).size(), 1u);
  // Standing still, the player watches the ghost ride off and collect nothing.
  for (int i = 0; i < 150; ++i) run->step({});
  GhostBike& bike = *ghost->getComponent<GhostBike>();
  EXPECT_GT(bike.part(bike.ride().bodyPart)->transform().position().x, run->bikePosition().x + 5);
  EXPECT_EQ(prefs().getInt(keys::kTotalCoins), coinsBefore);
}

// A pause is no part of the ride: its steps are not counted in the time, and
// the ghost waits for the player.
TEST_F(RideBestsTest, APauseCountsForNothingAndTheGhostWaits) {
  constexpr int kPausedSteps = 60;
  const auto rideWithAPause = [&](RideRun& run) {
    StepInput throttle;
    throttle.controls.accelerate = true;
    for (int i = 0; i < 40; ++i) run.step(throttle);
    GameManager::instance->PauseBtnFunction();
    for (int i = 0; i < kPausedSteps; ++i) run.step(throttle);
    GameManager::instance->ResumeBtnFunction();
    return rideToTheFinish(run);
  };
  {
    std::unique_ptr<RideRun> run = start();
    ASSERT_TRUE(run);
    rideWithAPause(*run);
    EXPECT_FLOAT_EQ(prefs().getFloat("bestTimeIsland0"),
                    static_cast<float>(run->finishStep() - kPausedSteps) * 0.02f);
  }
  std::unique_ptr<RideRun> run = start();
  ASSERT_TRUE(run);
  StepInput throttle;
  throttle.controls.accelerate = true;
  for (int i = 0; i < 40; ++i) run->step(throttle);
  GhostBike& ghost = *world().find("GhostBike")->getComponent<GhostBike>();
  GameManager::instance->PauseBtnFunction();
  run->step(throttle);
  const float heldAt = ghost.clock();
  for (int i = 0; i < kPausedSteps; ++i) run->step(throttle);
  EXPECT_EQ(ghost.clock(), heldAt);
  GameManager::instance->ResumeBtnFunction();
  run->step(throttle);
  run->step(throttle);
  EXPECT_GT(ghost.clock(), heldAt);
}

struct UnfitGhost {
  const char* name;
  const char* logSays;
};

class GhostThatDoesNotFit : public RideBestsTest, public testing::WithParamInterface<UnfitGhost> {};

TEST_P(GhostThatDoesNotFit, IsIgnoredWithOneLineAndReplacedByTheNextFinish) {
  const std::string which = GetParam().name;
  GhostRide other;
  other.physicsVersion = which == "OtherPhysics" ? kPhysicsVersion + 1 : kPhysicsVersion;
  other.environment = "Island";
  other.stageHash =
      which == "OtherLayout" ? "0000000000000000" : stageHashOfFile(assets.stageFile(), 0, nullptr);
  other.parts = 1;
  other.poses = {{}, {}};
  writeGhostFile(which == "Damaged" ? std::string("{ \"format\": 1, \"poses\": [[1, 2")
                                    : writeGhost(other));
  // A best from before that this ride will not beat, and the balance.
  prefs().setFloat("bestTimeIsland0", 1.f);
  prefs().setInt(keys::kTotalCoins, 500);

  std::unique_ptr<RideRun> run = start();
  ASSERT_TRUE(run);
  run->step({});
  EXPECT_FALSE(world().find("GhostBike"));
  EXPECT_EQ(logLinesWith("Ghost: "), 1);
  EXPECT_EQ(logLinesWith(GetParam().logSays), 1);
  rideToTheFinish(*run);
  EXPECT_FLOAT_EQ(prefs().getFloat("bestTimeIsland0"), 1.f) << "the best from before stays";
  EXPECT_EQ(prefs().getInt(keys::kTotalCoins), 500 + 10 * run->coinsCollected());
  const GhostLoad replaced = loadGhost(ghostFile());
  ASSERT_TRUE(replaced.ghost) << replaced.error;
  EXPECT_EQ(replaced.ghost->physicsVersion, kPhysicsVersion);
  EXPECT_EQ(replaced.ghost->stageHash, stageHashOfFile(assets.stageFile(), 0, nullptr));
}

INSTANTIATE_TEST_SUITE_P(Files, GhostThatDoesNotFit,
                         testing::Values(UnfitGhost{"OtherPhysics", "physics version"},
                                         UnfitGhost{"OtherLayout", "another layout"},
                                         UnfitGhost{"Damaged", "Island-0.json"}),
                         [](const testing::TestParamInfo<UnfitGhost>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(RideBestsTest, TheSettingSwitchesTheGhostOff) {
  {
    std::unique_ptr<RideRun> run = start();
    ASSERT_TRUE(run);
    rideToTheFinish(*run);
  }
  prefs().setInt(keys::kGhost, 0);
  {
    std::unique_ptr<RideRun> run = start();
    ASSERT_TRUE(run);
    run->step({});
    EXPECT_FALSE(world().find("GhostBike"));
  }
  prefs().setInt(keys::kGhost, 1);
  std::unique_ptr<RideRun> run = start();
  ASSERT_TRUE(run);
  run->step({});
  EXPECT_TRUE(world().find("GhostBike"));
}

TEST_F(RideBestsTest, TheReplayEndsWhereTheRideEndedAndChangesNothingSaved) {
  std::unique_ptr<RideRun> run = start();
  ASSERT_TRUE(run);
  const Vector3 end = rideToTheFinish(*run);
  while (!world().find("LevelCompletepanel") && run->steps() < 2000) run->step({});
  for (int i = 0; i < 400 && !world().find("LevelCompletepanel"); ++i) run->step({});
  ASSERT_TRUE(world().find("LevelCompletepanel")) << "the complete panel opens after the finish";

  const char* watched[] = {"TotalCoins",      "MyLevel",          "MyStage",
                           "bestTimeIsland0", "bestCoinsIsland0", "lockedStageIsland1",
                           "lockedLevel1"};
  std::vector<std::pair<int, float>> before;
  for (const char* key : watched) before.emplace_back(prefs().getInt(key), prefs().getFloat(key));

  RideReplay& replay = *world().find("RideBests")->getComponent<RideReplay>();
  replay.call("WatchReplayBtn");
  ASSERT_TRUE(replay.playing());
  EXPECT_FALSE(world().find("LevelCompletepanel")) << "the panel is out of the way";
  Vector3 shown;
  int frames = 0;
  while (replay.playing() && frames++ < 2000) {
    GhostBike* bike = replay.replay();
    shown = bike->part(bike->ride().bodyPart)->transform().position();
    run->step({});
  }
  EXPECT_FALSE(replay.playing());
  // The ghost keeps the frame's transform, the ride reports its rigid body:
  // the two agree to float rounding (the transform goes through its parent).
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(shown[k], end[k], 1e-4f) << "the replay stops where the bike crossed the finish";
  EXPECT_TRUE(world().find("LevelCompletepanel")) << "and the panel comes back";
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(prefs().getInt(watched[i]), before[i].first) << watched[i];
    EXPECT_EQ(prefs().getFloat(watched[i]), before[i].second) << watched[i];
  }
}

TEST_F(RideBestsTest, RidesTheGameDrivesItselfKeepNothing) {
  RideSetup setup;
  setup.environment = "Marine";
  std::string error;
  std::unique_ptr<RideRun> run = RideRun::startIn(engine(), setup, &error);
  ASSERT_TRUE(run) << error;
  rideToTheFinish(*run);
  EXPECT_EQ(prefs().kindOf("bestTimeIsland0"), PrefKind::kNone);
  EXPECT_FALSE(std::filesystem::exists(ghostFile()));
}

}  // namespace
}  // namespace rr
