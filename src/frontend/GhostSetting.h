#pragma once
// The ghost switch of the menu's settings panel: the "GhostToggle" button
// turns the setting "ghost" off and on (a store that never held it means on)
// and its caption says which it is.

#include "platform/core/Component.h"

namespace rr {

class Text;

class GhostSetting : public BehaviourOf<GhostSetting> {
 public:
  static void declare(Operations<GhostSetting>& ops);

  Ref<Text> GhostToggleText;  // "GHOST ON" / "GHOST OFF"

  void GhostToggleBtn();
  void onStart() override;

 private:
  void showState();
};

}  // namespace rr
