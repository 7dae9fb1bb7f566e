#pragma once
// The windowed game loop: a resizable 1280×720 window with a GL 3.3 core
// context (vsync), F11 for fullscreen, and Engine::frame driven by real time
// until the engine stops running. Closing the window asks the engine to quit.

#include <functional>
#include <iosfwd>
#include <vector>

#include "platform/core/Screen.h"

namespace rr {

class Engine;
class EventSink;
class GlWindow;

struct WindowedOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  // Receive every SDL event, in order, right before each frame's input step.
  std::vector<EventSink*> eventSinks;
  // Runs once the window and its context exist, before the first frame: the
  // place to add systems that need GL (UI) after the renderer. The renderer is
  // added first if the engine has none.
  std::function<void(Engine&, GlWindow&)> onWindowReady;
  // Before each frame: given the real seconds since the last one, the frame
  // time to run. Unset: the real time. A clock that returns a fixed step has
  // the loop wait out the rest of it, so the game keeps real-time pace.
  std::function<double(double)> frameClock;
};

// Returns 0 after a clean quit, 1 (with a message on `err`) when no window opens.
int runWindowed(Engine& engine, const WindowedOptions& options, std::ostream& err);

}  // namespace rr
