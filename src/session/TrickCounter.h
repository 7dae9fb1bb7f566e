#pragma once
// Watches the player's bike for stunts and counts the ride's tricks: a flip
// (back or front, double, triple…) counts once the bike has landed from it and
// ridden on for half a second without a crash; a wheelie counts when the front
// wheel comes down after more than two seconds up. Each trick pops up on the
// HUD for a moment ("BACKFLIP", "DOUBLE FRONT FLIP", "WHEELIE 3.2 s") and is
// listed on the complete panel. Tricks pay nothing and unlock nothing.
//
// Reads the bike through GameManager.instance.motorcycle every physics step
// (the flips from the main body's angle while the wheel tracker says "in the
// air"); publishes itself in `ins` for the complete panel's other rows.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace rr {

class GameObject;
class Text;

class TrickCounter : public BehaviourOf<TrickCounter> {
 public:
  static Ref<TrickCounter> ins;

  Ref<GameObject> popup;  // shown while a trick's name is up; inactive otherwise
  Ref<Text> popupText;
  Ref<Text> summaryText;  // on the complete panel: "TRICKS 2: BACKFLIP, WHEELIE 3.2 s"
  Ref<Text> countText;    // on the complete panel's ride figures: "2"
  float popupSeconds = 1.5f;

  static constexpr float kLandedAfter = 0.5f;   // s on the wheels before a flip counts
  static constexpr float kWheelieOver = 2.f;    // s a wheelie must last
  static constexpr float kWheeliePitch = 10.f;  // deg of body pitch that make a wheelie
  static constexpr float kFlipShort = 45.f;     // deg a flip may fall short of a full turn

  // The ride's tricks so far, in the order they were made.
  const std::vector<std::string>& tricks() const { return tricks_; }
  int trickCount() const { return static_cast<int>(tricks_.size()); }
  // "BACKFLIP", "DOUBLE FRONT FLIP", "TRIPLE BACKFLIP", "4 x FRONT FLIP"; empty
  // for less than one turn. `turned` in degrees, positive = front up (back flip).
  static std::string flipName(float turned);
  static std::string wheelieName(float seconds);

  void onStart() override;
  void onPhysicsStep() override;
  void onFrame() override;

 private:
  void award(std::string name);
  void showSummary();

  std::vector<std::string> tricks_;
  bool wasInAir_ = false;
  float turned_ = 0, lastAngle_ = 0;
  std::string pending_;  // a landed flip waiting to prove it was landed
  float pendingLeft_ = 0;
  float wheelie_ = 0;  // s of the current wheelie
  float popupLeft_ = 0;
};

}  // namespace rr
