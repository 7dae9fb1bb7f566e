#pragma once
// The monkey: plays the whole game with seeded random input — presses on the
// controls that a press would reach now (found by name), keys, tilts, holds —
// going from scene to scene only through the game's own buttons, and checks
// after every frame that the game is still sound:
//   - a scene is active;
//   - the coin balance is never negative and changes only by a pickup in a
//     stage, a purchase (a bike or rider unlocked in the same frame) or the
//     free-coins reward in the menu;
//   - a lock value, once it changes, is only ever set to "unlocked" (2);
//   - never more than one of the stage's complete and fail panels is up;
//   - no advert card or advert-break panel stays up longer than its advert
//     lasts plus 2 s;
//   - the way back to "Menu" is there: every few thousand frames the monkey
//     stops playing and heads home (back, home, close, skip… or Escape); it
//     must reach "Menu" within 30 s of game time.
// The same seed, frame count and frame time play the same game again, so a
// failing seed is replayed exactly by running it again.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rr {

class Engine;

struct MonkeyReport {
  uint64_t seed = 0;
  int frames = 0;  // frames run (fewer than asked when a check failed)
  bool ok = true;
  std::string failure;                   // the broken check, with the frame it broke in
  std::vector<std::string> lastActions;  // "frame 1234 Menu: click Menu/Canvas/Play", oldest first
  std::map<std::string, int> sceneFrames;  // frames spent in each scene
  int actions = 0;
  int tripsHome = 0;  // trips back to "Menu" that made it
};

// {"monkey": SEED, "frames": N, "ok": …, "scenes": {…}, "actions": N, "tripsHome": N}, with
// "failed" and "lastActions" when a check failed.
nlohmann::json monkeyJson(const MonkeyReport& report);

class Monkey {
 public:
  static constexpr int kActionsKept = 40;
  static constexpr double kWayHomeSeconds = 30;
  static constexpr double kAdvertGraceSeconds = 2;

  Monkey(Engine& engine, uint64_t seed, double frameTime);
  // Plays `frames` frames, or until a check fails.
  MonkeyReport run(int frames);

 private:
  struct State;
  Engine& engine_;
  uint64_t seed_;
  double frameTime_;
};

}  // namespace rr
