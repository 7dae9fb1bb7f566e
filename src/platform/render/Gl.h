#pragma once
// OpenGL entry points (libepoxy) and the identity of the current context.
//
// GPU objects remember the context generation they were made in. A context
// that is destroyed or replaced gets a new generation, so a mesh or texture
// that outlives its context re-uploads in the next one instead of deleting
// names that belong to nobody.

#if defined(__EMSCRIPTEN__)
#include "platform/render/GlesWeb.h"
#else
#include <epoxy/gl.h>
#endif

#include <cstdint>

namespace rr::gl {

// 0 while no context is current; otherwise the generation of the current one.
uint64_t contextGeneration();
// Called by whoever makes a context current (GlWindow) or tears it down.
uint64_t beginContext();
void endContext();

// A GL object name tied to the context it was made in.
struct Handle {
  GLuint id = 0;
  uint64_t generation = 0;
  bool live() const { return id != 0 && generation != 0 && generation == contextGeneration(); }
};

}  // namespace rr::gl
