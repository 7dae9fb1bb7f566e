#pragma once
// Owns every scene object, runs the lifecycle hooks and defers structural
// changes. Objects are kept in creation order, and so are hook calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/ComponentIndex.h"
#include "platform/core/GameObject.h"
#include "platform/core/KindId.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"

namespace rr {

class Engine;

// Told about changes that engine systems (physics, rendering) must mirror.
class WorldObserver {
 public:
  virtual ~WorldObserver() = default;
  virtual void layerChanged(GameObject& /*object*/) {}
  virtual void hierarchyChanged(GameObject& /*object*/) {}
};

class World {
 public:
  explicit World(Engine& engine) : engine_(engine) {}
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Engine& engine() const { return engine_; }

  // Moves on whenever a component joins or leaves any object's component
  // list, so a cache of what objects carry holds while it stands.
  uint64_t componentEpoch() const { return componentEpoch_; }

  // A new active object at the origin, a root or under `parent` (local pose identity).
  GameObject& create(std::string name, Transform* parent = nullptr);
  // Builds the template's tree, places its root at the world pose (under
  // `parent` if given) and runs the creation hooks. Returns nullptr (and logs)
  // for an empty template.
  GameObject* instantiate(const Template& tmpl, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);

  // Creation batch: components added while a batch is open get their created
  // and enabled hooks when the outermost batch closes, in creation order, so a
  // builder can fill every field first. Outside a batch they run at once.
  class Batch {
   public:
    explicit Batch(World& w) : world_(w) { ++world_.batchDepth_; }
    ~Batch() { world_.closeBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    World& world_;
  };

  // Destroy at the end of this frame (or `delaySeconds` of game time later).
  void destroy(GameObject& object, float delaySeconds = 0);
  void destroy(Component& component, float delaySeconds = 0);
  // Tears down at once; hooks run now. For the few places that need it.
  void destroyImmediate(GameObject& object);
  void destroyImmediate(Component& component);

  // First active object with this name in creation order; "A/B/C" finds an
  // active A anywhere, then the path below it. Lookups by name and tag skip
  // objects hidden from them (HideFlags).
  GameObject* find(std::string_view nameOrPath) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // Every live object, active or not, in creation order.
  std::vector<GameObject*> objects() const;
  // First component of kind T on a live object (active only, unless asked),
  // in creation order; read from the per-kind list, so its cost does not
  // grow with the objects stored.
  template <class T>
  T* findComponent(bool includeInactive = false) const {
    for (T* c : componentsOf<T>()) {
      if (!c) continue;
      const GameObject& o = c->gameObject();
      if (!o.destroyRequested_ && (includeInactive || o.activeInHierarchy())) return c;
    }
    return nullptr;
  }
  size_t objectCount() const;

  // Every live component of kind T in the order of a walk over objects() and
  // their components; entries may be null. Kept up to date from the first call on.
  template <class T>
  const std::vector<T*>& componentsOf() const {
    const size_t kind = kindId<T>();
    if (kind < indexByKind_.size() && indexByKind_[kind])
      return static_cast<ComponentIndex<T>*>(indexByKind_[kind])->items();
    if (kind >= indexByKind_.size()) indexByKind_.resize(kind + 1, nullptr);
    std::unique_ptr<ComponentIndexBase>& slot = indexes_[std::type_index(typeid(T))];
    if (!slot) {
      auto index = std::make_unique<ComponentIndex<T>>();
      for (const auto& o : objects_)
        if (o && !o->isDestroyed())
          for (const auto& c : o->components_)
            if (c->isAlive()) index->added(*c);
      slot = std::move(index);
      indexList_.push_back(slot.get());
    }
    indexByKind_[kind] = slot.get();
    return static_cast<ComponentIndex<T>&>(*slot).items();
  }

  // Behaviours in creation order; entries may be null (torn down this frame).
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

  // Frame phases (called by the engine).
  void runStarts();
  template <class Fn>
  void forEachRunning(Fn&& fn) {
    for (size_t i = 0; i < behaviours_.size(); ++i) {
      Behaviour* b = behaviours_[i];
      if (b && runs(*b)) fn(*b);
    }
  }
  // Deferred and due delayed destroys; returns true when any ran.
  bool processDestroys(double now);
  // After a physics step: only the destroys asked for inside physics steps
  // (on the step clock), those due by `fixedNow`. (Every other pass compares
  // those with the step clock too.)
  bool processStepDestroys(double fixedNow);
  // Tears down every object not kept across scene loads.
  void destroySceneObjects();
  // Tears down everything (engine shutdown).
  void destroyAll();

  void addObserver(WorldObserver& o) { observers_.push_back(&o); }
  void removeObserver(WorldObserver& o);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  void attach(GameObject& owner, std::unique_ptr<Component> component);
  void closeBatch();
  void createAndEnable(Component& c);
  void activate(GameObject& object);
  void deactivate(GameObject& object);
  void componentEnabledChanged(Component& c);
  void teardown(GameObject& object);
  void teardown(Component& component);
  void compact();
  // started, alive and isActiveAndEnabled(), with the object's activity read
  // in place while it holds for this hierarchy epoch (three passes a frame
  // ask it of every behaviour).
  bool runs(const Behaviour& b) const {
    if (!b.started_ || !b.isAlive() || !b.enabled_ || !b.owner_) return false;
    const GameObject& o = *b.owner_;
    return o.activeEpoch_ == hierarchyEpoch_ ? o.activeCached_ : o.activeInHierarchy();
  }
  void notifyLayer(GameObject& o);
  // Any object's own flag or parent changed: cached activity answers lapse.
  void hierarchyTouched() { ++hierarchyEpoch_; }
  void notifyHierarchy(GameObject& o);

  struct TimedDestroy {
    Ref<Object> target;
    bool isObject;
    double due;
    bool stepClock = false;  // asked for inside a physics step
  };
  bool processDestroysWhere(const std::function<bool(const TimedDestroy&)>& isDue);

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;
  // Creation orders of the entries above (ascending, kept when an entry is
  // cleared), so a teardown finds its entry without a search through all.
  std::vector<uint64_t> objectOrders_;
  std::vector<uint64_t> behaviourOrders_;
  // Behaviours whose start has not run yet, in creation order (null: torn down).
  std::vector<Behaviour*> unstarted_;
  std::vector<uint64_t> unstartedOrders_;
  std::vector<Component*> pendingCreate_;
  std::vector<TimedDestroy> pendingDestroys_;
  std::vector<WorldObserver*> observers_;
  // Made on first use, by lookups that are const to their callers.
  mutable std::unordered_map<std::type_index, std::unique_ptr<ComponentIndexBase>> indexes_;
  mutable std::vector<ComponentIndexBase*> indexList_;  // the same, in the order they were made
  mutable std::vector<ComponentIndexBase*> indexByKind_;  // the same by kindId (null: not made yet)
  uint64_t nextOrder_ = 1;
  uint64_t hierarchyEpoch_ = 1;
  uint64_t componentEpoch_ = 1;
  int batchDepth_ = 0;
  bool needsCompact_ = false;
};

}  // namespace rr
