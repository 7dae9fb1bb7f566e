#pragma once
// A slide into place (the garages' models): every frame while enabled the
// object covers 5 % of its remaining way to `finalPosition`. The factor is
// per frame, so the slide runs twice as fast at twice the frame rate. When
// the component is switched off the object jumps back to where it was
// created, so switching it off and on replays the slide.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace rr {

class CarAnimation : public BehaviourOf<CarAnimation> {
 public:
  static constexpr float kFractionPerFrame = 0.05f;

  Vector3 finalPosition;    // world position; scene content
  Vector3 initialPosition;  // world position at creation

  void onCreated() override;
  void onFrame() override;
  void onDisabled() override;
};

}  // namespace rr
