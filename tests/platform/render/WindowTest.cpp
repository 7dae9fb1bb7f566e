// The game window and its loop, on the offscreen video driver.

#include <SDL.h>

#include <cstdlib>
#include <sstream>

#include "app/WindowedRunner.h"
#include "platform/core/GameObject.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/window/EventSink.h"
#include "platform/window/GlWindow.h"
#include "support/EngineFixture.h"

namespace rr::test {
namespace {

// Opens an offscreen GL context directly, then runs the whole windowed loop from start to quit. A
// behaviour counts frames and ends the loop, a sink records the forwarded SDL events, and a scoped
// environment variable chooses the video driver, so it must be set before the runner starts SDL.
class QuitAfter : public Behaviour {
 public:
  int frames = 3;
  int seen = 0;
  void onFrame() override {
    // The count goes up before the comparison, so quit is called once, on the third frame by
    // default; a value of 0 would never match.
    if (++seen == frames) engine().quit();
  }
};

struct RecordingSink : EventSink {
  std::vector<Uint32> types;
  void handleEvent(const SDL_Event& e) override { types.push_back(e.type); }
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // Only the pointer to the name is kept, so the name must outlive this object, as a literal does.
  // The old value is copied, because setenv may invalidate what getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  // Empty means the variable was not set at all, which the destructor restores differently from a
  // variable set to an empty string.
  std::optional<std::string> old_;
};

class WindowTest : public EngineFixture {};

TEST_F(WindowTest, OffscreenContextIsCoreThreeThreeOrLater) {
  std::string error;
  auto context = GlContext::create(64, 32, &error);
  if (!context) GTEST_SKIP() << "no offscreen GL context: " << error;
  EXPECT_GE(context->window().glVersion(), 33);
  EXPECT_EQ(context->size().width, 64);
  EXPECT_NE(gl::contextGeneration(), 0u);
  context.reset();
  EXPECT_EQ(gl::contextGeneration(), 0u) << "objects made in it no longer count as live";
}

TEST_F(WindowTest, RunnerDrivesFramesUntilTheEngineQuitsAndForwardsEvents) {
  ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
  world().create("Quitter").addComponent<QuitAfter>();
  RecordingSink sink;
  WindowedOptions options;
  options.vsync = false;
  options.eventSinks = {&sink};
  bool ready = false;
  options.onWindowReady = [&](Engine& e, GlWindow&) {
    ready = true;
    EXPECT_NE(Renderer::of(e), nullptr) << "the renderer is in place before later systems";
    // Pushed from the callback because SDL's event queue is running by then; the loop should pick
    // it up and pass it to the sink.
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    SDL_PushEvent(&user);
  };
  std::ostringstream err;
  const int rc = runWindowed(engine(), options, err);
  // Only a failure that mentions OpenGL counts as a machine without a context; any other error
  // code fails the test below.
  if (rc != 0 && err.str().find("OpenGL") != std::string::npos) GTEST_SKIP() << err.str();
  ASSERT_EQ(rc, 0) << err.str();
  EXPECT_TRUE(ready);
  EXPECT_FALSE(engine().running());
  EXPECT_GE(engine().frameCount(), 3u);
  EXPECT_EQ(engine().screen().width, 1280);
  EXPECT_EQ(engine().screen().height, 720);
  // The loop may forward window events too, so the list is searched instead of compared whole.
  EXPECT_NE(std::find(sink.types.begin(), sink.types.end(), static_cast<Uint32>(SDL_USEREVENT)),
            sink.types.end());
}

TEST_F(WindowTest, WithoutADisplayTheRunnerPointsAtHeadless) {
  // SDL refuses a driver name it does not know, so this fails the same way on a machine that has a
  // display.
  ScopedEnv driver("SDL_VIDEODRIVER", "no-such-display-driver");
  std::ostringstream err;
  EXPECT_EQ(runWindowed(engine(), {}, err), 1);
  EXPECT_NE(err.str().find("--headless"), std::string::npos) << err.str();
  EXPECT_TRUE(engine().running()) << "no frame ran";
}

}  // namespace
}  // namespace rr::test
