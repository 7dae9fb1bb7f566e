#pragma once
// What a stage asks of the rider, as the validator reports it: the techniques
// its proof uses beyond the throttle (read from the proof's inputs), how the
// plain ride (the throttle held, nothing else) ends, and a difficulty figure
// made of the two and the proof's length.

#include <string>
#include <vector>

#include "session/RideRecording.h"

namespace rr {

class RideRun;

// The controls beyond the throttle that a ride uses.
struct Techniques {
  bool leanBack = false;
  bool leanForward = false;
  bool jump = false;
  bool brake = false;
  int count() const;
  // "L F J B" order, "-" for none: "LJ", "FB", "-".
  std::string letters() const;
};

// The techniques used in `steps` before step `until` (the finish; -1 for all).
Techniques techniquesOf(const std::vector<StepInput>& steps, int until = -1);

// How a ride with the throttle held ended.
struct ThrottleOutcome {
  enum class End { kFinished, kCrashed, kStalled, kTimedOut };
  End end = End::kTimedOut;
  int step = 0;  // the finish, the crash, where it stalled, or the last step
  float x = 0;   // the bike's x then
  // "finished 9.84 s", "crashed 4.20 s x 31", "stalled x 58", "time-out x 140".
  std::string text() const;
};

// Metres of progress the plain ride needs within kThrottleStallSteps to count
// as moving on.
inline constexpr float kThrottleStallDistance = 0.5f;
inline constexpr int kThrottleStallSteps = 250;  // five seconds

// Rides `run` (just started) with the throttle held until it finishes,
// crashes, stalls or has run `maxSteps`.
ThrottleOutcome rideThrottleOnly(RideRun& run, int maxSteps);

// The difficulty figure: the proof's seconds / 10, plus 2 for each technique
// it uses, plus 3 when the throttle alone does not finish the stage. A short
// stage that the throttle rides is about 1; a 50 s stage that needs leans, a
// jump and braking and defeats the plain ride is about 16.
float difficultyOf(float proofSeconds, const Techniques& used, bool throttleFinishes);

}  // namespace rr
