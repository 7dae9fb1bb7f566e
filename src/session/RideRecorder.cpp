#include "session/RideRecorder.h"

#include <cassert>

#include "bike/Motorcycle_Controller.h"
#include "bike/PhysicsVersion.h"
#include "bike/collide.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "session/BodyTrigger.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"

namespace rr {

RideRecorder::RideRecorder(Engine& engine, RideRecording recording)
    : engine_(engine),
      firstStep_(engine.time().physicsStepCount()),
      recording_(std::move(recording)) {
  assert(!Motorcycle_Controller::controlTap && "one control tap at a time");
  recording_.physicsVersion = kPhysicsVersion;
  recording_.frontContact = collide::isFrontWheel;
  recording_.rearContact = collide::isrearWheel;
  recording_.tiltSteering = engine.prefs().getInt(keys::kControl) != 0;
  recording_.steps.clear();
  recording_.trail.clear();
  Motorcycle_Controller::controlTap = this;
}

RideRecorder::~RideRecorder() {
  if (Motorcycle_Controller::controlTap == this) Motorcycle_Controller::controlTap = nullptr;
}

int RideRecorder::steps() const {
  return static_cast<int>(engine_.time().physicsStepCount() - firstStep_);
}

void RideRecorder::controlsRead(BikeControls& controls, float& tilt) {
  // The bike as the steps so far left it.
  const int step = steps();
  if (finishStep_ < 0 && BodyTrigger::finish) finishStep_ = step;
  if (step > 0 && step % RideRecording::kTrailEvery == 0)
    if (const Motorcycle_Controller* bike =
            GameManager::instance ? GameManager::instance->motorcycle.get() : nullptr;
        bike && bike->body) {
      const Vector3 p = bike->body->position();
      recording_.trail.push_back({step, p.x, p.y});
    }
  // Steps the bike did not read (none in a ride as the game plays it) keep
  // their place with nothing held.
  recording_.steps.resize(static_cast<size_t>(step));
  recording_.steps.push_back({controls, jumpPending_, tilt});
  jumpPending_ = false;
}

void RideRecorder::jumpPressed() { jumpPending_ = true; }

RideRecording RideRecorder::finish() const {
  RideRecording out = recording_;
  out.steps.resize(static_cast<size_t>(steps()));
  // The finish is seen at the start of the step after it, or here.
  const int finishStep = finishStep_ >= 0 ? finishStep_ : BodyTrigger::finish ? steps() : -1;
  out.finished = finishStep >= 0;
  out.outcomeStep = finishStep;
  return out;
}

}  // namespace rr
