#pragma once
// Ends each frame of an offscreen context as a window's swap would: the
// driver finishes the frame's drawing before the next one starts, so queued
// work (and the memory it holds) does not pile up across frames.

#include "platform/core/Engine.h"
#include "platform/render/Gl.h"

namespace rr {

class OffscreenFrames final : public EngineSystem {
 public:
  void endFrame() override {
    if (gl::contextGeneration() != 0) glFinish();
  }
};

}  // namespace rr
