// The recording key of the windowed game, fed as the window would feed it:
// F9 in a stage restarts it and records at one physics step per frame, the
// finish saves the ride into the data folder with a log line naming the
// file, and that file replays headless to the same finish. Outside a stage
// F9 only says where it works.

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/GameRuntime.h"
#include "app/RideRecorderKey.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "session/BodyTrigger.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"
#include "stagetools/StageToolsFixture.h"

namespace rr {
namespace {

// A log line containing `text`.
bool logged(const Engine& engine, const std::string& text) {
  for (const LogLine& l : engine.log().history())
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

SDL_Event f9() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F9;
  return e;
}

TEST(RideRecorderKey, RecordsAStageFromItsFirstFrameAndSavesAtTheFinish) {
  test::StageToolsAssets assets;
  test::TempDir data;
  AppOptions options;
  options.dataDir = data.path();
  options.scratch = true;
  GameRuntime game(options);
  Engine& engine = game.engine();
  RideRecorderKey key(engine);
  key.handleEvent(f9());
  engine.frame(1 / 60.0);
  EXPECT_TRUE(logged(engine, "F9 records a ride in a stage")) << "no stage yet";

  game.prefs().setInt(keys::kMyLevel, 0);
  game.prefs().setInt(keys::kMyStage, 1);
  engine.scenes().load("Marine");
  for (int i = 0; i < 30; ++i) engine.frame(key.frameTime(1 / 60.0));
  GameManager::instance->isThrottledefine(true);  // a ride to the finish before F9 …
  for (int i = 0; i < 600 && !BodyTrigger::finish; ++i) engine.frame(key.frameTime(1 / 60.0));
  ASSERT_TRUE(BodyTrigger::finish);
  key.handleEvent(f9());  // … is not in the recording: the stage starts again
  int frames = 0;
  for (; frames < 1500 && !logged(engine, "Ride recording: saved"); ++frames) {
    // Recorded at the player's own rate: one input per physics step.
    const double step = key.frameTime(1 / 60.0);
    if (key.recording()) {
      EXPECT_EQ(step, 1 / 60.0);
    }
    if (GameManager* gm = GameManager::instance.get()) gm->isThrottledefine(true);
    engine.frame(step);
  }
  ASSERT_TRUE(logged(engine, "Ride recording: saved")) << "no save after " << frames << " frames";
  EXPECT_FALSE(key.recording());
  EXPECT_EQ(key.frameTime(1 / 60.0), 1 / 60.0) << "real time again once saved";

  std::vector<std::filesystem::path> files;
  for (const auto& f : std::filesystem::directory_iterator(data / "recordings"))
    files.push_back(f.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string().rfind("Marine-01-", 0), 0u) << files[0];
  EXPECT_TRUE(logged(engine, "Ride recording: saved " + files[0].string() + " ("))
      << "the log names the file";
  const RecordingLoad loaded = loadRecording(files[0]);
  ASSERT_TRUE(loaded.recording) << loaded.error;
  const RideRecording& r = *loaded.recording;
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.stage, 1);
  EXPECT_EQ(r.stageHash, stageHashOfFile(assets.stageFile(), 1, nullptr));
  EXPECT_TRUE(r.steps.front().controls.accelerate)
      << "recorded from the restarted stage's first frame";

  const ReplayReport replay = replayRecordingIn(engine, r, setupOf(r));
  EXPECT_TRUE(replay.finished);
  EXPECT_EQ(replay.finishStep, r.outcomeStep);
  EXPECT_FALSE(replay.partedAt);
}

}  // namespace
}  // namespace rr

namespace rr {
namespace {

TEST(RideRecorderKey, PausingEndsTheRecordingAndKeepsTheRideSoFar) {
  test::StageToolsAssets assets;
  test::TempDir data;
  AppOptions options;
  options.dataDir = data.path();
  options.scratch = true;
  GameRuntime game(options);
  Engine& engine = game.engine();
  RideRecorderKey key(engine);
  engine.scenes().load("Marine");
  engine.frame(key.frameTime(1 / 60.0));
  key.handleEvent(f9());
  for (int i = 0; i < 40; ++i) engine.frame(key.frameTime(1 / 60.0));
  ASSERT_TRUE(key.recording());
  GameManager::instance->PauseBtnFunction();
  engine.frame(key.frameTime(1 / 60.0));
  EXPECT_FALSE(key.recording());
  EXPECT_TRUE(
      logged(engine, "Ride recording: the ride was paused or stopped; it is saved up to here"));
  EXPECT_TRUE(logged(engine, "steps, not finished)"));
}

}  // namespace
}  // namespace rr
