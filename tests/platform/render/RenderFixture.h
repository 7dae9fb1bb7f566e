#pragma once
// A headless engine with an offscreen GL context and a renderer. Tests that
// use it are skipped (with the reason) on machines where no context opens.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/window/GlWindow.h"
#include "support/EngineFixture.h"

namespace rr::test {

class RenderFixture : public EngineFixture {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;

  void SetUp() override {
    std::string error;
    context_ = GlContext::create(kWidth, kHeight, &error);
    if (!context_) GTEST_SKIP() << "no offscreen GL context: " << error;
    engine().setScreen(context_->size());
    renderer_ = &engine().addSystem(std::make_unique<Renderer>(engine()));
  }
  void TearDown() override {
    shutdown();  // the world's GPU objects go while their context is live
    context_.reset();
  }

  Renderer& renderer() { return *renderer_; }
  // Runs one frame and reads what it drew.
  Image frame() {
    step();
    return readScreen(kWidth, kHeight);
  }

  std::unique_ptr<GlContext> context_;
  Renderer* renderer_ = nullptr;
};

// Sum of absolute channel differences (0 to 3 for RGB).
inline float colorDistance(Color a, Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
inline float luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

}  // namespace rr::test
