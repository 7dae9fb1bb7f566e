#pragma once
// One stage ridden headless, in a runtime of its own: the stage's level scene
// with the chosen bike, stepped one physics step per frame (or at a drawing
// rate of choice), the bike fed the controls given for each step (the
// player's hands and the device are not read). Used to replay recordings, by the stage validator and by the proof
// search. The stage files come from the assets folder (RAMPRIDER_ASSETS
// chooses another). Only one ride may run in a process at a time (the ride's state is
// shared through the behaviours' single instances).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bike/ControlTap.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "session/RideRecording.h"

namespace rr {

class Engine;
class GameRuntime;

struct RideSetup {
  std::string environment;  // "Marine", "City", "Desert" or "Snow"
  int stage = 0;
  int bike = 0;
  // The wheels' shared contact flags the ride starts with (they outlive
  // scenes; true, true at the first ride of a run).
  bool frontContact = true;
  bool rearContact = true;
  bool tiltSteering = false;  // stored as "control" (1, else 0)
  // Rides of the stage tools and replays set no bests and leave no ghost;
  // a ride that stands for the player's own (in tests) does.
  bool countsAsPlay = false;
};

// The setup that replays `recording`.
RideSetup setupOf(const RideRecording& recording);

class RideRun final : public ControlTap {
 public:
  // Loads the stage; empty with `error` set when it cannot be ridden.
  static std::unique_ptr<RideRun> start(const RideSetup& setup, std::string* error);
  // The same in a running engine (the headless driver's): the stage's scene
  // replaces the engine's; it then runs frames of one physics step each.
  static std::unique_ptr<RideRun> startIn(Engine& engine, const RideSetup& setup,
                                          std::string* error);
  ~RideRun() override;

  // Runs one physics step with these controls: one frame of one step, or at
  // a drawing rate set here, frames of 1/hz s until a step has run (a frame
  // that runs two steps gives both these controls). A frame that runs no
  // step (the game paused) still counts as one.
  void step(const StepInput& input);
  // The same, where step i (0 for the first) is given `inputAt(i)`: at any
  // drawing rate every step has its own controls.
  void advance(const std::function<StepInput(int)>& inputAt);
  void setFrameRate(int hz) { frameSeconds_ = hz > 0 ? 1.0 / hz : Time::kFixedStep; }

  // What the ride was after a step: the first one it finished or crashed in,
  // or step `stopAt` (set before the ride gets there), whichever came first.
  // A frame may run on past it.
  struct End {
    int steps = 0;
    Vector3 bike;
    int coins = 0;
    uint64_t poseHash = 0;
  };
  void endAt(int stopAt) { stopAt_ = stopAt; }
  const std::optional<End>& ended() const { return ended_; }

  int steps() const { return steps_; }
  bool finished() const { return finishStep_ >= 0; }
  bool crashed() const { return crashStep_ >= 0; }
  bool over() const { return finished() || crashed(); }
  int finishStep() const { return finishStep_; }  // -1 until the finish
  int crashStep() const { return crashStep_; }    // -1 unless the rider crashed
  Vector3 bikePosition() const;
  int coinsCollected() const;
  // The bike's position after every RideRecording::kTrailEvery steps.
  const std::vector<TrailPoint>& trail() const { return trail_; }
  // A hash of the pose and velocities of every body in the physics after
  // every step so far: two rides with the same value moved bit for bit alike.
  uint64_t poseHash() const { return poseHash_; }

  // Removes the run's own data folder now; for a process that ends without
  // tearing the run down (the folder is removed with the run otherwise).
  void removeDataFolder();

  void controlsRead(BikeControls& controls, float& tilt) override;
  void jumpPressed() override {}
  bool countsAsPlay() const override { return countsAsPlay_; }

 private:
  RideRun() = default;
  bool load(const RideSetup& setup, std::string* error);
  friend class RideStepWatch;
  // After every physics step of the ride, and for a frame that ran none.
  void afterStep();
  std::filesystem::path dataDir_;
  std::unique_ptr<GameRuntime> runtime_;  // empty when riding in someone else's engine
  Engine* engine_ = nullptr;
  const std::function<StepInput(int)>* inputAt_ = nullptr;  // during advance()
  double frameSeconds_ = Time::kFixedStep;
  int steps_ = 0;
  int finishStep_ = -1;
  int crashStep_ = -1;
  int stopAt_ = -1;
  std::optional<End> ended_;
  int coinsAtStart_ = 0;
  bool countsAsPlay_ = false;
  std::vector<TrailPoint> trail_;
  uint64_t poseHash_ = 14695981039346656037ull;
};

// What replaying a recording did.
struct ReplayReport {
  std::string error;  // the stage could not be loaded
  bool finished = false;
  int finishStep = -1;
  bool crashed = false;
  int crashStep = -1;
  int steps = 0;  // steps run
  Vector3 end;    // the bike's position where the replay stopped
  int coins = 0;
  uint64_t poseHash = 0;  // RideRun::poseHash at the end
  std::vector<TrailPoint> trail;
  // The first trail point further than kTrailTolerance from the recorded one.
  std::optional<TrailPoint> partedAt;       // where the replay was
  std::optional<TrailPoint> recordedThere;  // where the recording was
};

inline constexpr float kTrailTolerance = 0.05f;  // metres
// Steps a replay runs past the recording's last input before it gives up.
inline constexpr int kReplayGraceSteps = 100;

ReplayReport replayRecording(const RideRecording& recording, const RideSetup& setup);
// The same on a ride just started (that the caller keeps).
ReplayReport replayOn(RideRun& run, const RideRecording& recording);
// The same in a running engine.
ReplayReport replayRecordingIn(Engine& engine, const RideRecording& recording,
                               const RideSetup& setup);

// Why `recording` may not ride as it was recorded in this build, in one line:
// made with another physics version, or for stage data that has changed since
// (or that cannot be read); empty when it matches.
std::string recordingMismatch(const RideRecording& recording);

// Steps as seconds, "12.34".
std::string stepsAsSeconds(int steps);

}  // namespace rr
