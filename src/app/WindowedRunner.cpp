#include "app/WindowedRunner.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/window/EventSink.h"
#include "platform/window/GlWindow.h"

namespace rr {

namespace {
// Handles what the window itself answers to; every event still goes to the sinks.
void handleWindowEvent(const SDL_Event& e, Engine& engine, GlWindow& window) {
  if (e.type == SDL_QUIT) engine.quit();
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) engine.quit();
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window.toggleFullscreen();
}
}  // namespace

int runWindowed(Engine& engine, const WindowedOptions& options, std::ostream& err) {
  GlWindowDesc desc;
  desc.width = options.width;
  desc.height = options.height;
  desc.vsync = options.vsync;
  desc.fullscreen = options.fullscreen;
  std::string error;
  std::unique_ptr<GlWindow> window = GlWindow::open(desc, &error);
  if (!window) {
    err << "ramprider: " << error
        << "\nNo display to open a window on; run without one with --headless (add --gl to draw offscreen).\n";
    return 1;
  }
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  if (!Renderer::of(engine)) engine.addSystem(std::make_unique<Renderer>(engine));
  engine.setScreen(window->drawableSize());
  if (options.onWindowReady) options.onWindowReady(engine, *window);

  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  while (engine.running()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      handleWindowEvent(e, engine, *window);
      for (EventSink* sink : options.eventSinks) sink->handleEvent(e);
    }
    engine.setScreen(window->drawableSize());
    Uint64 now = SDL_GetPerformanceCounter();
    double seconds = static_cast<double>(now - last) / frequency;
    double frameTime = options.frameClock ? options.frameClock(seconds) : seconds;
    if (frameTime > seconds) {  // a fixed-step clock running ahead of real time
      SDL_Delay(static_cast<Uint32>((frameTime - seconds) * 1000));
      now = SDL_GetPerformanceCounter();
    }
    last = now;
    engine.frame(std::max(frameTime, 1e-4));
    window->swapBuffers();
  }
  // The world's meshes and textures go with the context: the engine's owner
  // tears the world down after this returns, when their names are no longer live.
  return 0;
}

}  // namespace rr
