/*
 * Turns the bike's motion into named tricks and puts them on the HUD and the complete panel. Each
 * physics step sums the body's turn while in the air and times wheelies; a finished trick goes
 * through award, which logs it, starts the popup and rebuilds the summary, while the frame
 * callback only runs the popup down. A flip is held back for a while after landing, and a crash or
 * a missing bike drops it together with the running wheelie. Tricks already awarded stay in the
 * list.
 */
#include "session/TrickCounter.h"

#include <cmath>
#include <cstdio>

#include "bike/Motorcycle_Controller.h"
#include "bike/collide.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"

namespace rr {

Ref<TrickCounter> TrickCounter::ins;

namespace {

Motorcycle_Controller* playerBike() {
  const GameManager* gm = GameManager::instance.get();
  return gm ? gm->motorcycle.get() : nullptr;
}

}  // namespace

std::string TrickCounter::flipName(float turned) {
  // The slack lets a slightly short turn count: 315 degrees gives (315 + 45) / 360 = 1 flip, 314
  // gives none, and 675 already makes a double.
  const int flips = static_cast<int>((std::fabs(turned) + kFlipShort) / 360.f);
  if (flips < 1) return {};
  const char* kind = turned > 0 ? "BACKFLIP" : "FRONT FLIP";
  switch (flips) {
    case 1:
      return kind;
    case 2:
      return std::string("DOUBLE ") + kind;
    case 3:
      return std::string("TRIPLE ") + kind;
    default:
      return std::to_string(flips) + " x " + kind;
  }
}

std::string TrickCounter::wheelieName(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "WHEELIE %.1f s", static_cast<double>(seconds));
  return text;
}

void TrickCounter::onStart() {
  ins = this;
  if (popup) popup->setActive(false);
  showSummary();
}

void TrickCounter::onPhysicsStep() {
  Motorcycle_Controller* bike = playerBike();
  if (!bike || !bike->body || Motorcycle_Controller::crash) {
    pending_.clear();
    wheelie_ = 0;
    wasInAir_ = false;
    return;
  }
  const float dt = time().deltaTime();
  const float angle = bike->bodyAngle();

  // Flips: the turn of the main body between leaving the ground and landing.
  if (bike->inAir) {
    // The first step in the air only resets the sum. Later steps add the wrapped difference from
    // the step before, so passing from 179 to -179 adds 2 degrees, not -358, and several full
    // turns can add up.
    if (!wasInAir_)
      turned_ = 0;
    else
      turned_ += wrapAngle180(angle - lastAngle_);
  } else if (wasInAir_) {
    std::string name = flipName(turned_);
    // A hop without a flip leaves an earlier pending flip and its remaining time in place.
    if (!name.empty()) {
      pending_ = std::move(name);
      pendingLeft_ = kLandedAfter;
    }
  }
  wasInAir_ = bike->inAir;
  lastAngle_ = angle;
  // The ground test comes before the subtraction, so the wait stands still while the bike is in
  // the air.
  if (!pending_.empty() && !bike->inAir && (pendingLeft_ -= dt) <= 0) {
    award(pending_);
    pending_.clear();
  }

  // Wheelies: the front wheel off the ground and the rear on it, nose up.
  const bool wheelieNow = !bike->inAir && !collide::isFrontWheel && collide::isrearWheel &&
                          wrapAngle180(angle) >= kWheeliePitch;
  if (wheelieNow) {
    wheelie_ += dt;
  } else {
    if (wheelie_ > kWheelieOver) award(wheelieName(wheelie_));
    wheelie_ = 0;
  }
}

void TrickCounter::onFrame() {
  if (popupLeft_ <= 0) return;
  popupLeft_ -= time().deltaTime();
  if (popupLeft_ <= 0 && popup) popup->setActive(false);
}

void TrickCounter::award(std::string name) {
  log().info("Trick " + name);
  if (popupText) popupText->setText(name);
  if (popup) popup->setActive(true);
  popupLeft_ = popupSeconds;
  // The name is moved away here, so the log and the popup have to use it first; the summary comes
  // after, to include it.
  tricks_.push_back(std::move(name));
  showSummary();
}

void TrickCounter::showSummary() {
  if (countText) countText->setText(std::to_string(tricks_.size()));
  if (!summaryText) return;
  if (tricks_.empty()) {
    summaryText->setText("NO TRICKS THIS RIDE");
    return;
  }
  std::string line = "TRICKS " + std::to_string(tricks_.size()) + ": ";
  for (size_t i = 0; i < tricks_.size(); ++i) line += (i ? ", " : "") + tricks_[i];
  summaryText->setText(line);
}

}  // namespace rr
