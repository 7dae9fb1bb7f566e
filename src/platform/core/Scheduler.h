#pragma once
// Delayed calls by name and waiting routines. Both belong to a behaviour and
// die with it. A delayed call or a routine wait that becomes due runs on a
// later frame than the one that scheduled it, never inside the scheduling step.
// A delayed call asked for inside a physics step is on the step clock: it
// runs after a later physics step, the first that reaches its time, so it
// comes at the same point of a ride at every drawing rate.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace rr {

class Behaviour;
class Log;

using RoutineId = uint64_t;

class Scheduler {
 public:
  explicit Scheduler(Log& log) : log_(log) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // The clock the scheduler compares against; the engine advances it.
  void setNow(double gameTime, uint64_t frame) {
    now_ = gameTime;
    frame_ = frame;
  }
  void setPhysicsStepCount(uint64_t steps) { physicsSteps_ = steps; }
  // Around each physics step (its hooks, events and waiting routines); `index`
  // counts the steps from 1.
  void beginPhysicsStep(uint64_t index) {
    inStep_ = true;
    stepIndex_ = index;
  }
  void endPhysicsStep() { inStep_ = false; }
  double now() const { return now_; }
  uint64_t frame() const { return frame_; }

  // Delayed calls. `name` must be an operation of `owner` that takes no argument
  // (checked by Behaviour::invoke before it gets here).
  void invoke(Behaviour& owner, std::string name, float delaySeconds);
  bool isInvoking(const Behaviour& owner, std::string_view name) const;
  bool isInvoking(const Behaviour& owner) const;
  void cancelInvoke(const Behaviour& owner, std::string_view name);
  void cancelInvoke(const Behaviour& owner);
  size_t pendingInvokeCount() const;

  // Routines: started at once, up to their first wait.
  RoutineId start(Behaviour& owner, Routine routine);
  void stop(RoutineId id);
  void stopAll(const Behaviour& owner);
  bool isRunning(RoutineId id) const;
  size_t routineCount() const { return routines_.size(); }

  // Phases of the frame.
  void runDueInvokes();         // delayed calls due by now, scheduled in earlier frames
  void runDueStepInvokes();     // on the step clock: due by now, scheduled in earlier steps
  void resumeFrameRoutines();   // seconds and next-frame waits
  void resumeEndOfFrame();      // end-of-frame waits
  void resumePhysicsRoutines(); // physics-step waits begun before the last step

  // Called by a routine's wait (through its state).
  void recordWait(RoutineState& state, float seconds);

 private:
  struct PendingInvoke {
    Ref<Behaviour> owner;
    std::string name;
    double due;
    uint64_t frame;
    uint64_t order;
    bool stepClock = false;  // asked for inside a physics step
    uint64_t step = 0;       // that step's index
  };
  template <class Ready>
  void runInvokes(Ready ready);
  struct Entry {
    RoutineId id;
    Ref<Behaviour> owner;
    const Behaviour* ownerKey;
    Routine::Handle root;
    std::unique_ptr<RoutineState> state;
    bool running = false;
    bool stopRequested = false;
  };

  struct Pick {
    RoutineId id;
    uint32_t serial;
  };
  void resumeWhere(const std::function<bool(const RoutineState&)>& ready);
  void resume(Entry& entry);
  void finish(RoutineId id);
  Entry* find(RoutineId id);

  Log& log_;
  double now_ = 0;
  uint64_t frame_ = 0;
  uint64_t physicsSteps_ = 0;
  bool inStep_ = false;
  uint64_t stepIndex_ = 0;
  uint64_t nextOrder_ = 0;
  RoutineId nextRoutine_ = 1;
  // Pending delayed calls by owner: lookups and cancels touch one owner's few
  // calls, never every call of the scene. Teardown cancels a behaviour's
  // calls, so an owner key is never a stale address.
  std::unordered_map<const Behaviour*, std::vector<PendingInvoke>> invokes_;
  std::vector<std::unique_ptr<Entry>> routines_;
  std::vector<Pick> picks_;  // resumeWhere's list, kept for its memory
};

}  // namespace rr
