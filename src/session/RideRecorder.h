#pragma once
// Records a ride while it is played: installed as the bike's control tap, it
// keeps the controls the bike read in each frame, the jump presses and the
// device tilt, and once a second the bike's position for the trail. The owner
// calls beforeFrame() before every frame from the stage's first frame on, with
// frames of exactly one physics step (Time::kFixedStep).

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

  // Before each frame: closes the step of the frame before.
  void beforeFrame();
  // The ride so far, with its outcome (finished at `finishStep`, or -1).
  RideRecording finish(int finishStep);
  int steps() const { return static_cast<int>(recording_.steps.size()); }

  void controlsRead(BikeControls& controls) override;
  void jumpPressed() override;

 private:
  Engine& engine_;
  RideRecording recording_;
  StepInput pending_;
  bool started_ = false;
};

}  // namespace rr
