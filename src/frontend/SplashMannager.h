#pragma once
// The splash screen: three seconds after it starts, the menu music begins and
// the app-open advert is asked for; that advert's continuation opens "Menu".
// Without an advert manager in the run it goes on to "Menu" itself.

#include "platform/core/Component.h"

namespace rr {

class SplashMannager : public BehaviourOf<SplashMannager> {
 public:
  static void declare(Operations<SplashMannager>& ops) {
    ops.add("LoadingMainMenuFun", &SplashMannager::LoadingMainMenuFun);
  }

  static constexpr float kSplashSeconds = 3.f;

  void LoadingMainMenuFun();

  void onStart() override;
};

}  // namespace rr
