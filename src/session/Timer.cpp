#include "session/Timer.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"
#include "session/OverAllGameMannager.h"
#include "session/PrefKeys.h"

namespace rr {

namespace {
// miliSec counts hundredths of the current second.
constexpr float kHundredthsPerSecond = 100.f;
// Sixty frames of 1/60 s leave a few millionths of a hundredth in miliSec
// after float rounding; without this slack every second would last one frame
// longer and a one-minute limit would run for 61 seconds at 60 frames a second.
constexpr float kRoundingSlack = 1e-3f;

bool runOut(float hundredths) { return hundredths <= kRoundingSlack; }

std::string wholeNumber(float value) {
  return std::to_string(static_cast<long long>(std::lround(value)));
}
}  // namespace

Timer::Limit Timer::limitFor(int stage) {
  switch (stage) {
    case 0:
      return {0, 60};
    case 1: case 2: case 3: case 4: case 5: case 8:
      return {1, 0};
    case 6: case 14: case 15: case 16: case 17: case 18: case 19:
      return {1, 20};
    default:  // 7, 9 to 13, and any number outside the stage list
      return {1, 10};
  }
}

std::string Timer::format(float minutes, float seconds) {
  return wholeNumber(minutes) + ":" + wholeNumber(seconds);
}

void Timer::onStart() {
  OverAllGameMannager* clock = OverAllGameMannager::OA_GM.get();
  if (!clock) return;
  const Limit limit = limitFor(prefs().getInt(keys::kMyStage));
  clock->minutes = limit.minutes;
  clock->seconds = limit.seconds;
  // miliSec keeps what the last ride left in it.
  clock->GameStart = true;
  clock->Timmer = true;
}

void Timer::onFrame() {
  OverAllGameMannager* clock = OverAllGameMannager::OA_GM.get();
  if (!clock || !clock->GameStart || !clock->Timmer) return;
  // At most one second is counted off per frame.
  if (runOut(clock->miliSec)) {
    if (clock->seconds <= 0) {
      clock->minutes -= 1;
      clock->seconds = 59;
    } else {
      clock->seconds -= 1;
    }
    clock->miliSec = kHundredthsPerSecond;
    showTime();
  }
  clock->miliSec -= time().deltaTime() * kHundredthsPerSecond;
  showTime();
  if (runOut(clock->miliSec) && clock->seconds <= 0 && clock->minutes <= 0) {
    if (prefs().getInt(keys::kMyMode) == 1) {
      clock->GameStart = false;
      clock->Timmer = false;
    }
    if (GameManager* gm = GameManager::instance.get()) gm->levelFailedForTime();
  }
}

void Timer::showTime() {
  const OverAllGameMannager* clock = OverAllGameMannager::OA_GM.get();
  if (timertext && clock) timertext->setText(format(clock->minutes, clock->seconds));
}

}  // namespace rr
