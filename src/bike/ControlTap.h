#pragma once
// A tap on the bike's controls, for recording and replaying rides. The bike
// controller hands it the controls and the device tilt it has just read, at
// the start of every physics step it runs (they drive that step and its rider
// lean), and the tap may replace them; the session controller tells it of
// every jump press. A recording is thus one input per physics step, whatever
// the drawing rate.
// At most one tap is installed (Motorcycle_Controller::controlTap); its owner
// removes it before it goes.

namespace rr {

struct BikeControls {
  bool accelerate = false;  // throttle
  bool brake = false;
  bool leanBack = false;     // the controller's `left`
  bool leanForward = false;  // the controller's `right`
  bool operator==(const BikeControls&) const = default;
};

class ControlTap {
 public:
  virtual ~ControlTap() = default;
  // Start of a physics step of the bike controller: `controls` and `tilt`
  // (the accelerometer's x, in g) as read from the player.
  virtual void controlsRead(BikeControls& controls, float& tilt) = 0;
  // A jump was asked for (before the session controller checks the ground).
  virtual void jumpPressed() = 0;
  // False for rides the game drives itself (replays, the stage tools): they
  // set no personal bests and leave no ghost.
  virtual bool countsAsPlay() const { return true; }
};

}  // namespace rr
