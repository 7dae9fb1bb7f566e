/*
 * Opens an SDL window with an OpenGL 3.3 core context and takes both down again. open() goes
 * through video start, window, context and version check; a failure at any stage fills the error
 * and returns null. Once the GlWindow holds a window, an early return leaves the cleanup to its
 * destructor. The offscreen context takes the same path with a hidden window.
 */
#include "platform/window/GlWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/render/Gl.h"

namespace rr {

std::unique_ptr<GlWindow> GlWindow::open(const GlWindowDesc& desc, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<GlWindow> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("cannot start SDL video: ") + SDL_GetError());
  // With no display SDL falls back to its offscreen driver on its own; a
  // window nobody can see is only what the caller wants when it asked for it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // A visible window that ends up on "offscreen" fails here unless SDL_VIDEODRIVER is exactly
  // "offscreen"; a hidden window accepts either driver.
  if (desc.visible && (driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("no display found (SDL fell back to its " + driver + " video driver)");
  }
  auto w = std::unique_ptr<GlWindow>(new GlWindow());
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= desc.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                desc.width, desc.height, flags);
  if (!w->window_) {
    // The destructor gives the video subsystem back only when there is a window, so this path does
    // it itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(std::string("cannot open a window: ") + SDL_GetError());
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail(std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(w->window_, w->context_);
  gl::beginContext();
  // Entry points resolve for any name; the version is what tells.
  w->glVersion_ = epoxy_gl_version();
  // The version is major × 10 + minor: 32 fails and is reported as "3.2".
  if (w->glVersion_ < 33) return fail("OpenGL 3.3 is needed; the driver offers " +
                                      std::to_string(w->glVersion_ / 10) + "." +
                                      std::to_string(w->glVersion_ % 10));
  SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
  if (desc.fullscreen) w->setFullscreen(true);
  return w;
}

GlWindow::~GlWindow() {
  // Teardown runs in reverse order: the gl layer is told first, then the context goes, then the
  // window it was drawing to.
  if (context_) {
    gl::endContext();
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
  }
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

Screen GlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void GlWindow::swapBuffers() { SDL_GL_SwapWindow(window_); }

void GlWindow::setFullscreen(bool on) {
  // A refused switch leaves the flag as it was, so toggleFullscreen() asks for the same change
  // again.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

std::unique_ptr<GlContext> GlContext::create(int width, int height, std::string* error) {
  // The final 0 keeps a value already in the environment. This must come before open(), which
  // starts SDL video and so picks the driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  GlWindowDesc desc;
  desc.title = "Ramp Rider (offscreen)";
  desc.width = width;
  desc.height = height;
  desc.visible = false;
  desc.resizable = false;
  desc.vsync = false;
  auto window = GlWindow::open(desc, error);
  if (!window) return nullptr;
  auto c = std::unique_ptr<GlContext>(new GlContext());
  // The size is read before the move below empties `window`.
  c->size_ = window->drawableSize();
  c->window_ = std::move(window);
  return c;
}

}  // namespace rr
