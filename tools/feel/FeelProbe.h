#pragma once
// How each bike template rides, measured headless: one short ride per figure
// on flat ground (a kicker, a drop or a boost zone where the figure needs
// one), driven through the keyboard at 60 frames per second as a player would.
// The feel report prints these figures and the feel tests hold them to
// `FeelTargets`.

#include <functional>
#include <string>
#include <vector>

namespace rr::feel {

// What every bike must reach; one place, read by the report and the tests.
struct FeelTargets {
  static constexpr float kWheelieLift = 0.5f;    // m the front wheel rises
  static constexpr double kWheelieRiseBy = 1.5;  // s of throttle and lean back
  static constexpr double kWheelieHold = 3;      // s the limiter keeps it up
  static constexpr float kOverBackwards = 100;   // deg of body pitch: gone over
  static constexpr float kOverTheBars = 60;      // deg of nose-down pitch while braking
  static constexpr float kLeanDipMin = 3;        // deg the nose dips on a 0.5 s lean at rest
  static constexpr float kLeanSettled = 10;      // deg from level, 2 s after the lean
  static constexpr double kFlipMin = 0.8, kFlipMax = 1.4;  // s for a full backflip
  static constexpr float kJumpHeight = 1.2f;               // m, the default bike
  static constexpr float kBoostGain = 0.2f;                // more speed 1 s after a boost zone
  static constexpr float kTopSpeedSpread = 1.f;  // m/s between the slowest and fastest bike
};

struct Wheelie {
  double riseSeconds = -1;  // to lift the front wheel kWheelieLift (−1: never)
  float peakLift = 0;       // m, highest the front wheel went while lifting and holding
  double heldSeconds = 0;   // throttle kept, lean released: front up this long (capped at 5)
  float steepest = 0;       // deg, the steepest body pitch
  bool cameDown = false;    // front wheel back on the ground within 2 s of letting go
};

struct Brake {
  float fromSpeed = 0;    // m/s when the brake went on
  float worstNose = 0;    // deg, the most nose-down pitch while stopping (positive)
  float stopSeconds = 0;  // until under 0.5 m/s (capped at 6)
  float endPitch = 0;     // deg, 1 s after stopping
};

struct LeanAtRest {
  float dip = 0;         // deg the nose went down
  float afterwards = 0;  // deg from level, 2 s after letting go
  bool flipped = false;  // turned past 90 degrees
};

struct Flip {
  double seconds = -1;    // for a full turn in the air off the kicker (−1: not before landing)
  double airSeconds = 0;  // from leaving the lip to the first wheel down
};

struct BikeFeel {
  std::string model;
  float topSpeed = 0;   // m/s after 12 s of throttle
  float coastLoss = 0;  // fraction of the top speed lost in 1 s with the throttle let go
  Wheelie wheelie;
  Brake brake;
  LeanAtRest lean;
  Flip backflip, frontflip;
  float airSpin = 0;         // deg/s, lean back held in the air off the kicker
  float spinCarried = 0;     // deg turned in the 0.5 s after a 0.3 s lean back in the air is let go
  float jumpHeight = 0;      // m the frame rises on a jump pressed at the first frame on the ground
  bool jumpAtStart = false;  // that jump worked with the wheels' ground state as a level starts it
  bool flatLandingSafe = false;     // 3 m drop at 10 m/s, level: no crash
  bool headLandingCrashes = false;  // the same drop upside down: the rider crashes
  float boostGain = 0;              // fraction more speed 1 s after a boost zone than without it
};

// Rides every figure on the bike template `index` ("BikeNumber").
BikeFeel measure(int index);
int bikeCount();

// One frame of the wheelie ride, for looking at how the limiter meets gravity.
struct WheelieFrame {
  double time = 0;        // s since the throttle went on
  const char* phase = ""; // "lift" (throttle + lean back), "held" (lean let go), "down" (throttle let go)
  float pitch = 0;        // deg, front up positive
  float frontLift = 0;    // m the front wheel is above where it rested
  float limiter = 0;      // the controller's wheelie limiter strength
  bool frontRayHits = false;  // the front wheel's ray finds the ground (the limiter is off)
  bool inAir = false;         // the wheels' contact tracking calls the bike airborne (the limiter is off)
  float speed = 0;        // m/s
};
using WheelieTrace = std::function<void(const WheelieFrame&)>;

// Singles, for tests that need one figure.
Wheelie measureWheelie(int index, const WheelieTrace& trace = {});
Brake measureBrake(int index);
LeanAtRest measureLeanAtRest(int index);
Flip measureFlip(int index, bool back);
float measureTopSpeed(int index);
float measureCoastLoss(int index);
float measureJump(int index, bool* workedAtStart);
bool measureLandingCrashes(int index, bool upsideDown);
float measureBoostGain(int index);
float measureAirSpin(int index);
float measureSpinCarried(int index);

}  // namespace rr::feel
