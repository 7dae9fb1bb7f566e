// What the ghost of a stage's best ride costs a frame: Island stage 0 at
// 1280×720 offscreen, the throttle held from the first frame, drawn with and
// without the ghost riding beside the bike. Both sides ride the same frames
// with the same inputs (the ghost touches nothing; the benchmark counts the
// pairs whose bike did not end in the same place), and they alternate, one
// ride each per iteration. Reports the ghost's share of a frame in processor
// time; the goal is at most 5 %.

#include <benchmark/benchmark.h>
#include <time.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameRuntime.h"
#include "bike/Motorcycle_Controller.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Gl.h"
#include "platform/window/GlWindow.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"
#include "support/TempDir.h"

namespace rr {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrames = 180;  // three seconds of the ride, the ghost beside the bike throughout

// Processor time of the whole process: the software renderer draws on threads
// of its own, and the machine may be busy with other work.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct GhostRig {
  std::unique_ptr<GlContext> context;
  test::TempDir data{"rr-bench-ghost"};
  std::unique_ptr<GameRuntime> game;

  bool open(std::string* error) {
    context = GlContext::create(1280, 720, error);
    if (!context) return false;
    AppOptions options;
    options.headless = true;
    options.dataDir = data.path();
    options.scratch = true;
    game = std::make_unique<GameRuntime>(options);
    game->engine().setScreen(context->size());
    game->prefs().setInt(keys::kMyLevel, 0);
    game->prefs().setInt(keys::kMyStage, 0);
    // One ride to the finish leaves the ghost.
    ride(1200);
    if (std::filesystem::exists(data.path() / "ghosts/Island-0.json")) return true;
    *error = "the first ride left no ghost";
    return false;
  }
  ~GhostRig() { game.reset(); }

  // Loads the stage and rides `frames` frames with the throttle held; the
  // processor seconds the frames took (the drawing threads' included, the GPU
  // waited for) and where the bike ended.
  double ride(int frames, float* endX = nullptr) {
    Engine& engine = game->engine();
    engine.scenes().load("Marine");
    engine.frame(kFrame);
    const double begin = cpuSeconds();
    for (int i = 0; i < frames; ++i) {
      if (GameManager* gm = GameManager::instance.get()) gm->isThrottledefine(true);
      engine.frame(kFrame);
      glFinish();
    }
    const double seconds = cpuSeconds() - begin;
    if (endX) {
      const GameManager* gm = GameManager::instance.get();
      *endX = gm && gm->motorcycle && gm->motorcycle->body ? gm->motorcycle->body->position().x : 0;
    }
    return seconds;
  }
};

void BM_GhostFrameCost(benchmark::State& state) {
  GhostRig rig;
  std::string error;
  if (!rig.open(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Preferences& prefs = rig.game->prefs();
  double without = 0, with = 0;
  int parted = 0;
  for (auto _ : state) {
    float endWithout = 0, endWith = 0;
    prefs.setInt(keys::kGhost, 0);
    without += rig.ride(kFrames, &endWithout);
    if (rig.game->engine().world().find("GhostBike")) state.SkipWithError("the ghost was on");
    prefs.setInt(keys::kGhost, 1);
    with += rig.ride(kFrames, &endWith);
    if (!rig.game->engine().world().find("GhostBike")) state.SkipWithError("no ghost rode");
    if (endWith != endWithout) ++parted;
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["frame_ms"] = without / frames * 1e3;
  state.counters["ghost_frame_ms"] = with / frames * 1e3;
  state.counters["ghost_pct_of_frame"] = without > 0 ? (with - without) / without * 100 : 0;
  // Pairs whose bike did not end in the same place. The ghost touches nothing;
  // a ride that parts from the one before it in the same process is the
  // physics carrying state from ride to ride (the bike then rode a slightly
  // different line, not different work).
  state.counters["rides_parted"] = parted;
}
BENCHMARK(BM_GhostFrameCost)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
}  // namespace rr
