// Drawing cost of the demo scene at 1280×720 offscreen: frames per second,
// and one extra render-to-texture pass (a mirror's) as a ratio to a plain frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "content/DemoScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/os/OsServices.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/window/GlWindow.h"

namespace rr {
namespace {

struct RenderRig {
  std::unique_ptr<GlContext> context;
  Log log;
  MemoryPreferences prefs;
  OsServices os{std::filesystem::temp_directory_path(), log};
  std::unique_ptr<Engine> engine;

  bool open(std::string* error) {
    context = GlContext::create(1280, 720, error);
    if (!context) return false;
    engine = std::make_unique<Engine>(log, prefs, os);
    engine->setScreen(context->size());
    engine->addSystem(std::make_unique<Renderer>(*engine));
    buildDemoScene(engine->world());
    return true;
  }
  ~RenderRig() { engine.reset(); }
  // Waits for the GPU, so a frame's time includes its drawing.
  void frame() {
    engine->frame(1.0 / 60.0);
    glFinish();
  }
};

void runFrames(benchmark::State& state, bool extraPass) {
  RenderRig rig;
  std::string error;
  if (!rig.open(&error)) {
    state.SkipWithError(("no offscreen GL context: " + error).c_str());
    return;
  }
  if (extraPass) {
    // A second camera drawing the whole scene into a texture of the screen's size.
    GameObject& o = rig.engine->world().create("Mirror Camera");
    o.transform().setPosition({0, 3, 20});
    o.transform().setEulerAngles({10, 180, 0});
    Camera& c = o.addComponent<Camera>();
    c.depth = -1;
    c.targetTexture = std::make_shared<RenderTexture>(1280, 720);
  }
  for (int i = 0; i < 10; ++i) rig.frame();
  for (auto _ : state) rig.frame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                             benchmark::Counter::kIsRate);
}

void BM_DemoSceneFrame(benchmark::State& state) { runFrames(state, false); }
void BM_DemoSceneFrameWithRenderTexturePass(benchmark::State& state) { runFrames(state, true); }

// One frame, then one hand-drawn pass of a disabled camera into a texture
// (what a mirror adds); the counter is the pass's time over the frame's.
void BM_RenderTexturePassToFrameRatio(benchmark::State& state) {
  RenderRig rig;
  std::string error;
  if (!rig.open(&error)) {
    state.SkipWithError(("no offscreen GL context: " + error).c_str());
    return;
  }
  GameObject& o = rig.engine->world().create("Mirror Camera");
  o.transform().setPosition({0, 3, 20});
  o.transform().setEulerAngles({10, 180, 0});
  Camera& mirror = o.addComponent<Camera>();
  mirror.setEnabled(false);
  mirror.targetTexture = std::make_shared<RenderTexture>(1280, 720);
  for (int i = 0; i < 10; ++i) rig.frame();
  using Clock = std::chrono::steady_clock;
  double frameSeconds = 0, passSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    rig.frame();
    const auto t1 = Clock::now();
    mirror.render();
    glFinish();
    const auto t2 = Clock::now();
    frameSeconds += std::chrono::duration<double>(t1 - t0).count();
    passSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["pass_to_frame"] = frameSeconds > 0 ? passSeconds / frameSeconds : 0;
}

BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DemoSceneFrameWithRenderTexturePass)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderTexturePassToFrameRatio)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace rr
