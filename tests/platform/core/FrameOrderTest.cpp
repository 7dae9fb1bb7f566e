/*
 * Pins down the order in which one frame runs its phases, and how frame time turns into physics
 * steps. A behaviour and an engine system append to one shared trace, so the interleaving of
 * component hooks, routines, delayed calls and systems can be compared as a single list. Further
 * tests cover the cap on long frames, the smoothed frame time and the way a quit request ends the
 * loop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "support/EngineFixture.h"

namespace rr {
namespace {

using Trace = std::vector<std::string>;

class Recorder : public BehaviourOf<Recorder> {
 public:
  // Makes the method callable by name, which invoke() in onStart relies on.
  static void declare(Operations<Recorder>& ops) { ops.add("Delayed", &Recorder::Delayed); }
  explicit Recorder(Trace& t) : trace(t) {}
  Trace& trace;
  void onCreated() override { trace.push_back("created"); }
  void onEnabled() override { trace.push_back("enabled"); }
  // Queues a call and two routines during the first frame, so the traces show in which phase each
  // one resumes.
  void onStart() override {
    trace.push_back("start");
    invoke("Delayed", 0);
    startRoutine(frameWaits());
    startRoutine(physicsWait());
  }
  void onPhysicsStep() override { trace.push_back("physicsStep"); }
  void onFrame() override { trace.push_back("frame"); }
  void onAfterFrame() override { trace.push_back("afterFrame"); }
  void onDisabled() override { trace.push_back("disabled"); }
  void onDestroyed() override { trace.push_back("destroyed"); }
  void Delayed() { trace.push_back("delayedCall"); }
  // Resumes twice: after the frame hooks of the next frame, then after drawing in that same frame.
  Routine frameWaits() {
    co_await wait::nextFrame();
    trace.push_back("routineNextFrame");
    co_await wait::endOfFrame();
    trace.push_back("routineEndOfFrame");
  }
  Routine physicsWait() {
    co_await wait::physicsStep();
    trace.push_back("routinePhysicsStep");
  }
};

// Stands in for physics, animation and drawing in their slots.
class RecordingSystem : public EngineSystem {
 public:
  explicit RecordingSystem(Trace& t) : trace(t) {}
  Trace& trace;
  void readInput() override { trace.push_back("input"); }
  void stepPhysics(float dt) override {
    // Systems receive the fixed step, not the length of the frame.
    EXPECT_FLOAT_EQ(dt, 0.02f);
    trace.push_back("physicsWorldStep");
  }
  void applyAnimation() override { trace.push_back("animation"); }
  void draw() override { trace.push_back("draw"); }
  void endFrame() override { trace.push_back("endFrame"); }
};

class FrameOrderTest : public test::EngineFixture {};

TEST_F(FrameOrderTest, PhasesRunInTheDocumentedOrder) {
  Trace trace;
  engine().addSystem(std::make_unique<RecordingSystem>(trace));
  GameObject& o = world().create("Probe");
  o.addComponent<Recorder>(trace);
  // Both hooks run inside addComponent, before any frame.
  EXPECT_EQ(trace, (Trace{"created", "enabled"}));

  // First frame of 0.02 s: one physics step; the routine started in the
  // first-frame hook waits for that step, the 0 s call for a later frame.
  trace.clear();
  step(1, 0.02);
  EXPECT_EQ(trace, (Trace{"input", "start", "physicsStep", "physicsWorldStep",
                          "routinePhysicsStep", "frame", "animation", "afterFrame", "draw",
                          "endFrame"}));

  // Second frame: the next-frame routine and the 0 s call run, then the end-of-frame wait.
  trace.clear();
  step(1, 0.02);
  EXPECT_EQ(trace, (Trace{"input", "physicsStep", "physicsWorldStep", "frame", "delayedCall",
                          "routineNextFrame", "animation", "afterFrame", "draw",
                          "routineEndOfFrame", "endFrame"}));

  trace.clear();
  // The object still takes part in the whole next frame. Its disable and destroy hooks come after
  // drawing but before the systems' endFrame.
  world().destroy(o);
  EXPECT_TRUE(trace.empty()) << "destroy is deferred to the end of the frame";
  step(1, 0.02);
  EXPECT_EQ(trace, (Trace{"input", "physicsStep", "physicsWorldStep", "frame", "animation",
                          "afterFrame", "draw", "disabled", "destroyed", "endFrame"}));
}

TEST_F(FrameOrderTest, FixedStepsFollowGameTimeWithTheCap) {
  struct Counter : Behaviour {
    int steps = 0;
    void onPhysicsStep() override {
      ++steps;
      // Inside a physics step the clock reports the fixed step; the check after the stall shows it
      // reporting the frame length again.
      EXPECT_FLOAT_EQ(time().deltaTime(), Time::kFixedStep);
    }
  };
  auto& c = world().create("C").addComponent<Counter>();
  step(6, 0.01);  // 0.06 s: three steps, none lost to rounding
  EXPECT_EQ(c.steps, 3);
  // 1/3 s holds 16 whole steps of 0.02 s and leaves about 0.013 s over.
  step(1, 5.0);  // a long stall is capped at 1/3 s: 16 more steps at most
  EXPECT_EQ(c.steps, 3 + 16);
  EXPECT_NEAR(engine().time().deltaTime(), 1.0 / 3.0, 1e-6);
}

TEST_F(FrameOrderTest, SmoothedFrameTimeAveragesRecentFrames) {
  step(4, 0.01);
  EXPECT_NEAR(engine().time().smoothDeltaTime(), 0.01, 1e-6);
  // Four frames of each length average to (4 * 0.01 + 4 * 0.03) / 8 = 0.02.
  step(4, 0.03);
  EXPECT_NEAR(engine().time().smoothDeltaTime(), 0.02, 1e-6);
  // Eight more frames push the 0.01 s ones out of the average.
  step(8, 0.03);
  EXPECT_NEAR(engine().time().smoothDeltaTime(), 0.03, 1e-6);
}

TEST_F(FrameOrderTest, QuitRunsQuitHooksThenEndsTheLoop) {
  struct Quitter : Behaviour {
    int quits = 0;
    void onApplicationQuit() override { ++quits; }
  };
  auto& q = world().create("Q").addComponent<Quitter>();
  step();
  // Quitting is only a request. The next step runs the quit hooks once and clears running().
  engine().quit();
  EXPECT_TRUE(engine().running()) << "the frame in progress finishes";
  step();
  EXPECT_FALSE(engine().running());
  EXPECT_EQ(q.quits, 1);
  const auto frames = engine().frameCount();
  // Once the loop has ended, a step does nothing and the frame count stays put.
  step();
  EXPECT_EQ(engine().frameCount(), frames);
}

}  // namespace
}  // namespace rr
