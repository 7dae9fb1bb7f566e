// Frame loop cost with many behaviours, so later work can see regressions.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/prefs/MemoryPreferences.h"

namespace rr {
namespace {

// Times Engine::frame against worlds filled in different ways: live behaviours, a large inactive
// tree, and scenes loaded again and again. Each benchmark builds its own Rig, and Spinner supplies
// the load by writing its rotation, keeping a timer pending and reading its position back. The
// first two run one frame before the timed loop to keep first-frame work out of the result; the
// scene benchmarks time load and frame together.
class Spinner : public BehaviourOf<Spinner> {
 public:
  static void declare(Operations<Spinner>& ops) { ops.add("Tick", &Spinner::Tick); }
  float angle = 0;
  int ticks = 0;
  void onPhysicsStep() override { angle += 1.f; }
  void onFrame() override {
    transform().setLocalEulerAngles({0, 0, angle});
    // The check keeps one Tick pending at a time. Without it every frame would queue another,
    // about six within the 0.1 s delay at 60 frames a second.
    if (!isInvoking("Tick")) invoke("Tick", 0.1f);
  }
  void onAfterFrame() override { benchmark::DoNotOptimize(transform().position()); }
  void Tick() { ++ticks; }
};

// Members are built in this order and destroyed in reverse. The engine takes the other three, so
// it must stay last.
struct Rig {
  Log log;
  MemoryPreferences prefs;
  OsServices os{std::filesystem::temp_directory_path(), log};
  Engine engine{log, prefs, os};
};

void BM_FrameWithBehaviours(benchmark::State& state) {
  Rig rig;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    // Every spinner gets a parent of its own, so an argument of 100 makes 200 objects.
    GameObject& parent = rig.engine.world().create("Parent");
    GameObject& o = rig.engine.world().create("Spinner", &parent.transform());
    o.addComponent<Spinner>();
  }
  rig.engine.frame(1.0 / 60.0);
  for (auto _ : state) rig.engine.frame(1.0 / 60.0);
  // Counts spinners, not objects, so the rates for 100 and 1000 compare directly.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(100)->Arg(1000);

// A level keeps every stage built and one active: the frame should cost what
// is alive, not what exists.
void BM_FrameWithInactiveObjects(benchmark::State& state) {
  Rig rig;
  rig.engine.addSystem(std::make_unique<AnimationSystem>(rig.engine));
  World& world = rig.engine.world();
  GameObject& stored = world.create("Stages");
  stored.setActive(false);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    GameObject& o = world.create("Prop", &stored.transform());
    o.addComponent<Animator>();
    // With 20000 props this gives 2000 spinners, all under the inactive root.
    if (i % 10 == 0) o.addComponent<Spinner>();
  }
  for (int i = 0; i < 5; ++i) world.create("Active").addComponent<Animator>();
  rig.engine.frame(1.0 / 60.0);
  for (auto _ : state) rig.engine.frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWithInactiveObjects)->Arg(20000);

void BM_SceneLoadWith1000Objects(benchmark::State& state) {
  Rig rig;
  rig.engine.scenes().add("Big", [](World& w) {
    for (int i = 0; i < 1000; ++i) w.create("Spinner").addComponent<Spinner>();
  });
  for (auto _ : state) {
    rig.engine.scenes().load("Big");
    rig.engine.frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_SceneLoadWith1000Objects);

// Leaving a level tears down every stored stage: one big tree.
void BM_SceneReloadWithStoredTree(benchmark::State& state) {
  Rig rig;
  const int count = static_cast<int>(state.range(0));
  rig.engine.scenes().add("Stored", [count](World& w) {
    GameObject& stored = w.create("Stages");
    stored.setActive(false);
    for (int i = 0; i < count; ++i)
      w.create("Prop", &stored.transform()).addComponent<Spinner>();
  });
  for (auto _ : state) {
    // The first pass has no earlier tree to drop; later ones pay for teardown and rebuild.
    rig.engine.scenes().load("Stored");
    rig.engine.frame(1.0 / 60.0);
  }
}
BENCHMARK(BM_SceneReloadWithStoredTree)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rr
