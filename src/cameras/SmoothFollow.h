#pragma once
// The follow camera of the stages, on the root of the level's camera rig.
// After every frame's updates it trails `target` from behind at `distance`
// (horizontal) and `height`, swinging round behind the target's heading and
// rising and falling with it with per-second lags, and looks at it. Once the
// rider has crashed it stays put and only turns to watch the crash.
//
// States: waiting for a target (until "cam" runs, 0.1 s after the first
// frame), following, watching the crash (while Motorcycle_Controller::crashed).
// Published in `ins` before its first frame; the rider's body trigger and the
// camera volumes write `target`, `distance`, `height`, `zoomOut`, `zoomIn`
// through it.

#include "platform/core/Component.h"

namespace rr {

class Camera;
class GameObject;

class SmoothFollow : public BehaviourOf<SmoothFollow> {
 public:
  static void declare(Operations<SmoothFollow>& ops);

  static Ref<SmoothFollow> ins;

  Ref<GameObject> target;  // the followed point (its transform); empty until "cam"
  float distance = 10;     // horizontal, scene units
  float height = 5;        // above the target, scene units
  float heightDamping = 2;    // per second
  float rotationDamping = 3;  // per second
  Ref<Camera> childCamera;    // the rendering camera below the rig; the field-of-view routines change it
  bool zoomOut = false;  // continuous zoom-out request, ends itself at distance 17
  bool zoomIn = false;   // continuous zoom-in request, ends itself at distance 11

  // Switches off the rig's own camera and starts following the player's bike body.
  void cam();
  void ChangeCameraAngleTop();
  void ChangeCameraAngleNormal();
  void ChangeCameraDistanceZoomOut();
  void ChangeCameraDistanceZoomIn();
  // Stepped zooms: 0.2 units every 0.1 s until distance ≥ 15 (out) or ≤ 11 (in).
  Routine camerasssZoomOut();
  Routine camerasssZoomIN();
  // Field of view of childCamera: widens until ≥ 60 (aiming at 65), narrows while > 55.
  Routine camerasssZoomOutFieldOfView();
  Routine camerasssZoomInFieldOfView();
  // Step series over 1.4 s: 19 delayed "zooomOutdissss" / "zooomdissss" calls.
  void camerasssDisOut();
  void camerasssDisIN();
  void zooomOutdissss();
  void zooomdissss();

  void onStart() override;
  void onFrame() override;       // the continuous zoom requests
  void onAfterFrame() override;  // the follow law
  void onDestroyed() override;

 private:
  void follow(float dt);
};

// Angle interpolation in degrees along the shorter arc: from `current` toward
// `wanted` by `t` (clamped to 0..1). 359° → 1° is a 2° turn, never 358°.
float lerpAngleShorter(float current, float wanted, float t);

}  // namespace rr
