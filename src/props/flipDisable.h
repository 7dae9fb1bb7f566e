#pragma once
// An object that hides itself 0.98 s after each time it is shown (the flip
// banners). Every activation starts the wait afresh: a wait still pending
// from an earlier showing is dropped, so it cannot cut the new one short.

#include "platform/core/Component.h"

namespace rr {

class flipDisable : public BehaviourOf<flipDisable> {
 public:
  static void declare(Operations<flipDisable>& ops);
  static constexpr float kShownSeconds = 0.98f;

  void ButtonOff();

  void onEnabled() override;
};

}  // namespace rr
