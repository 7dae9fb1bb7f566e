/*
 * Passes control between a coroutine, the routine awaiting it and the scheduler, all through the
 * shared RoutineState. A wait makes its coroutine the leaf to resume, a finished child continues
 * its parent directly, and a finished root marks the state done.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Scheduler.h"

namespace rr {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // With an error recorded the parent is not continued, so a failing child ends the whole chain.
  if (p.continuation && p.state && p.state->error.empty()) return p.continuation;
  if (p.state) p.state->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  if (!state) return;
  try {
    throw;
  } catch (const std::exception& e) {
    state->error = e.what();
  } catch (...) {
    state->error = "unknown exception";
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

namespace wait {

void Awaitable::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
  RoutineState* st = h.promise().state;
  if (!st) return;  // not started through a scheduler: stays suspended
  st->leaf = h;
  st->wait = kind;
  // A new serial makes picks taken for the previous wait stale.
  ++st->serial;
  if (st->scheduler) st->scheduler->recordWait(*st, seconds);
}

}  // namespace wait

}  // namespace rr
