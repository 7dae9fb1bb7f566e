#pragma once
// Records a ride while it is played: installed as the bike's control tap, it
// keeps the controls and the device tilt the bike read at the start of each
// physics step, the jump presses (each in the first step after it), and once
// a second the bike's position for the trail. Frames may last any time: the
// recording is one input per physics step.

#include <cstdint>

#include "bike/ControlTap.h"
#include "session/RideRecording.h"

namespace rr {

class Engine;

class RideRecorder final : public ControlTap {
 public:
  // Installs itself as the bike's control tap; `recording` carries the stage,
  // bike and hash to write (its steps and trail are replaced).
  RideRecorder(Engine& engine, RideRecording recording);
  ~RideRecorder() override;
  RideRecorder(const RideRecorder&) = delete;
  RideRecorder& operator=(const RideRecorder&) = delete;

  // The ride so far, with its outcome: finished in the step that reached the
  // finish, if it did.
  RideRecording finish() const;
  // Physics steps since the recorder was installed.
  int steps() const;

  void controlsRead(BikeControls& controls, float& tilt) override;
  void jumpPressed() override;

 private:
  Engine& engine_;
  uint64_t firstStep_;  // the engine's step count when recording began
  RideRecording recording_;
  bool jumpPending_ = false;
  int finishStep_ = -1;
};

}  // namespace rr
