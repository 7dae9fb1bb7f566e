#pragma once
// The recording key of the windowed game. F9 in a level scene restarts the
// stage and records the ride from its first frame; F9 again, or the end of
// the ride (the finish, or a crash once its fall is over), saves it in the
// data folder as recordings/<Env>-<NN>-<time>.json and logs the file's name.
// Pausing or leaving the stage also ends the recording (saved as unfinished).
// The ride is recorded at the player's own drawing rate: the recording is one
// input per physics step and replays exactly headless at any rate.

#include <memory>

#include "platform/window/EventSink.h"

namespace rr {

class Engine;
class RideRecorder;

class RideRecorderKey final : public EventSink {
 public:
  explicit RideRecorderKey(Engine& engine);
  ~RideRecorderKey() override;

  void handleEvent(const SDL_Event& event) override;
  // The windowed loop's frame clock (WindowedOptions::frameClock).
  double frameTime(double realSeconds);
  bool recording() const { return recorder_ != nullptr; }

  // Seconds the recording runs on after a crash, to keep the fall in it.
  static constexpr float kAfterCrashSeconds = 2.f;

 private:
  void start();
  void save();

  Engine& engine_;
  std::unique_ptr<RideRecorder> recorder_;
  bool restartPending_ = false;
  int loadsBefore_ = 0;
  int crashStep_ = -1;
};

}  // namespace rr
