#pragma once
// Components live on scene objects. A Behaviour is a component with an enabled
// flag, the game-facing hooks, named operations, delayed calls and routines.
//
// Hook order for one component: created (once, when its object is first active
// in the hierarchy) → enabled → before its first frame (once) → physics steps,
// frames and after-frames while enabled and active → disabled → destroyed.
// Only the engine calls hooks; they may request any structural change (destroy,
// reparent, load a scene), which takes effect where ARCHITECTURE's frame says.

#include <string>
#include <string_view>

#include "platform/core/Operations.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Scheduler.h"

namespace rr {

class Collider;
struct Collision;
class Engine;
class GameObject;
class Transform;
class World;
class Log;
class Preferences;
class Time;
class SceneManager;
class OsServices;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  Engine& engine() const;

  template <class T>
  T* getComponent() const;

  // False once the engine has torn the component down.
  bool isAlive() const { return !isDestroyed(); }

  // The component's own switch; what it means depends on the component
  // (a behaviour's hooks stop, a collider leaves the contacts). Components that
  // cannot be switched off ignore it.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  // Creation order across the world (components and objects share the count).
  uint64_t creationOrder() const { return order_; }

  // Lifecycle hooks every component can use.
  virtual void onCreated() {}
  virtual void onEnabled() {}
  virtual void onDisabled() {}
  virtual void onDestroyed() {}

  // The class's own name without namespace ("GameManager"), for logs and the driver.
  virtual std::string_view typeName() const;

 private:
  friend class World;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  uint64_t order_ = 0;  // creation order across the world
  bool enabled_ = true;
  bool created_ = false;      // onCreated ran
  bool live_ = false;         // onEnabled ran without a matching onDisabled
  bool destroyRequested_ = false;
  bool queued_ = false;       // waiting in an open creation batch
  bool started_ = false;      // Behaviour: before-first-frame hook ran
  void setDestroyed() { expireLife(); }
};

class Behaviour : public Component {
 public:
  // Before the first frame in which the behaviour is enabled and active.
  virtual void onStart() {}
  virtual void onPhysicsStep() {}
  virtual void onFrame() {}
  virtual void onAfterFrame() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onContactBegin(const Collision& /*contact*/) {}
  virtual void onContactStay(const Collision& /*contact*/) {}
  virtual void onContactEnd(const Collision& /*contact*/) {}
  // Once per camera that is about to draw one of this object's renderers.
  virtual void onAboutToBeDrawn() {}
  virtual void onApplicationQuit() {}

  // The behaviour's named operations (empty for behaviours that declare none).
  virtual const OperationTable& operations() const;
  // Calls an operation by name, converting the argument to what it takes.
  CallResult call(std::string_view name, const Argument& arg = {});
  bool hasOperation(std::string_view name) const { return operations().find(name) != nullptr; }

  // Delayed calls by operation name (operations taking no argument). They run
  // even while the behaviour is disabled, and die with it.
  void invoke(std::string_view name, float delaySeconds);
  bool isInvoking(std::string_view name) const;
  bool isInvoking() const;
  void cancelInvoke(std::string_view name);
  void cancelInvoke();

  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Engine services, for brevity in game code.
  Log& log() const;
  Preferences& prefs() const;
  const Time& time() const;
  SceneManager& scenes() const;
  OsServices& os() const;
};

// Base for a game behaviour class T that declares named operations:
//   class Door : public BehaviourOf<Door> {
//    public:
//     static void declare(Operations<Door>& ops) { ops.add("Open", &Door::Open); }
//   };
template <class T>
class BehaviourOf : public Behaviour {
 public:
  const OperationTable& operations() const override {
    static const OperationTable table = [] {
      OperationTable t;
      Operations<T> ops(t);
      T::declare(ops);
      return t;
    }();
    return table;
  }
  static void declare(Operations<T>&) {}
};

template <class T>
Operations<T>& Operations<T>::add(std::string name, Routine (T::*fn)()) {
  table_.add(std::move(name), ArgKind::kNone,
             [fn](Behaviour& b, const Argument&) { b.startRoutine((static_cast<T&>(b).*fn)()); });
  return *this;
}

}  // namespace rr
