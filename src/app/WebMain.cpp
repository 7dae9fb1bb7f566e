// ramprider in a browser page: the game on the page's canvas, one frame per
// animation frame. The page (index.html) mounts the saved progress from
// IndexedDB before this runs; see platform/web/WebPage.h for what the page
// does for the game.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRuntime.h"
#include "app/HeadlessDriver.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/os/SystemShell.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"
#include "platform/web/WebPage.h"
#include "platform/window/GlWindow.h"
#include "session/PrefKeys.h"

namespace {

struct WebGame {
  std::unique_ptr<rr::GameRuntime> runtime;
  std::unique_ptr<rr::GlWindow> window;
  std::unique_ptr<rr::SavedFolderSync> sync;
  std::unique_ptr<rr::HeadlessDriver> probe;
  std::ostringstream probeOut;
  double last = 0;
};

WebGame* gGame = nullptr;

void frame(void* arg) {
  auto& game = *static_cast<WebGame*>(arg);
  rr::Engine& engine = game.runtime->engine();
  SDL_Event e;
  while (SDL_PollEvent(&e)) game.runtime->input().handleEvent(e);
  engine.setScreen(game.window->drawableSize());
  const double now = emscripten_get_now() / 1000.0;
  // A tab in the background gets no frames: the first one back is one step, not a leap.
  const double seconds = std::clamp(now - game.last, 1e-4, 0.1);
  game.last = now;
  engine.frame(seconds);
  rr::setPageWantsTilt(game.runtime->prefs().getInt(rr::keys::kControl) != 0);
  game.sync->afterFrame();
}

EM_BOOL deviceMotion(int, const EmscriptenDeviceMotionEvent* motion, void* arg) {
  auto& game = *static_cast<WebGame*>(arg);
  game.runtime->input().setAccelerometer(rr::accelerationFromDeviceMotion(*motion));
  return EM_TRUE;
}

}  // namespace

// The page's test hook (scripts/web-smoke drives it): one driver line against
// the running game, answered as the driver's JSON lines. Lines that only look
// or set (print, expect, pref, net, click) belong here; the page runs the frames.
// "where PATH" answers a UI object's rectangle in canvas pixels from the top
// left; "acceleration" the tilt the game reads, in g.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ramprider_probe(const char* line) {
  static std::string answer;
  if (!gGame) return "";
  const std::string text = line ? line : "";
  if (text.rfind("where ", 0) == 0) {
    rr::GameObject* o = gGame->runtime->engine().world().find(text.substr(6));
    if (!o) return (answer = "{\"failed\":\"no object\"}").c_str();
    const rr::UiRect r = gGame->runtime->ui().screenRect(*o);
    const rr::Screen screen = gGame->window->drawableSize();
    std::ostringstream out;
    out << "{\"x\":" << r.x << ",\"y\":" << (screen.height - r.yMax()) << ",\"width\":" << r.width
        << ",\"height\":" << r.height << "}";
    return (answer = out.str()).c_str();
  }
  if (text == "acceleration") {
    const rr::Vector3 g = gGame->runtime->input().acceleration();
    std::ostringstream out;
    out << "{\"acceleration\":[" << g.x << "," << g.y << "," << g.z << "]}";
    return (answer = out.str()).c_str();
  }
  gGame->probeOut.str("");
  gGame->probe->runLine(text, 1);
  answer = gGame->probeOut.str();
  return answer.c_str();
}

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const rr::ParsedCommandLine parsed = rr::parseCommandLine(args);
  rr::AppOptions options = parsed.options.value_or(rr::AppOptions{});
  if (options.dataDir.empty()) options.dataDir = rr::kSavedFolder;

  // The game lives as long as the page: the main loop below never returns.
  auto* game = gGame = new WebGame();
  game->runtime = std::make_unique<rr::GameRuntime>(options);
  game->runtime->os().setShell(std::make_unique<rr::SdlSystemShell>());
  const std::filesystem::path store = game->runtime->dataFolder() / "prefs.sqlite";
  game->sync = std::make_unique<rr::SavedFolderSync>(std::vector<std::filesystem::path>{
      store, store.string() + "-wal", store.string() + "-journal"});

  rr::GlWindowDesc desc;
  std::string error;
  game->window = rr::GlWindow::open(desc, &error);
  if (!game->window) {
    std::cerr << "ramprider: " << error << "\n";
    rr::showPageError(error);
    return 1;
  }
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  rr::Engine& engine = game->runtime->engine();
  if (!rr::Renderer::of(engine)) engine.addSystem(std::make_unique<rr::Renderer>(engine));
  engine.setScreen(game->window->drawableSize());
  engine.scenes().load(0);
  game->probe = std::make_unique<rr::HeadlessDriver>(engine, game->probeOut, 1.0 / 60.0);
  emscripten_set_devicemotion_callback(game, EM_TRUE, deviceMotion);
  game->last = emscripten_get_now() / 1000.0;
  emscripten_set_main_loop_arg(frame, game, 0, EM_TRUE);
  return 0;
}
