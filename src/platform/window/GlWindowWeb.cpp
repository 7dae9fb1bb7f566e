// The browser's window: the page's canvas with a WebGL2 (OpenGL ES 3.0)
// context. It always fills the page; fullscreen is the browser's, asked for
// through SDL (the page itself also asks on the first tap).

#include <SDL.h>

#include "platform/render/Gl.h"
#include "platform/window/GlWindow.h"

namespace rr {

std::unique_ptr<GlWindow> GlWindow::open(const GlWindowDesc& desc, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<GlWindow> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("cannot start SDL video: ") + SDL_GetError());
  auto w = std::unique_ptr<GlWindow>(new GlWindow());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                desc.width, desc.height, flags);
  if (!w->window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail(std::string("cannot open a window: ") + SDL_GetError());
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail(std::string("this browser offers no WebGL2: ") + SDL_GetError());
  SDL_GL_MakeCurrent(w->window_, w->context_);
  gl::beginContext();
  w->glVersion_ = epoxy_gl_version();
  return w;
}

GlWindow::~GlWindow() {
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

// The browser presents the frame when the main loop's callback returns.
void GlWindow::swapBuffers() {}

void GlWindow::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

// The page has a single canvas; an offscreen context is the page's as well.
std::unique_ptr<GlContext> GlContext::create(int width, int height, std::string* error) {
  GlWindowDesc desc;
  desc.width = width;
  desc.height = height;
  desc.resizable = false;
  auto window = GlWindow::open(desc, error);
  if (!window) return nullptr;
  auto c = std::unique_ptr<GlContext>(new GlContext());
  c->size_ = window->drawableSize();
  c->window_ = std::move(window);
  return c;
}

}  // namespace rr
