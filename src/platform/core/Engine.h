#pragma once
// The engine context and the frame loop. One rendered frame runs, in order:
//  1. input events are read (systems' readInput)
//  2. the before-first-frame hook of every enabled behaviour that has not had it
//  3. zero or more fixed steps of 0.02 s: physics-step hooks, the physics
//     system's step and its contact events, then routines waiting for the
//     step, delayed calls a step asked for that are due by the step clock,
//     then deferred destroys due by it
//  4. every-frame hooks
//  5. delayed calls and waiting routines that are due
//  6. animation parameters are applied (systems' applyAnimation)
//  7. after-frame hooks
//  8. drawing (systems' draw)
//  9. end-of-frame routines
// 10. deferred destroys, then a requested scene load (the old scene goes,
//     systems hear sceneCleared, the new scene is built, the fixed-step clock
//     is brought level with the frame clock, systems hear sceneLoaded).

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/KindId.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Screen.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace rr {

class Log;
class Preferences;
class OsServices;

// An engine subsystem (physics, rendering, input, audio) plugged into the frame.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void readInput() {}
  // One physics step of `dt` seconds, then its trigger and contact events.
  virtual void stepPhysics(float /*dt*/) {}
  virtual void applyAnimation() {}
  virtual void draw() {}
  virtual void endFrame() {}
  // The old scene's objects are gone and the new scene is not built yet.
  virtual void sceneCleared() {}
  virtual void sceneLoaded() {}
};

class Engine {
 public:
  Engine(Log& log, Preferences& prefs, OsServices& os);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Log& log() const { return log_; }
  Preferences& prefs() const { return prefs_; }
  OsServices& os() const { return os_; }
  const Time& time() const { return time_; }
  Time& mutableTime() { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  World& world() { return world_; }
  SceneManager& scenes() { return scenes_; }
  const Screen& screen() const { return screen_; }
  void setScreen(Screen screen) { screen_ = screen; }

  template <class T>
  T& addSystem(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    systemByKind_.clear();  // a kind that found none may find this one now
    return ref;
  }
  // The first system that is a T, or nullptr. Looked up once per kind (game
  // code asks every frame and step); systems are only ever added.
  template <class T>
  T* system() const {
    const size_t kind = kindId<T>();
    if (kind < systemByKind_.size() && systemByKind_[kind].known)
      return static_cast<T*>(systemByKind_[kind].system);
    T* found = nullptr;
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) {
        found = t;
        break;
      }
    if (kind >= systemByKind_.size()) systemByKind_.resize(kind + 1);
    systemByKind_[kind] = {true, found};
    return found;
  }

  // Runs one frame that lasted `realSeconds` (capped at 1/3 s).
  void frame(double realSeconds);
  uint64_t frameCount() const { return time_.frameCount(); }

  // Quitting: at the end of this frame the application-quit hooks run and the loop ends.
  void quit() { quitRequested_ = true; }
  bool running() const { return !quitted_; }

 private:
  void runPhysicsSteps();
  void endOfFrame();

  Log& log_;
  Preferences& prefs_;
  OsServices& os_;
  Time time_;
  Scheduler scheduler_;
  World world_;
  SceneManager scenes_;
  Screen screen_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  struct KnownSystem {
    bool known = false;
    void* system = nullptr;  // the T* that system<T>() found (or null)
  };
  mutable std::vector<KnownSystem> systemByKind_;  // by kindId
  bool quitRequested_ = false;
  bool quitted_ = false;
};

}  // namespace rr
