#include "app/RideRecorderKey.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "bike/Motorcycle_Controller.h"
#include "content/LevelScenes.h"
#include "content/stages/StageFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/os/DataFolder.h"
#include "platform/os/OsServices.h"
#include "platform/prefs/Preferences.h"
#include "session/BodyTrigger.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"
#include "session/RideRecorder.h"

namespace rr {

RideRecorderKey::RideRecorderKey(Engine& engine) : engine_(engine) {}
RideRecorderKey::~RideRecorderKey() = default;

void RideRecorderKey::handleEvent(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.keysym.sym != SDLK_F9 || e.key.repeat) return;
  if (recorder_) {
    save();
    return;
  }
  SceneManager& scenes = engine_.scenes();
  if (!isLevelScene(scenes.activeName())) {
    engine_.log().info("Ride recording: F9 records a ride in a stage; open one first");
    return;
  }
  // The ride is recorded from the first frame of a fresh copy of the stage.
  restartPending_ = true;
  loadsBefore_ = scenes.loadsCompleted();
  scenes.load(scenes.activeIndex());
}

double RideRecorderKey::frameTime(double realSeconds) {
  SceneManager& scenes = engine_.scenes();
  if (restartPending_ && scenes.loadsCompleted() != loadsBefore_) {
    restartPending_ = false;
    start();
  } else if (recorder_ && scenes.loadsCompleted() != loadsBefore_) {
    save();  // the stage was left
  }
  if (recorder_) {
    // Until the stage's first frame has run, the ride's flags are the last ride's.
    const bool started = recorder_->steps() > 0;
    const GameManager* gm = GameManager::instance.get();
    if (started && BodyTrigger::finish) {
      save();
    } else if (started && !Motorcycle_Controller::crash && gm && gm->HUDPanel &&
               !gm->HUDPanel->activeInHierarchy()) {
      // Paused (or out of time): a replay cannot pause where the player did.
      engine_.log().info("Ride recording: the ride was paused or stopped; it is saved up to here");
      save();
    } else if (started && Motorcycle_Controller::crash) {
      if (crashStep_ < 0) crashStep_ = recorder_->steps();
      if (static_cast<float>(recorder_->steps() - crashStep_) * Time::kFixedStep >=
          kAfterCrashSeconds)
        save();
    }
  }
  // The restart's load runs in a frame of one step, so that the recording
  // starts on a clock level with the steps; the ride itself runs at the
  // player's own rate (the recording is one input per physics step).
  return restartPending_ ? Time::kFixedStep : realSeconds;
}

void RideRecorderKey::start() {
  Preferences& prefs = engine_.prefs();
  RideRecording r;
  r.environment = std::string(keys::environmentScene(prefs.getInt(keys::kMyLevel)));
  r.stage = prefs.getInt(keys::kMyStage);
  r.bike = prefs.getInt(keys::kBikeNumber);
  std::string error;
  r.stageHash = stageHashOfFile(stages::stageFilePath(r.environment), r.stage, &error);
  if (!error.empty()) engine_.log().error("Ride recording: " + error);
  loadsBefore_ = engine_.scenes().loadsCompleted();
  crashStep_ = -1;
  recorder_ = std::make_unique<RideRecorder>(engine_, std::move(r));
  engine_.log().info("Ride recording: started; F9 saves it");
}

void RideRecorderKey::save() {
  const RideRecording r = recorder_->finish();
  const bool finished = r.finished;
  recorder_.reset();
  const LocalDateTime now = engine_.os().localNow();
  char name[96];
  std::snprintf(name, sizeof name, "%s-%02d-%04d-%02d-%02d_%02d-%02d-%02d.json",
                r.environment.c_str(), r.stage, now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  const std::filesystem::path folder = engine_.os().dataFolder() / "recordings";
  const std::filesystem::path file = folder / name;
  if (!ensurePrivateFolder(folder, engine_.log()) ||
      !writeFileAtomically(file, writeRecording(r), engine_.log())) {
    engine_.log().error("Ride recording: could not save " + file.string());
    return;
  }
  engine_.log().info("Ride recording: saved " + file.string() + " (" +
                     std::to_string(r.steps.size()) + " steps, " +
                     (finished ? "finished" : "not finished") + ")");
}

}  // namespace rr
