/*
 * Collects heading and elevation momentum, turns it into clamped angles and places the camera on a
 * sphere around the target. The automatic orbit adds its share in onFrame; onAfterFrame then adds
 * the drag, applies the sum and lets it decay.
 */
#include "cameras/garagecamer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace rr {

namespace {

constexpr float kTouchScale = 0.25f;      // drag units per pixel of finger movement
constexpr float kHeadingPerDrag = 0.05f;  // degrees of momentum per drag unit
constexpr float kElevationPerDrag = 0.02f;

}  // namespace

Ref<garagecamer> garagecamer::ins;

float garagecamer::ClampAngle(float angle, float min, float max) {
  // Only one turn is taken off: 370 becomes 10, but 800 becomes 440 and is left to the clamp.
  if (angle < -360.f) angle += 360.f;
  if (angle > 360.f) angle -= 360.f;
  return clampf(angle, min, max);
}

void garagecamer::onCreated() {
  ins = this;
}

void garagecamer::onStart() {
  autoRotateValue = 1;
}

void garagecamer::onFrame() {
  if (autoRotateOn) velocityX += autoRotateSpeed * autoRotateValue * time().deltaTime();
  // Set after its use above, so a change of direction counts from the next frame.
  autoRotateValue = autoRotateReverse ? -1.f : 1.f;
}

void garagecamer::onAfterFrame() {
  if (!target) return;
  if (const Input* input = engine().system<Input>()) {
    float dx = input->axis("Mouse X");
    float dy = input->axis("Mouse Y");
    // A finger replaces the mouse axes rather than adding to them.
    if (input->touchCount() > 0) {
      const Touch& first = input->touch(0);
      dx = kTouchScale * first.delta.x;
      dy = kTouchScale * first.delta.y;
    }
    if (input->mouseButton()) {
      velocityX += dx * xSpeed * kHeadingPerDrag;
      velocityY += dy * ySpeed * kElevationPerDrag;
    }
  }
  rotationYAxis = ClampAngle(rotationYAxis + velocityX, xMinLimit, xMaxLimit);
  rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);
  const Quaternion orientation = Quaternion::euler(rotationXAxis, rotationYAxis, rotationZAxis);
  const Vector3 position = target->transform().position() + orientation * Vector3{0, 0, -distance};
  transform().setRotation(orientation);
  transform().setPosition(position);
  // With smoothTime 2 and a 0.05 s frame, f is 0.1 and a tenth of the momentum goes. The clamp
  // keeps a frame longer than 0.5 s from reversing it.
  const float f = clamp01(time().deltaTime() * smoothTime);
  velocityX *= 1 - f;
  velocityY *= 1 - f;
}

}  // namespace rr
