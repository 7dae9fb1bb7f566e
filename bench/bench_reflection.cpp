// What the mirror surfaces cost: whole frames of a shipped stage (Island
// stage 3 with its sea and water pools, Snow stage 1 with its ice) at
// 1280×720 offscreen, with the reflective surfaces on and then off, in
// alternating blocks so drift in the machine's speed hits both alike.
// Counters: on_ms and off_ms per frame, on_to_off their ratio (goal ≤ 1.5).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/GameRuntime.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/window/GlWindow.h"
#include "props/PlanarRealtimeReflection.h"
#include "session/GameManager.h"
#include "session/PrefKeys.h"

namespace rr {
namespace {

constexpr int kBlockFrames = 20;

void setMirrors(World& world, bool on) {
  for (GameObject* o : world.objects())
    for (PlanarRealtimeReflection* m : o->getComponents<PlanarRealtimeReflection>()) m->setEnabled(on);
}

// `bikeAt`: where the bike is put down first (the camera follows), or nothing for the start.
void stageFrames(benchmark::State& state, const char* scene, int environment, int stage,
                 std::optional<Vector3> bikeAt = std::nullopt) {
  std::string error;
  std::unique_ptr<GlContext> gl = GlContext::create(1280, 720, &error);
  if (!gl) {
    state.SkipWithError(("no offscreen GL context: " + error).c_str());
    return;
  }
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("rr-bench-reflection-" + std::string(scene));
  std::filesystem::remove_all(data);
  AppOptions options;
  options.headless = true;
  options.gl = true;
  options.dataDir = data;
  {
    GameRuntime runtime(options);
    Engine& engine = runtime.engine();
    engine.setScreen(gl->size());
    runtime.prefs().setInt(keys::kMyLevel, environment);
    runtime.prefs().setInt(keys::kMyStage, stage);
    engine.scenes().load(scene);
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60.0);
    if (GameManager* gm = GameManager::instance.get(); gm && gm->playerBike && bikeAt)
      gm->playerBike->transform().setPosition(*bikeAt);
    for (int i = 0; i < 90; ++i) engine.frame(1.0 / 60.0);  // title card gone, bike and camera settled
    const Renderer* renderer = Renderer::of(engine);

    using Clock = std::chrono::steady_clock;
    double onSeconds = 0, offSeconds = 0;
    int onFrames = 0, offFrames = 0, onPasses = 0;
    bool on = true;
    for (auto _ : state) {
      setMirrors(engine.world(), on);
      engine.frame(1.0 / 60.0);  // the first frame after a switch makes or frees the passes' objects
      glFinish();
      const auto t0 = Clock::now();
      for (int i = 0; i < kBlockFrames; ++i) engine.frame(1.0 / 60.0);
      glFinish();
      const double s = std::chrono::duration<double>(Clock::now() - t0).count();
      (on ? onSeconds : offSeconds) += s;
      (on ? onFrames : offFrames) += kBlockFrames;
      if (on && renderer) onPasses = renderer->stats().cameras;
      on = !on;
    }
    const double onMs = onFrames ? onSeconds / onFrames * 1e3 : 0;
    const double offMs = offFrames ? offSeconds / offFrames * 1e3 : 0;
    state.counters["on_ms"] = onMs;
    state.counters["off_ms"] = offMs;
    state.counters["on_to_off"] = offMs > 0 ? onMs / offMs : 0;
    state.counters["passes"] = onPasses;  // camera passes of a frame with the mirrors on
  }
  std::filesystem::remove_all(data);
}

void BM_IslandStageMirrorsOnToOff(benchmark::State& state) { stageFrames(state, "Marine", 0, 2); }
// By the first pool: the sea and the pool each make a pass.
void BM_IslandPoolMirrorsOnToOff(benchmark::State& state) {
  stageFrames(state, "Marine", 0, 2, Vector3{52, 3.1f, 0});
}
void BM_SnowStageMirrorsOnToOff(benchmark::State& state) { stageFrames(state, "Snow", 3, 0); }

BENCHMARK(BM_IslandStageMirrorsOnToOff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_IslandPoolMirrorsOnToOff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_SnowStageMirrorsOnToOff)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
}  // namespace rr
