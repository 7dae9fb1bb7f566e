// Prints how every bike rides against the feel targets: one row per figure,
// one column per bike, and whether every bike meets the target.
//
//   build/ci/tools/bikefeel
//   build/ci/tools/bikefeel --wheelie-trace BIKE   (frame by frame: pitch, front lift, limiter)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "feel/FeelProbe.h"

namespace {

using rr::feel::BikeFeel;
using rr::feel::FeelTargets;

// One line of the table. `target` is only printed, while the test itself sits in `ok`, so a
// changed limit in FeelTargets needs its text here changed by hand. Both callbacks read the same
// finished BikeFeel and start no ride of their own.
struct Row {
  const char* figure;
  const char* target;
  std::function<std::string(const BikeFeel&)> value;
  std::function<bool(const BikeFeel&)> ok;  // empty: no target, just a figure
};

// `f` must take exactly one double. Text longer than 63 characters is cut off rather than written
// past the buffer.
std::string fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

std::string yesNo(bool b) {
  return b ? "yes" : "no";
}

}  // namespace

// The wheelie ride of one bike, one line a frame.
int traceWheelie(const char* arg) {
  char* end = nullptr;
  const long bike = std::strtol(arg, &end, 10);
  // An argument without digits leaves `end` at `arg`, and one such as "2x" leaves it at the "x";
  // both are turned down. The range is tested on the long, before the cast to int could change the
  // value.
  if (end == arg || *end != '\0' || bike < 0 || bike >= rr::feel::bikeCount()) {
    std::fprintf(stderr, "bikefeel: --wheelie-trace needs a bike number from 0 to %d, not \"%s\"\n",
                 rr::feel::bikeCount() - 1, arg);
    return 2;
  }
  std::printf("time_s phase pitch_deg front_lift_m limiter front_ray contact speed_ms\n");
  // The callback prints while the ride is still going, so the frames come out in order and the
  // summary follows them. The summary starts with # to stand apart from the frame lines, and shows
  // riseSeconds as it is, without the table's "never".
  const rr::feel::Wheelie w =
      rr::feel::measureWheelie(static_cast<int>(bike), [](const rr::feel::WheelieFrame& f) {
        std::printf("%.3f %s %.1f %.3f %.1f %s %s %.2f\n", f.time, f.phase, f.pitch, f.frontLift,
                    f.limiter, f.frontRayHits ? "hits" : "misses", f.inAir ? "air" : "ground",
                    f.speed);
      });
  std::printf("# rise %.2f s, held %.1f s, steepest %.0f deg, came down: %s\n", w.riseSeconds,
              w.heldSeconds, w.steepest, yesNo(w.cameDown).c_str());
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--wheelie-trace") == 0) return traceWheelie(argv[2]);
  if (argc != 1) {
    std::fprintf(stderr, "usage: bikefeel [--wheelie-trace BIKE]\n");
    return 2;
  }
  std::vector<BikeFeel> bikes;
  // Every bike is measured before anything is printed, because the table runs figure by figure
  // across all bikes. The vector must not change after this: the jump height row recognises bike 0
  // by its address in it.
  for (int i = 0; i < rr::feel::bikeCount(); ++i) bikes.push_back(rr::feel::measure(i));
  using T = FeelTargets;
  const std::vector<Row> rows = {
      {"wheelie: front up 0.5 m after", "<= 1.5 s",
       [](const BikeFeel& b) {
         return b.wheelie.riseSeconds < 0 ? "never" : fmt("%.2f s", b.wheelie.riseSeconds);
       },
       [](const BikeFeel& b) {
         // A negative time means the front wheel never got high enough. It would pass the upper
         // limit on its own, hence the first test.
         return b.wheelie.riseSeconds >= 0 && b.wheelie.riseSeconds <= T::kWheelieRiseBy;
       }},
      {"wheelie: held by the limiter", ">= 3 s",
       [](const BikeFeel& b) { return fmt("%.1f s", b.wheelie.heldSeconds); },
       [](const BikeFeel& b) { return b.wheelie.heldSeconds >= T::kWheelieHold; }},
      {"wheelie: steepest pitch", "< 100 deg",
       [](const BikeFeel& b) { return fmt("%.0f deg", b.wheelie.steepest); },
       [](const BikeFeel& b) { return b.wheelie.steepest < T::kOverBackwards; }},
      {"wheelie: highest front wheel",
       "",
       [](const BikeFeel& b) { return fmt("%.2f m", b.wheelie.peakLift); },
       {}},
      {"wheelie: down on letting go", "yes",
       [](const BikeFeel& b) { return yesNo(b.wheelie.cameDown); },
       [](const BikeFeel& b) { return b.wheelie.cameDown; }},
      {"full brake from top speed",
       "",
       [](const BikeFeel& b) { return fmt("%.1f m/s", b.brake.fromSpeed); },
       {}},
      {"brake: worst nose-down pitch", "< 60 deg",
       [](const BikeFeel& b) { return fmt("%.0f deg", b.brake.worstNose); },
       [](const BikeFeel& b) {
         // 6 is the time limit of the braking run in measureBrake. A bike still rolling then
         // reports 6 s or slightly more and misses the target even with its nose level, so the two
         // numbers have to change together.
         return b.brake.worstNose < T::kOverTheBars && b.brake.stopSeconds < 6;
       }},
      {"brake: stopped after",
       "",
       [](const BikeFeel& b) { return fmt("%.1f s", b.brake.stopSeconds); },
       {}},
      {"lean forward 0.5 s at rest: dip", ">= 3 deg",
       [](const BikeFeel& b) { return fmt("%.0f deg", b.lean.dip); },
       [](const BikeFeel& b) { return b.lean.dip >= T::kLeanDipMin && !b.lean.flipped; }},
      {"  ... 2 s later, from level", "< 10 deg",
       [](const BikeFeel& b) { return fmt("%.0f deg", b.lean.afterwards); },
       [](const BikeFeel& b) { return b.lean.afterwards < T::kLeanSettled; }},
      {"backflip off the kicker", "0.8-1.4 s",
       [](const BikeFeel& b) {
         return b.backflip.seconds < 0 ? "no" : fmt("%.2f s", b.backflip.seconds);
       },
       [](const BikeFeel& b) {
         // An unfinished flip has a negative time and fails at the lower bound. The front flip
         // below has no time window: a full turn at any moment of the flight is enough.
         return b.backflip.seconds >= T::kFlipMin && b.backflip.seconds <= T::kFlipMax;
       }},
      {"front flip off the kicker", "full turn",
       [](const BikeFeel& b) {
         return b.frontflip.seconds < 0 ? "no" : fmt("%.2f s", b.frontflip.seconds);
       },
       [](const BikeFeel& b) { return b.frontflip.seconds > 0; }},
      {"air time off the kicker (jump at lip)",
       "",
       [](const BikeFeel& b) { return fmt("%.2f s", b.backflip.airSeconds); },
       {}},
      {"air spin, lean back",
       "",
       [](const BikeFeel& b) { return fmt("%.0f deg/s", b.airSpin); },
       {}},
      {"air spin carried 0.5 s after a 0.3 s lean", "",
       [](const BikeFeel& b) { return fmt("%.0f deg", b.spinCarried); },
       {}},
      {"jump at the first frame down", "works",
       [](const BikeFeel& b) { return yesNo(b.jumpAtStart); },
       [](const BikeFeel& b) { return b.jumpAtStart; }},
      {"jump height", ">= 1.2 m (bike 0)",
       [](const BikeFeel& b) { return fmt("%.2f m", b.jumpHeight); },
       [&bikes](const BikeFeel& b) { return &b != &bikes[0] || b.jumpHeight >= T::kJumpHeight; }},
      {"3 m drop at 10 m/s, level", "no crash",
       [](const BikeFeel& b) { return b.flatLandingSafe ? "no crash" : "crash"; },
       [](const BikeFeel& b) { return b.flatLandingSafe; }},
      {"3 m drop at 10 m/s, upside down", "crash",
       [](const BikeFeel& b) { return b.headLandingCrashes ? "crash" : "no crash"; },
       [](const BikeFeel& b) { return b.headLandingCrashes; }},
      {"boost: speed 1 s after the zone", ">= +20 %",
       [](const BikeFeel& b) { return fmt("%+.0f %%", b.boostGain * 100); },
       [](const BikeFeel& b) { return b.boostGain >= T::kBoostGain; }},
      {"coasting: speed lost 1 s off the throttle",
       "",
       [](const BikeFeel& b) { return fmt("%.0f %%", b.coastLoss * 100); },
       {}},
      {"top speed", "", [](const BikeFeel& b) { return fmt("%.1f m/s", b.topSpeed); }, {}},
  };

  // The output is a Markdown table, whose second line needs one "---" per column: figure, target,
  // one for each bike and the verdict. Three bikes make six columns.
  std::printf("| feel | target |");
  for (const BikeFeel& b : bikes) std::printf(" %s |", b.model.c_str());
  std::printf(" all |\n| --- | --- |");
  for (size_t i = 0; i < bikes.size(); ++i) std::printf(" --- |");
  std::printf(" --- |\n");
  bool allOk = true;
  for (const Row& row : rows) {
    std::printf("| %s | %s |", row.figure, row.target);
    bool ok = true;
    for (const BikeFeel& b : bikes) {
      std::printf(" %s |", row.value(b).c_str());
      // The loop goes on after a miss, so the row still shows the figures of the remaining bikes.
      if (row.ok && !row.ok(b)) ok = false;
    }
    // A row without a test leaves its last cell empty. Its `ok` stays true, so it cannot spoil the
    // overall result.
    std::printf(" %s |\n", row.ok ? (ok ? "ok" : "MISSED") : "");
    allOk = allOk && ok;
  }
  // The spread compares bikes with one another, which a Row cannot do as it sees one bike at a
  // time. Top speeds of 20, 23 and 26 m/s give a spread of 6. Starting from bikes[0] requires at
  // least one bike.
  float slow = bikes[0].topSpeed, fast = slow;
  for (const BikeFeel& b : bikes)
    slow = std::min(slow, b.topSpeed), fast = std::max(fast, b.topSpeed);
  std::printf("\ntop speeds spread %.1f m/s (target >= %.1f)\n", fast - slow, T::kTopSpeedSpread);
  // The spread counts towards the exit status like any row with a target: 0 when all are met, 1
  // when one is missed. 2 is kept for a bad command line.
  allOk = allOk && fast - slow >= T::kTopSpeedSpread;
  std::printf("%s\n", allOk ? "every target met" : "some targets missed");
  return allOk ? 0 : 1;
}
