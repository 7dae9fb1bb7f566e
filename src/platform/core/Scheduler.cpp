/*
 * Runs two kinds of deferred work for behaviours: delayed calls by name, and coroutines. Each pass
 * first collects what is ready and then looks every item up again before running it, because the
 * code it runs may add, cancel or finish others. Calls are grouped by owner and removed before
 * they run, while each routine has a heap entry that owns its coroutine frame and shared state.
 * Frame and step stamps leave work scheduled during a pass to a later one.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace rr {

Scheduler::~Scheduler() {
  // The frames are held as raw handles, so dropping the entries alone would leak them.
  for (auto& e : routines_)
    if (e->root) e->root.destroy();
}

void Scheduler::invoke(Behaviour& owner, std::string name, float delaySeconds) {
  // A negative delay counts as zero, yet the frame and step stamps still hold the call back to a
  // later frame or step. The order number settles ties between equal due times.
  invokes_[&owner].push_back(
      {Ref<Behaviour>(owner), std::move(name), now_ + std::max(0.f, delaySeconds), frame_, nextOrder_++,
       inStep_, stepIndex_});
}

size_t Scheduler::pendingInvokeCount() const {
  size_t n = 0;
  for (const auto& [owner, calls] : invokes_) n += calls.size();
  return n;
}

bool Scheduler::isInvoking(const Behaviour& owner, std::string_view name) const {
  auto it = invokes_.find(&owner);
  if (it == invokes_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [&](const PendingInvoke& p) { return p.name == name && p.owner; });
}

bool Scheduler::isInvoking(const Behaviour& owner) const {
  auto it = invokes_.find(&owner);
  return it != invokes_.end() && !it->second.empty() && it->second.front().owner;
}

void Scheduler::cancelInvoke(const Behaviour& owner, std::string_view name) {
  auto it = invokes_.find(&owner);
  if (it == invokes_.end()) return;
  std::erase_if(it->second, [&](const PendingInvoke& p) { return p.name == name; });
  if (it->second.empty()) invokes_.erase(it);
}

void Scheduler::cancelInvoke(const Behaviour& owner) { invokes_.erase(&owner); }

void Scheduler::runDueInvokes() {
  // Calls made inside a physics step belong to the step pass and the others to this one, so no
  // call is picked by both.
  runInvokes([this](const PendingInvoke& p) { return !p.stepClock && p.frame < frame_; });
}

void Scheduler::runDueStepInvokes() {
  runInvokes([this](const PendingInvoke& p) { return p.stepClock && p.step < stepIndex_; });
}

template <class Ready>
void Scheduler::runInvokes(Ready ready) {
  // Only calls scheduled in an earlier frame (step) run; calls they schedule
  // wait. Each call is taken out just before it runs, so a cancel by an
  // earlier call of this pass still holds.
  struct Due {
    double due;
    uint64_t order;
    const Behaviour* owner;
  };
  // Holds copied keys rather than pointers or iterators, since the calls being run can change the
  // map and its vectors.
  std::vector<Due> due;
  for (auto it = invokes_.begin(); it != invokes_.end();) {
    if (it->second.empty() || !it->second.front().owner) {
      it = invokes_.erase(it);
      continue;
    }
    for (const PendingInvoke& p : it->second)
      if (ready(p) && p.due <= now_) due.push_back({p.due, p.order, it->first});
    ++it;
  }
  // Calls due at 2.0, 1.5 and 2.0 with order numbers 4, 5 and 6 run as 5, 4, 6.
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (const Due& d : due) {
    auto owner = invokes_.find(d.owner);
    if (owner == invokes_.end()) continue;
    auto& calls = owner->second;
    auto call = std::find_if(calls.begin(), calls.end(),
                             [&](const PendingInvoke& p) { return p.order == d.order; });
    if (call == calls.end()) continue;
    // The handle and name are taken out first because the erase destroys the record, and the call
    // itself may change the map again.
    Ref<Behaviour> target = call->owner;
    std::string name = std::move(call->name);
    calls.erase(call);
    if (calls.empty()) invokes_.erase(owner);
    if (Behaviour* b = target.get()) b->call(name);
  }
}

RoutineId Scheduler::start(Behaviour& owner, Routine routine) {
  // The entry takes over the coroutine frame; from here finish or the scheduler's destructor
  // destroys it.
  Routine::Handle h = routine.release();
  if (!h) return 0;
  auto entry = std::make_unique<Entry>();
  entry->id = nextRoutine_++;
  entry->owner = Ref<Behaviour>(owner);
  entry->ownerKey = &owner;
  entry->root = h;
  entry->state = std::make_unique<RoutineState>();
  entry->state->scheduler = this;
  entry->state->leaf = h;
  h.promise().state = entry->state.get();
  // Copied now because a routine that ends without waiting has already lost its entry by the time
  // resume returns.
  const RoutineId id = entry->id;
  routines_.push_back(std::move(entry));
  resume(*routines_.back());
  return id;
}

Scheduler::Entry* Scheduler::find(RoutineId id) {
  for (auto& e : routines_)
    if (e->id == id) return e.get();
  return nullptr;
}

void Scheduler::resume(Entry& entry) {
  const RoutineId id = entry.id;
  // While this is set, stop only marks the entry and the passes skip it, so the coroutine is
  // neither destroyed nor entered again in the middle of its own execution.
  entry.running = true;
  entry.state->wait = WaitKind::kNone;
  entry.state->leaf.resume();
  Entry* e = find(id);  // the vector may have grown while it ran
  if (!e) return;
  e->running = false;
  if (!e->state->error.empty()) {
    log_.error("Routine of " +
               (e->owner ? std::string(e->owner->typeName()) : std::string("a destroyed object")) +
               " ended with an error: " + e->state->error);
  }
  // A routine leaves the list here when it has run to its end, has failed, or was stopped while it
  // ran.
  if (e->state->done || !e->state->error.empty() || e->stopRequested) finish(id);
}

void Scheduler::finish(RoutineId id) {
  auto it = std::find_if(routines_.begin(), routines_.end(),
                         [&](const auto& e) { return e->id == id; });
  if (it == routines_.end()) return;
  // The entry leaves the list before its frame is destroyed, so destructors of the routine's
  // locals that call the scheduler no longer find it. Holding the entry here also keeps the shared
  // state alive until the frame is gone.
  std::unique_ptr<Entry> entry = std::move(*it);
  routines_.erase(it);
  if (entry->root) entry->root.destroy();
}

void Scheduler::stop(RoutineId id) {
  Entry* e = find(id);
  if (!e) return;
  // A routine that stops itself goes on to its next wait, and resume then finishes it.
  if (e->running)
    e->stopRequested = true;
  else
    finish(id);
}

void Scheduler::stopAll(const Behaviour& owner) {
  // Collects the ids first because stop can erase from the list being walked. The raw key still
  // matches when the owner's Ref already reads empty.
  std::vector<RoutineId> ids;
  for (auto& e : routines_)
    if (e->ownerKey == &owner) ids.push_back(e->id);
  for (RoutineId id : ids) stop(id);
}

bool Scheduler::isRunning(RoutineId id) const {
  // Waiting routines count as running; one marked to stop does not, even while it still executes.
  return std::any_of(routines_.begin(), routines_.end(),
                     [&](const auto& e) { return e->id == id && !e->stopRequested; });
}

void Scheduler::recordWait(RoutineState& state, float seconds) {
  // Stamps every clock whatever the kind of wait, and each pass reads the ones it needs.
  state.frame = frame_;
  state.physicsStep = physicsSteps_;
  state.due = now_ + seconds;
}

void Scheduler::resumeWhere(const std::function<bool(const RoutineState&)>& ready) {
  // The list keeps its memory from pass to pass (three passes a frame, one a
  // step); a pass started from a resumed routine, were there one, takes a fresh one.
  std::vector<Pick> picks;
  picks.swap(picks_);
  picks.clear();
  for (auto& e : routines_) {
    if (e->running || e->stopRequested) continue;
    if (!e->owner) {
      picks.push_back({e->id, UINT32_MAX});  // owner gone: end it
      continue;
    }
    if (ready(*e->state)) picks.push_back({e->id, e->state->serial});
  }
  for (const Pick& p : picks) {
    Entry* e = find(p.id);
    if (!e) continue;
    if (p.serial == UINT32_MAX) {
      finish(p.id);
      continue;
    }
    // A different serial means the routine has been resumed and has begun another wait since it
    // was picked.
    if (e->state->serial != p.serial || e->running) continue;
    resume(*e);
  }
  picks.clear();
  // Keeps the larger buffer, so a nested pass cannot replace it with a smaller one.
  if (picks.capacity() > picks_.capacity()) picks.swap(picks_);
}

void Scheduler::resumeFrameRoutines() {
  resumeWhere([this](const RoutineState& s) {
    // Applies to timed waits too: a wait of 0 seconds begun in frame 10 resumes in frame 11 at the
    // earliest.
    if (s.frame >= frame_) return false;
    return s.wait == WaitKind::kNextFrame || (s.wait == WaitKind::kSeconds && s.due <= now_);
  });
}

void Scheduler::resumeEndOfFrame() {
  const uint64_t frame = frame_;
  // Waits begun during this very pass are for the next frame's end.
  resumeWhere([frame](const RoutineState& s) {
    return s.wait == WaitKind::kEndOfFrame && s.frame <= frame;
  });
}

void Scheduler::resumePhysicsRoutines() {
  const uint64_t steps = physicsSteps_;
  resumeWhere([steps](const RoutineState& s) {
    // A wait begun at step count 7 is ready once the count reaches 8.
    return s.wait == WaitKind::kPhysicsStep && s.physicsStep < steps;
  });
}

}  // namespace rr
