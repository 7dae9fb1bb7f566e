#pragma once
// The countdown of the timed mode, on the display object `GameManager.Timmer`
// (inactive unless "MyMode" is 1). The clock itself lives in
// OverAllGameMannager (miliSec, seconds, minutes) so that pause, finish,
// crash and extra time can stop and refill it; this behaviour only counts it
// down, once a second, and reports the time-out to the session controller.

#include <string>

#include "platform/core/Component.h"

namespace rr {

class Text;

class Timer : public BehaviourOf<Timer> {
 public:
  Ref<Text> timertext;  // shows the time left

  struct Limit {
    float minutes;
    float seconds;
  };
  // The time limit of a stage, the same in every environment.
  static Limit limitFor(int stage);
  // "minutes:seconds" as whole numbers without leading zeros: "0:9", "1:20".
  static std::string format(float minutes, float seconds);

  void onStart() override;
  void onFrame() override;

 private:
  void showTime();
};

}  // namespace rr
