#include "session/RideRecorder.h"

#include <cassert>

#include "bike/Motorcycle_Controller.h"
#include "bike/PhysicsVersion.h"
#include "bike/collide.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"

namespace rr {

RideRecorder::RideRecorder(Engine& engine, RideRecording recording)
    : engine_(engine), recording_(std::move(recording)) {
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

void RideRecorder::beforeFrame() {
  if (started_) recording_.steps.push_back(pending_);
  started_ = true;
  pending_ = {};
  const int step = steps();
  if (step > 0 && step % RideRecording::kTrailEvery == 0)
    if (const Motorcycle_Controller* bike =
            GameManager::instance ? GameManager::instance->motorcycle.get() : nullptr;
        bike && bike->body) {
      const Vector3 p = bike->body->position();
      recording_.trail.push_back({step, p.x, p.y});
    }
}

void RideRecorder::controlsRead(BikeControls& controls) {
  pending_.controls = controls;
  if (const Input* input = engine_.system<Input>()) pending_.tilt = input->acceleration().x;
}

void RideRecorder::jumpPressed() {
  pending_.jump = true;
}

RideRecording RideRecorder::finish(int finishStep) {
  RideRecording out = recording_;
  out.finished = finishStep >= 0;
  out.outcomeStep = finishStep;
  return out;
}

}  // namespace rr
