/*
 * Advances the scaled game clock once per frame and tells whether the fixed clock may take another
 * 0.02 s step.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace rr {

void Time::beginFrame(double realSeconds) {
  // The cap comes before the scale: a 2 s hitch at scale 0.5 adds 1/6 s.
  const float capped =
      static_cast<float>(std::clamp(realSeconds, 0.0, static_cast<double>(kMaximumFrameTime)));
  deltaTime_ = capped * timeScale_;
  time_ += deltaTime_;
  ++frame_;
  recent_[recentNext_] = deltaTime_;
  recentNext_ = (recentNext_ + 1) % kSmoothWindow;
  recentCount_ = std::min(recentCount_ + 1, kSmoothWindow);
  float sum = 0;
  for (size_t i = 0; i < recentCount_; ++i) sum += recent_[i];
  smooth_ = sum / static_cast<float>(recentCount_);
}

bool Time::physicsStepDue() const {
  // A small tolerance keeps 0.02 s frames from drifting a step behind.
  return fixedTime_ + kFixedStep <= time_ + 1e-7;
}

}  // namespace rr
