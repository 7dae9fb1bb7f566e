#pragma once
// Cross-scene session state: the screen the selection screen returns to and
// the clock of the timed mode. Lives from its creation until the application
// ends; a later copy, met in a scene loaded again, destroys itself.

#include <string>

#include "platform/core/Component.h"

namespace rr {

class OverAllGameMannager : public BehaviourOf<OverAllGameMannager> {
 public:
  static Ref<OverAllGameMannager> OA_GM;

  std::string PreviousScreenForLevelMode = "Menu";
  bool GameStart = false;
  bool Timmer = false;
  float miliSec = 0;  // hundredths left in the current second; counts down from 100
  float seconds = 0;
  float minutes = 0;

  void onCreated() override;
};

}  // namespace rr
