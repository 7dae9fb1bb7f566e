/*
 * Reduces recorded inputs to four technique flags, and drives a started run with only the throttle
 * held to see how it ends. The proof's length, the flags and whether that ride finished then
 * combine into one difficulty number.
 */
#include "stagetools/StageTechniques.h"

#include <algorithm>
#include <cstdio>

#include "app/RideRun.h"
#include "platform/core/Time.h"

namespace rr {

int Techniques::count() const {
  return static_cast<int>(leanBack) + static_cast<int>(leanForward) + static_cast<int>(jump) +
         static_cast<int>(brake);
}

std::string Techniques::letters() const {
  std::string s;
  if (leanBack) s += 'L';
  if (leanForward) s += 'F';
  if (jump) s += 'J';
  if (brake) s += 'B';
  return s.empty() ? "-" : s;
}

Techniques techniquesOf(const std::vector<StepInput>& steps, int until) {
  Techniques t;
  // `until` is exclusive and clamped to the recording: 300 with 200 steps reads all 200, and 0
  // reads none.
  const size_t end =
      until < 0 ? steps.size() : std::min(steps.size(), static_cast<size_t>(until));
  for (size_t i = 0; i < end; ++i) {
    const StepInput& in = steps[i];
    t.leanBack = t.leanBack || in.controls.leanBack;
    t.leanForward = t.leanForward || in.controls.leanForward;
    t.jump = t.jump || in.jump;
    t.brake = t.brake || in.controls.brake;
  }
  return t;
}

std::string ThrottleOutcome::text() const {
  char buf[64];
  switch (end) {
    case End::kFinished:
      std::snprintf(buf, sizeof buf, "finished %s s", stepsAsSeconds(step).c_str());
      break;
    case End::kCrashed:
      std::snprintf(buf, sizeof buf, "crashed %s s x %.0f", stepsAsSeconds(step).c_str(),
                    static_cast<double>(x));
      break;
    case End::kStalled:
      std::snprintf(buf, sizeof buf, "stalled x %.0f", static_cast<double>(x));
      break;
    case End::kTimedOut:
      std::snprintf(buf, sizeof buf, "time-out x %.0f", static_cast<double>(x));
      break;
  }
  return buf;
}

ThrottleOutcome rideThrottleOnly(RideRun& run, int maxSteps) {
  StepInput throttle;
  throttle.controls.accelerate = true;
  // The furthest x so far, and the step it was last bettered by a stall's distance.
  float best = run.bikePosition().x;
  int movedAt = run.steps();
  ThrottleOutcome out;
  while (!run.over() && run.steps() < maxSteps) {
    run.step(throttle);
    const float x = run.bikePosition().x;
    // Measured from the last mark, not the last step, so slow creeping adds up: with best at 10.0,
    // x 10.3 leaves the mark and 10.6 moves it. Rolling back never lowers it.
    if (x > best + kThrottleStallDistance) {
      best = x;
      movedAt = run.steps();
    } else if (run.steps() - movedAt >= kThrottleStallSteps) {
      out.end = ThrottleOutcome::End::kStalled;
      // Reports the mark, which lies kThrottleStallSteps or more before the current step.
      out.step = movedAt;
      out.x = best;
      return out;
    }
  }
  out.x = run.bikePosition().x;
  // Tested before the crash, so a run with both counts as finished.
  if (run.finished()) {
    out.end = ThrottleOutcome::End::kFinished;
    out.step = run.finishStep();
  } else if (run.crashed()) {
    out.end = ThrottleOutcome::End::kCrashed;
    out.step = run.crashStep();
  } else {
    // `end` keeps its default, kTimedOut.
    out.step = run.steps();
  }
  return out;
}

float difficultyOf(float proofSeconds, const Techniques& used, bool throttleFinishes) {
  // A 30 s proof using two techniques, where the throttle alone fails, gives 3 + 4 + 3 = 10.
  return proofSeconds / 10.f + 2.f * static_cast<float>(used.count()) + (throttleFinishes ? 0.f : 3.f);
}

}  // namespace rr
