#pragma once
// The orbit camera of the garages. A drag (mouse or first finger) gives the
// camera angular momentum around `target`; the momentum decays after the
// release, and the camera can also orbit on its own. It stays `distance`
// from the target, its heading and elevation each held between limits.
//
// The momentum is in degrees per frame and its decay follows the frame time,
// so both the drag's effect and the automatic orbit depend on the frame rate.
// Published in `ins` when created.

#include "platform/core/Component.h"

namespace rr {

class GameObject;

class garagecamer : public BehaviourOf<garagecamer> {
 public:
  static Ref<garagecamer> ins;

  Ref<GameObject> target;  // the orbited point; without it the camera stays put
  bool autoRotateOn = false;
  bool autoRotateReverse = false;
  float autoRotateSpeed = 1;              // added to the heading momentum per second
  float distance = 1.5f;                  // orbit radius, scene units
  float xSpeed = 1;                       // drag sensitivity of the heading
  float ySpeed = 1;                       // drag sensitivity of the elevation
  float yMinLimit = -20, yMaxLimit = 80;  // elevation limits, degrees
  float xMinLimit = -20, xMaxLimit = 80;  // heading limits, degrees
  float smoothTime = 2;                   // momentum decay rate, per second
  float rotationYAxis = 0;                // heading, degrees
  float rotationXAxis = 0;                // elevation, degrees
  float rotationZAxis = 0;                // fixed roll, degrees

  // An angle below -360 or above 360 is wrapped once by a full turn, then
  // clamped to min..max.
  static float ClampAngle(float angle, float min, float max);

  void onCreated() override;
  void onStart() override;
  void onFrame() override;
  void onAfterFrame() override;

 private:
  float autoRotateValue = 2;  // direction of the automatic orbit, 1 or -1 once started
  float velocityX = 0;
  float velocityY = 0;
};

}  // namespace rr
