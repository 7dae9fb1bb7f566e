// ramprider: the game. Windowed by default; `--headless --script FILE` runs
// the scriptable driver without a window (`--gl` adds an offscreen GL context
// so frames are drawn and screenshots work).

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRuntime.h"
#include "app/HeadlessDriver.h"
#include "app/RideRecorderKey.h"
#include "app/WindowedRunner.h"
#include "platform/input/Input.h"
#include "platform/os/SystemShell.h"
#include "platform/render/Renderer.h"
#include "platform/window/GlWindow.h"
#include "platform/window/OffscreenFrames.h"
#include "session/PrefKeys.h"

namespace {

constexpr int kHeadlessShadowResolution = 1024;

// The first scene: the build list's first, or the level scene asked for on
// the command line with its environment, stage and bike stored as a choice.
void loadFirstScene(rr::GameRuntime& runtime, const rr::AppOptions& options) {
  if (options.scene.empty()) {
    runtime.engine().scenes().load(0);
    return;
  }
  for (int environment = 0; environment < rr::keys::kEnvironmentCount; ++environment)
    if (rr::keys::environmentScene(environment) == options.scene)
      runtime.prefs().setInt(rr::keys::kMyLevel, environment);
  if (options.stage) runtime.prefs().setInt(rr::keys::kMyStage, *options.stage);
  if (options.bike) runtime.prefs().setInt(rr::keys::kBikeNumber, *options.bike);
  if (!runtime.engine().scenes().load(options.scene)) runtime.engine().scenes().load(0);
}

int runHeadless(const rr::AppOptions& options) {
  std::ifstream file;
  std::istream* script = &std::cin;
  if (options.script != "-") {
    file.open(options.script);
    if (!file) {
      std::cerr << "ramprider: cannot read script '" << options.script << "'\n";
      return 2;
    }
    script = &file;
  }
  std::unique_ptr<rr::GlContext> gl;
  if (options.gl) {
    std::string error;
    gl = rr::GlContext::create(1280, 720, &error);
    if (!gl) {
      std::cerr << "ramprider: no offscreen GL context: " << error << "\n";
      return 1;
    }
  }
  int status = 0;
  {
    rr::GameRuntime runtime(options);
    if (gl) {
      runtime.engine().setScreen(gl->size());
      runtime.engine().addSystem(std::make_unique<rr::OffscreenFrames>());
      // Offscreen frames are for screenshots and checks, drawn by a software
      // driver: a quarter of the shadow map's memory is enough for them.
      if (auto* renderer = runtime.engine().system<rr::Renderer>())
        renderer->settings().shadowResolution = kHeadlessShadowResolution;
    }
    loadFirstScene(runtime, options);
    runtime.engine().frame(options.frameTime);
    rr::HeadlessDriver driver(runtime.engine(), std::cout, options.frameTime);
    status = driver.run(*script);
  }  // the engine (and its GL objects) go before the context
  return status;
}

int runWindowed(const rr::AppOptions& options) {
  rr::GameRuntime runtime(options);
  runtime.os().setShell(std::make_unique<rr::SdlSystemShell>());
  rr::RideRecorderKey recordKey(runtime.engine());
  rr::WindowedOptions window;
  window.eventSinks = {&runtime.input(), &recordKey};
  window.frameClock = [&recordKey](double seconds) { return recordKey.frameTime(seconds); };
  loadFirstScene(runtime, options);
  return rr::runWindowed(runtime.engine(), window, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const rr::ParsedCommandLine parsed = rr::parseCommandLine(args);
  if (!parsed.options) {
    std::cerr << "ramprider: " << parsed.error << "\n" << rr::usageText();
    return 2;
  }
  const rr::AppOptions& options = *parsed.options;
  if (options.help) {
    std::cout << rr::usageText();
    return 0;
  }
  return options.headless ? runHeadless(options) : runWindowed(options);
}
