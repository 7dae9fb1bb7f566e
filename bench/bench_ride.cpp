// A ride, headless: the default bike and its rider on a long floor with the
// throttle held, stepped through the whole frame (controller, wheel contacts,
// rider lean, physics). Reports simulated seconds per CPU second; the goal is
// at least 250 times real time.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bike/Motorcycle_Controller.h"
#include "bike/collide.h"
#include "content/bikes/BikeTemplates.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/ShapeColliders.h"
#include "platform/prefs/MemoryPreferences.h"

namespace rr {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerRun = 300;  // 5 simulated seconds

struct Ride {
  Log log;
  MemoryPreferences prefs;
  OsServices os{std::filesystem::temp_directory_path(), log};
  Engine engine{log, prefs, os};
  PhysicsWorld& physics{engine.addSystem(std::make_unique<PhysicsWorld>(engine))};
  Input& input{engine.addSystem(std::make_unique<Input>(engine))};

  Ride() {
    World& w = engine.world();
    for (int i = 0; i < 5; ++i) {
      GameObject& o = w.create("Floor" + std::to_string(i));
      o.transform().setPosition({80.f * static_cast<float>(i), -0.5f, 0});
      o.addComponent<BoxCollider>().setSize({80, 1, 20});
    }
    GameObject* bike = w.instantiate(makeBikeTemplates().front(), {0, 0.05f, 0}, Quaternion::identity());
    bike->getComponent<Motorcycle_Controller>()->forMobile = false;
    input.pressKey("up");
  }
};

void BM_Ride(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto ride = std::make_unique<Ride>();
    state.ResumeTiming();
    for (int i = 0; i < kFramesPerRun; ++i) ride->engine.frame(kFrame);
    state.PauseTiming();
    ride.reset();
    state.ResumeTiming();
  }
  // Simulated seconds per CPU second.
  state.counters["realtime_x"] = benchmark::Counter(kFramesPerRun * kFrame,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Ride)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The engine's physics tick (moved transforms into bodies, one Bullet step,
// drag and spin limits, poses written back, contact and trigger events)
// against the Bullet step inside that tick, over a ride with the throttle
// held: the share of the tick that is the binding's own. (Against plain
// Bullet doing the same work: bench_physics.)
void BM_RidePhysicsTickVsItsBulletStep(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto ride = std::make_unique<Ride>();
    ride->physics.setKeepStepTimes(true);
    state.ResumeTiming();
    for (int i = 0; i < kFramesPerRun; ++i) ride->engine.frame(kFrame);
    const PhysicsWorld::StepTimes& t = ride->physics.stepTimes();
    state.counters["tick_to_bare"] = t.bulletSeconds > 0 ? t.tickSeconds / t.bulletSeconds : 0;
    state.counters["tick_us"] = t.tickSeconds / static_cast<double>(t.steps) * 1e6;
    state.counters["bare_us"] = t.bulletSeconds / static_cast<double>(t.steps) * 1e6;
    state.PauseTiming();
    ride.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RidePhysicsTickVsItsBulletStep)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace rr
