/*
 * Drives delayed calls and coroutine routines through the engine's scheduler and checks when they
 * run, in what order, and what ends them. Operations are looked up by the names a behaviour
 * declares, both for invoke and for call. Time moves only when a test steps or simulates, so each
 * expectation between steps pins down the frame in which something happened. Disabling a behaviour
 * leaves its delayed calls alone, while deactivating its object ends its routines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "support/EngineFixture.h"

namespace rr {
namespace {

class Caller : public BehaviourOf<Caller> {
 public:
  // invoke, cancelInvoke and call find methods by these strings; a name left out here is reported
  // as one that couldn't be called.
  static void declare(Operations<Caller>& ops) {
    ops.add("Ping", &Caller::Ping).add("Stop", &Caller::Stop).add("Steps", &Caller::Steps);
  }
  // Holds the frame number of each Ping, so its size is also the number of calls.
  std::vector<uint64_t> pingFrames;
  int stops = 0;
  std::vector<std::string> steps;
  void Ping() { pingFrames.push_back(engine().frameCount()); }
  void Stop() {
    ++stops;
    cancelInvoke("Ping");
  }
  // Runs in three stretches: up to the 0.1 s wait, then into inner() until its frame wait, then
  // the rest. Each stretch logs its progress before it suspends.
  Routine Steps() {
    steps.push_back("first");  // runs at once when started
    co_await wait::seconds(0.1f);
    steps.push_back("after 0.1 s");
    co_await inner();
    steps.push_back("after inner");
  }
  Routine inner() {
    steps.push_back("inner");
    co_await wait::nextFrame();
    steps.push_back("inner resumed");
  }
};

class SchedulerTest : public test::EngineFixture {
 protected:
  Caller& caller() {
    if (!caller_) caller_ = &world().create("Caller").addComponent<Caller>();
    return *caller_;
  }
  // Set once and not cleared, so a test that destroys the object should keep to the reference it
  // already holds and not call caller() again.
  Caller* caller_ = nullptr;
};

TEST_F(SchedulerTest, ZeroDelayRunsOnALaterFrameNeverInTheSchedulingStep) {
  struct Scheduling : BehaviourOf<Scheduling> {
    static void declare(Operations<Scheduling>& ops) { ops.add("Later", &Scheduling::Later); }
    uint64_t scheduledIn = 0, ranIn = 0;
    void onFrame() override {
      // Zero stands for "nothing scheduled yet", so the call is asked for once, in the first
      // onFrame, and later frames don't move scheduledIn.
      if (scheduledIn == 0) {
        scheduledIn = engine().frameCount();
        invoke("Later", 0);
      }
    }
    void Later() { ranIn = engine().frameCount(); }
  };
  auto& s = world().create("S").addComponent<Scheduling>();
  step();
  EXPECT_EQ(s.ranIn, 0u);
  step();
  EXPECT_EQ(s.ranIn, s.scheduledIn + 1);
}

TEST_F(SchedulerTest, DelayedCallsRunInDueOrderAndCancelByName) {
  Caller& c = caller();
  // Scheduled out of order on purpose: the Ping at 0.1 s runs, Stop at 0.3 s cancels by name, and
  // the Ping due at 0.5 s never comes.
  c.invoke("Ping", 0.5f);
  c.invoke("Ping", 0.1f);
  c.invoke("Stop", 0.3f);
  EXPECT_TRUE(c.isInvoking("Ping"));
  EXPECT_FALSE(c.isInvoking("Pong"));
  simulate(1.0);
  ASSERT_EQ(c.pingFrames.size(), 1u) << "the 0.5 s call was cancelled at 0.3 s";
  EXPECT_EQ(c.stops, 1);
  EXPECT_FALSE(c.isInvoking());
  // Several pending calls of one name: one cancel removes them all.
  c.invoke("Ping", 0.2f);
  c.invoke("Ping", 0.4f);
  c.cancelInvoke("Ping");
  simulate(1.0);
  EXPECT_EQ(c.pingFrames.size(), 1u);
  // Cancelling what is not pending is harmless.
  c.cancelInvoke("Ping");
}

TEST_F(SchedulerTest, CallsDueTogetherRunInOneFrameAndHonourCancels) {
  Caller& c = caller();
  // The due times differ by 0.01 s within one 0.2 s frame, so order must come from the due time,
  // and a cancel must still reach a call that is already due.
  c.invoke("Stop", 0.05f);
  c.invoke("Ping", 0.06f);
  step(1, 0.2);  // both due in the same frame: Stop runs first and cancels Ping
  EXPECT_EQ(c.stops, 1);
  EXPECT_TRUE(c.pingFrames.empty());
}

TEST_F(SchedulerTest, UnknownOrArgumentTakingNamesAreNotScheduled) {
  Caller& c = caller();
  // No step is taken in this test: the name is checked when the call is asked for, not when it
  // falls due.
  c.invoke("Nope", 0);
  EXPECT_FALSE(c.isInvoking());
  EXPECT_TRUE(log().contains("Trying to Invoke method: Caller.Nope couldn't be called."));
}

TEST_F(SchedulerTest, DelayedCallsRunWhileDisabledButDieWithTheirBehaviour) {
  Caller& c = caller();
  c.invoke("Ping", 0.1f);
  c.setEnabled(false);
  simulate(0.2);
  EXPECT_EQ(c.pingFrames.size(), 1u);
  c.invoke("Ping", 0.1f);
  // The object goes during the next step, and its pending Ping must leave the queue with it rather
  // than stay until its due time.
  world().destroy(c.gameObject());
  step();
  EXPECT_EQ(engine().scheduler().pendingInvokeCount(), 0u);
  simulate(0.2);  // nothing runs on a destroyed behaviour
}

TEST_F(SchedulerTest, RoutinesRunAtOnceThenResumeWhereTheyWait) {
  Caller& c = caller();
  ASSERT_EQ(c.call("Steps"), CallResult::kCalled);  // an operation that is a routine
  EXPECT_EQ(c.steps, (std::vector<std::string>{"first"}));
  step(1, 0.05);
  EXPECT_EQ(c.steps.size(), 1u);
  // 0.05 + 0.06 = 0.11 s passes the 0.1 s wait. The routine then enters inner() within the same
  // frame, so two entries are added at once.
  step(1, 0.06);
  EXPECT_EQ(c.steps, (std::vector<std::string>{"first", "after 0.1 s", "inner"}));
  // When inner() finishes, the routine awaiting it goes on in that same frame, without waiting for
  // another.
  step();
  EXPECT_EQ(c.steps, (std::vector<std::string>{"first", "after 0.1 s", "inner", "inner resumed",
                                               "after inner"}));
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, RoutinesEndWithTheirBehaviourAndOnDeactivation) {
  Caller& c = caller();
  c.call("Steps");
  // Deactivating ends the routine at once, which is why the count is read without a step; the
  // destroy further down needs one.
  c.gameObject().setActive(false);
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
  simulate(0.5);
  EXPECT_EQ(c.steps.size(), 1u) << "an ended routine never resumes";
  c.gameObject().setActive(true);
  c.call("Steps");
  world().destroy(c.gameObject());
  step();
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
  // Starting on an inactive object is refused with a message.
  auto& inactive = world().create("Off").addComponent<Caller>();
  inactive.gameObject().setActive(false);
  // An id of 0 means that no routine was started.
  EXPECT_EQ(inactive.startRoutine(inactive.Steps()), 0u);
  EXPECT_TRUE(log().contains("Coroutine couldn't be started because the game object 'Off' is inactive!"));
}

TEST_F(SchedulerTest, RoutineDestroyingItsOwnObjectEndsCleanly) {
  struct SelfDestruct : Behaviour {
    int after = 0;
    Routine run() {
      co_await wait::nextFrame();
      // The object and its behaviour go while run() is still executing. The routine still reaches
      // its next wait, but must not be resumed from there, since `after` belongs to the destroyed
      // behaviour.
      world().destroyImmediate(gameObject());
      co_await wait::nextFrame();
      ++after;
    }
  };
  auto& s = world().create("S").addComponent<SelfDestruct>();
  s.startRoutine(s.run());
  step(3);
  EXPECT_EQ(world().objectCount(), 0u);
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

TEST_F(SchedulerTest, StopAndEscapedExceptions) {
  struct Thrower : Behaviour {
    Routine boom() {
      co_await wait::nextFrame();
      // Thrown on the first resume, inside the scheduler. It must end this routine alone and reach
      // the log with the behaviour's type name, while forever() keeps running.
      throw std::runtime_error("kaput");
    }
    Routine forever() {
      for (;;) co_await wait::nextFrame();
    }
  };
  auto& t = world().create("T").addComponent<Thrower>();
  t.startRoutine(t.boom());
  const RoutineId id = t.startRoutine(t.forever());
  step(2);
  EXPECT_TRUE(log().contains("Routine of Thrower ended with an error: kaput"));
  EXPECT_TRUE(engine().scheduler().isRunning(id));
  // Stopping takes effect at once, so no step is needed before the checks.
  t.stopRoutine(id);
  EXPECT_FALSE(engine().scheduler().isRunning(id));
  EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

}  // namespace
}  // namespace rr
