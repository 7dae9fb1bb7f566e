#pragma once
// Waiting routines: C++20 coroutines that a behaviour starts and the engine
// resumes at fixed points of the frame. A routine runs at once up to its first
// wait when started; it ends early, without running its remaining steps, when
// its behaviour is destroyed or its object becomes inactive.
//
//   Routine Fader::fade() {
//     while (alpha_ > 0) { alpha_ -= 0.1f; co_await wait::seconds(0.1f); }
//   }
//   startRoutine(fade());

#include <coroutine>
#include <cstdint>
#include <string>
#include <utility>

namespace rr {

class Scheduler;

enum class WaitKind { kNone, kSeconds, kNextFrame, kEndOfFrame, kPhysicsStep };

// Shared by a started routine and every routine it awaits; the scheduler
// resumes `leaf`, the innermost routine that is waiting.
struct RoutineState {
  Scheduler* scheduler = nullptr;
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::kNone;
  double due = 0;            // game time at which a seconds wait is over
  uint64_t frame = 0;        // frame in which the wait began
  uint64_t physicsStep = 0;  // physics step count when the wait began
  uint32_t serial = 0;       // bumped at every wait, so one wait resumes once
  bool done = false;
  std::string error;  // what an escaped exception said
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it inside the awaiting one and continues when it ends.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
      child.promise().state = parent.promise().state;
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

 private:
  Handle handle_;
};

namespace wait {

// Suspends the awaiting routine: the scheduler records the wait on its state.
struct Awaitable {
  WaitKind kind;
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};

// Resumes in the first later frame whose game time has reached now + s (after
// the every-frame hooks). Zero or negative seconds wait for the next frame.
inline Awaitable seconds(float s) { return {WaitKind::kSeconds, s}; }
// Resumes in the next frame, after the every-frame hooks.
inline Awaitable nextFrame() { return {WaitKind::kNextFrame}; }
// Resumes at the end of this frame, after drawing (the next frame's end when
// already there).
inline Awaitable endOfFrame() { return {WaitKind::kEndOfFrame}; }
// Resumes after the next physics step and its contact events.
inline Awaitable physicsStep() { return {WaitKind::kPhysicsStep}; }

}  // namespace wait

}  // namespace rr
