#pragma once
// Game time, counted by the engine (never read from a clock during a frame).

#include <array>
#include <cstddef>
#include <cstdint>

namespace rr {

class Time {
 public:
  static constexpr float kFixedStep = 0.02f;         // seconds per physics step
  static constexpr float kMaximumFrameTime = 1.f / 3.f;

  // Duration of the last frame (capped), or the fixed step inside physics hooks.
  float deltaTime() const { return inPhysicsStep_ ? kFixedStep : deltaTime_; }
  float fixedDeltaTime() const { return kFixedStep; }
  // Running average of the last frame times.
  float smoothDeltaTime() const { return smooth_; }
  // Game time at the start of this frame, or of this physics step inside physics hooks.
  double time() const { return inPhysicsStep_ ? fixedTime_ : time_; }
  double fixedTime() const { return fixedTime_; }
  uint64_t frameCount() const { return frame_; }
  uint64_t physicsStepCount() const { return physicsSteps_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float scale) { timeScale_ = scale < 0.f ? 0.f : scale; }

 private:
  friend class Engine;
  void beginFrame(double realSeconds);
  // True while another physics step is due this frame.
  bool physicsStepDue() const;
  // A new scene's physics steps keep the same phase to the frames whatever
  // frame times ran before: the part of a step already accumulated is dropped.
  void alignFixedClock() { fixedTime_ = time_; }

  static constexpr std::size_t kSmoothWindow = 8;
  float deltaTime_ = 0;
  float smooth_ = 0;
  std::array<float, kSmoothWindow> recent_{};
  std::size_t recentCount_ = 0;
  std::size_t recentNext_ = 0;
  double time_ = 0;
  double fixedTime_ = 0;
  uint64_t frame_ = 0;
  uint64_t physicsSteps_ = 0;
  bool inPhysicsStep_ = false;
  float timeScale_ = 1;
};

}  // namespace rr
