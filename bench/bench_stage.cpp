// Opening a stage, as the game does it (the level scene loaded by name, the
// stage and bike from the store):
//  - BM_StageLoad: the scene load until the stage stands, headless, for each
//    environment's last stage; goal ≤ 50 ms;
//  - BM_FirstRideFrame: with an offscreen GL context at 1280×720, the first
//    frame drawn after the load against a later one (each waits for the GPU),
//    with the driver's disk cache of compiled programs off; goal: first ÷ later ≤ 2.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRuntime.h"
#include "platform/core/Engine.h"
#include "platform/render/Gl.h"
#include "platform/window/GlWindow.h"
#include "session/PrefKeys.h"
#include "support/TempDir.h"

namespace rr {
namespace {

const char* kEnvironments[] = {"Marine", "City", "Desert", "Snow"};
constexpr int kLastStage = 20;

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::unique_ptr<GameRuntime> runtimeIn(const std::filesystem::path& dir) {
  AppOptions options;
  options.headless = true;
  options.scratch = true;
  options.dataDir = dir;
  return std::make_unique<GameRuntime>(options);
}

void openStage(Engine& engine, int environment, int stage) {
  engine.prefs().setInt(keys::kMyLevel, environment);
  engine.prefs().setInt(keys::kMyStage, stage);
  engine.scenes().load(kEnvironments[environment]);
}

void BM_StageLoad(benchmark::State& state) {
  const int environment = static_cast<int>(state.range(0));
  state.SetLabel(kEnvironments[environment]);
  test::TempDir dir;
  auto runtime = runtimeIn(dir.path());
  Engine& engine = runtime->engine();
  engine.frame(1.0 / 60.0);
  for (auto _ : state) {
    openStage(engine, environment, kLastStage);
    engine.frame(1.0 / 60.0);  // the load takes effect at the end of this frame
    state.PauseTiming();
    engine.scenes().load("Menu");
    engine.frame(1.0 / 60.0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StageLoad)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_FirstRideFrame(benchmark::State& state) {
  const int environment = static_cast<int>(state.range(0));
  state.SetLabel(kEnvironments[environment]);
  // No programs from the software driver's disk cache: a player's first ride (and a
  // fresh machine's) finds none there, and what earlier runs left would hide work
  // that the loading cover should have done. Set beforehand, it stays as given.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  std::string error;
  auto context = GlContext::create(1280, 720, &error);
  if (!context) {
    state.SkipWithError(("no offscreen GL context: " + error).c_str());
    return;
  }
  test::TempDir dir;
  double first = 0, later = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto runtime = runtimeIn(dir.path());
    Engine& engine = runtime->engine();
    engine.setScreen(context->size());
    engine.frame(1.0 / 60.0);
    glFinish();
    openStage(engine, environment, kLastStage);
    engine.frame(1.0 / 60.0);  // the load
    glFinish();
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    engine.frame(1.0 / 60.0);
    glFinish();
    first += msSince(t0);
    state.PauseTiming();
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60.0);
    glFinish();
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
      t0 = std::chrono::steady_clock::now();
      engine.frame(1.0 / 60.0);
      glFinish();
      times.push_back(msSince(t0));
    }
    std::sort(times.begin(), times.end());
    later += times[times.size() / 2];
    runtime.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["first_ms"] = first / n;
  state.counters["later_ms"] = later / n;
  state.counters["first_to_later"] = first / later;
}
BENCHMARK(BM_FirstRideFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace rr
