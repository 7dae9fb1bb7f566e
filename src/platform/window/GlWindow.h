#pragma once
// An SDL window with an OpenGL 3.3 core context, current on this thread for
// as long as the object lives. Visible for the game; hidden for offscreen
// rendering (tests, `--headless --gl`), where SDL_VIDEODRIVER=offscreen gives
// a real context without a display.

#include <memory>
#include <string>

#include "platform/core/Screen.h"

struct SDL_Window;

namespace rr {

struct GlWindowDesc {
  std::string title = "Ramp Rider";
  int width = 1280;
  int height = 720;
  bool visible = true;
  bool resizable = true;
  bool vsync = true;
  bool fullscreen = false;
};

class GlWindow {
 public:
  // Null with `error` filled when SDL video, the window or a 3.3 context is unavailable.
  static std::unique_ptr<GlWindow> open(const GlWindowDesc& desc, std::string* error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* sdlWindow() const { return window_; }
  // The drawable size in pixels (what the default framebuffer holds).
  Screen drawableSize() const;
  void swapBuffers();
  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  // GL major × 10 + minor of the context (33 or more).
  int glVersion() const { return glVersion_; }

 private:
  GlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  int glVersion_ = 0;
};

// A hidden window's context for drawing offscreen. Uses the offscreen video
// driver unless SDL_VIDEODRIVER names another.
class GlContext {
 public:
  static std::unique_ptr<GlContext> create(int width, int height, std::string* error);
  Screen size() const { return size_; }
  GlWindow& window() { return *window_; }

 private:
  std::unique_ptr<GlWindow> window_;
  Screen size_;
};

}  // namespace rr
