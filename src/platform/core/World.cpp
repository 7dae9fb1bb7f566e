/*
 * Owns the scene's objects and takes them from creation to removal, running component hooks on the
 * way. attach() runs the creation and enabling hooks at once, or queues them until the outermost
 * batch closes; runStarts() later starts the behaviours still waiting. Requested removals wait in
 * a pending list until a processing pass hands them to teardown(), which empties the stored slots,
 * and compact() closes the gaps. Objects, behaviours and unstarted behaviours each have a twin
 * list of creation orders. The twins must change together and stay ascending, because teardown()
 * finds slots by binary search.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace rr {
namespace {
// Puts a parent ahead of its children, so teardown() runs its hooks from the root downwards.
void collectSubtree(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (Transform* c : o.transform().children()) collectSubtree(c->gameObject(), out);
}
}  // namespace

World::~World() { destroyAll(); }

GameObject& World::create(std::string name, Transform* parent) {
  // Orders come from one rising counter shared with components, so appending keeps the list
  // sorted.
  objectOrders_.push_back(nextOrder_);
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), nextOrder_++));
  GameObject& o = *objects_.back();
  // The new object has no world pose worth keeping, so its local values are taken as relative to
  // the parent.
  if (parent) o.transform().setParent(parent, false);
  return o;
}

GameObject* World::instantiate(const Template& tmpl, Vector3 position, Quaternion rotation,
                               Transform* parent) {
  if (!tmpl) {
    engine_.log().error("The object you want to instantiate is null.");
    return nullptr;
  }
  // The hooks run when the batch closes at the end of the inner block and may destroy the new
  // tree. The reference then turns null, and so does the result.
  Ref<GameObject> root;
  {
    Batch batch(*this);
    GameObject& built = tmpl.build(*this);
    if (parent) built.transform().setParent(parent, false);
    built.transform().setPositionAndRotation(position, rotation);
    root = built;
  }
  return root.get();
}

void World::attach(GameObject& owner, std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = &owner;
  c.order_ = nextOrder_++;
  owner.components_.push_back(std::move(component));
  ++componentEpoch_;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    behaviours_.push_back(b);
    behaviourOrders_.push_back(c.order_);
    unstarted_.push_back(b);
    unstartedOrders_.push_back(c.order_);
  }
  // Indexes learn of the component before its first hook runs, and also when its hooks are held
  // back by a batch or an inactive object.
  for (ComponentIndexBase* index : indexList_) index->added(c);
  if (batchDepth_ > 0) {
    c.queued_ = true;
    pendingCreate_.push_back(&c);
  } else {
    createAndEnable(c);
  }
}

void World::closeBatch() {
  assert(batchDepth_ > 0);
  // Only the outermost batch runs the queue: with depth 2, the first close leaves 1 and returns.
  if (--batchDepth_ > 0) return;
  // Torn-down components leave the queue (teardown clears their entries).
  std::vector<Component*> queue;
  // Swapping gives hooks an empty pendingCreate_, so a batch opened by a hook fills a list of its
  // own while this one is being worked through.
  queue.swap(pendingCreate_);
  // A hook may destroy a component further down the queue; its reference then reads null and it is
  // skipped.
  std::vector<Ref<Component>> refs(queue.begin(), queue.end());
  for (auto& r : refs) {
    if (Component* c = r.get()) {
      c->queued_ = false;
      createAndEnable(*c);
    }
  }
}

// Runs whichever hooks are still owed: creation once in a lifetime, enabling whenever the
// component is not live. It can therefore be called again on each activation.
void World::createAndEnable(Component& c) {
  Ref<Component> alive(c);
  if (!c.owner_->activeInHierarchy()) return;  // runs when the object is activated
  if (!c.created_) {
    // Set before the hook, so that a nested call, such as one caused by toggling the object inside
    // onCreated(), does not create it twice.
    c.created_ = true;
    c.onCreated();
  }
  // All conditions are tested anew because onCreated() may have destroyed or disabled the
  // component or deactivated its object.
  if (alive && c.enabled_ && !c.live_ && c.owner_->activeInHierarchy()) {
    c.live_ = true;
    c.onEnabled();
  }
}

void World::activate(GameObject& object) {
  Ref<GameObject> alive(object);
  // Goes by index and reads the size each round because a hook may add components, which can
  // reallocate the list.
  for (size_t i = 0; alive && i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    // A queued component is left to closeBatch(), which runs its hooks in its turn.
    if (!c->queued_ && c->isAlive()) createAndEnable(*c);
  }
  if (!alive) return;
  const std::vector<Transform*> children = object.transform().children();
  for (Transform* child : children) {
    Ref<GameObject> ch(child->gameObject());
    if (ch && ch->activeSelf_ && ch->activeInHierarchy()) activate(*ch);
  }
}

void World::deactivate(GameObject& object) {
  Ref<GameObject> alive(object);
  for (size_t i = 0; alive && i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (!c->isAlive()) continue;
    if (c->live_) {
      c->live_ = false;
      c->onDisabled();
    }
    // Only routines end here. Delayed calls stay pending through a deactivation and are cancelled
    // in teardown().
    if (auto* b = dynamic_cast<Behaviour*>(c)) engine_.scheduler().stopAll(*b);
  }
  if (!alive) return;
  const std::vector<Transform*> children = object.transform().children();
  for (Transform* child : children) {
    Ref<GameObject> ch(child->gameObject());
    if (ch && ch->activeSelf_) deactivate(*ch);
  }
}

void World::componentEnabledChanged(Component& c) {
  // Before creation or on an inactive object the flag is merely stored; createAndEnable() reads it
  // when the time comes.
  if (!c.created_ || !c.owner_->activeInHierarchy()) return;
  if (c.enabled_ && !c.live_) {
    c.live_ = true;
    c.onEnabled();
  } else if (!c.enabled_ && c.live_) {
    c.live_ = false;
    c.onDisabled();
  }
}

void World::destroy(GameObject& object, float delaySeconds) {
  if (object.isDestroyed()) return;
  // Inside a physics step time() gives the fixed clock, so a request at fixed time 10 with a 0.5 s
  // delay is due at 10.5 on that clock. Without a delay the due time is minus infinity, which
  // passes any time comparison.
  const double due = delaySeconds > 0 ? engine_.time().time() + delaySeconds
                                      : -std::numeric_limits<double>::infinity();
  if (delaySeconds <= 0) {
    // Only undelayed requests are merged. A delayed one sets no flag, so a later immediate request
    // still gets through, and the leftover entry finds its target gone.
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
  }
  pendingDestroys_.push_back({Ref<Object>(&object), true, due, engine_.time().inPhysicsStep()});
}

void World::destroy(Component& component, float delaySeconds) {
  if (component.isDestroyed()) return;
  const double due = delaySeconds > 0 ? engine_.time().time() + delaySeconds
                                      : -std::numeric_limits<double>::infinity();
  if (delaySeconds <= 0) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
  }
  pendingDestroys_.push_back({Ref<Object>(&component), false, due, engine_.time().inPhysicsStep()});
}

void World::destroyImmediate(GameObject& object) { teardown(object); }
void World::destroyImmediate(Component& component) { teardown(component); }

bool World::processDestroys(double now) {
  // Each request is measured on the clock it was made on, since the fixed clock and the frame
  // clock generally differ.
  const double fixedNow = engine_.time().fixedTime();
  return processDestroysWhere(
      [&](const TimedDestroy& d) { return d.due <= (d.stepClock ? fixedNow : now); });
}

bool World::processStepDestroys(double fixedNow) {
  // Requests made outside physics steps stay pending here, even undelayed ones, until
  // processDestroys() runs.
  return processDestroysWhere(
      [&](const TimedDestroy& d) { return d.stepClock && d.due <= fixedNow; });
}

bool World::processDestroysWhere(const std::function<bool(const TimedDestroy&)>& isDue) {
  bool any = false;
  // Entries added by destroy hooks while processing wait for the next pass.
  std::vector<TimedDestroy> due;
  // The predicate is negated so that requests to keep come first and due ones form the tail. The
  // stable form keeps both groups in the order of the requests.
  auto split = std::stable_partition(pendingDestroys_.begin(), pendingDestroys_.end(),
                                     [&](const TimedDestroy& d) { return !isDue(d); });
  // The due entries leave the member list before any hook runs, because destroy() called from a
  // hook appends to that list.
  due.assign(std::make_move_iterator(split), std::make_move_iterator(pendingDestroys_.end()));
  pendingDestroys_.erase(split, pendingDestroys_.end());
  for (auto& d : due) {
    Object* target = d.target.get();
    // Happens when an earlier entry already removed the target, for example a component whose
    // object went first.
    if (!target) continue;
    any = true;
    if (d.isObject)
      teardown(*static_cast<GameObject*>(target));
    else
      teardown(*static_cast<Component*>(target));
  }
  compact();
  return any;
}

void World::teardown(Component& c) {
  if (c.isDestroyed()) return;
  // Either hook below may destroy this same component in a nested call, so the reference is tested
  // after each before the component is touched again.
  Ref<Component> alive(c);
  if (c.live_) {
    // Cleared before the hook so that a nested teardown does not disable it a second time.
    c.live_ = false;
    c.onDisabled();
  }
  if (!alive) return;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    // Cancelled before onDestroyed() and before the memory goes, since the scheduler keys delayed
    // calls by the behaviour's address.
    engine_.scheduler().cancelInvoke(*b);
    engine_.scheduler().stopAll(*b);
    const auto waiting =
        std::lower_bound(unstartedOrders_.begin(), unstartedOrders_.end(), c.order_);
    // The slot is emptied, not erased, so the positions of the others hold for a runStarts() loop
    // that may be under way.
    if (waiting != unstartedOrders_.end() && *waiting == c.order_)
      unstarted_[static_cast<size_t>(waiting - unstartedOrders_.begin())] = nullptr;
    const auto at = std::lower_bound(behaviourOrders_.begin(), behaviourOrders_.end(), c.order_);
    if (at != behaviourOrders_.end() && *at == c.order_) {
      Behaviour*& entry = behaviours_[static_cast<size_t>(at - behaviourOrders_.begin())];
      if (entry == b) entry = nullptr;
    }
  }
  // A component whose object was never active has had no onCreated(), so it gets no onDestroyed()
  // either.
  if (c.created_) c.onDestroyed();
  if (!alive) return;
  for (ComponentIndexBase* index : indexList_) index->removed(c);
  c.setDestroyed();
  if (c.queued_) std::replace(pendingCreate_.begin(), pendingCreate_.end(), &c,
                              static_cast<Component*>(nullptr));
  auto& list = c.owner_->components_;
  // Searched only now, because the hooks may have added or removed components and shifted its
  // position.
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  assert(it != list.end());
  list.erase(it);  // frees the component
  ++componentEpoch_;
  needsCompact_ = true;
}

void World::teardown(GameObject& root) {
  if (root.isDestroyed()) return;
  // Marks the root, and below the whole subtree, before any hook runs, so that an undelayed
  // destroy() from a hook on one of these objects returns without queueing.
  root.destroyRequested_ = true;
  std::vector<GameObject*> subtree;
  collectSubtree(root, subtree);
  std::vector<Ref<GameObject>> refs(subtree.begin(), subtree.end());
  for (auto& r : refs) {
    if (GameObject* o = r.get()) o->destroyRequested_ = true;
  }
  // Disabled hooks for the whole tree first, then destroyed hooks.
  for (auto& r : refs) {
    // Clearing live_ here also keeps the component teardown that follows from running onDisabled()
    // again.
    for (size_t i = 0; r && i < r->components_.size(); ++i) {
      Component* c = r->components_[i].get();
      if (c->live_) {
        c->live_ = false;
        c->onDisabled();
      }
    }
  }
  for (auto& r : refs) {
    while (r && !r->components_.empty()) teardown(*r->components_.front());
  }
  // Children that hooks created under the dying tree go with it.
  std::unordered_map<const GameObject*, size_t> place;
  place.reserve(subtree.size());
  for (size_t i = 0; i < subtree.size(); ++i) place.emplace(subtree[i], i);
  auto inTree = [&](const GameObject& c) {
    // The map gives the position in the subtree; the reference at that position tells whether the
    // entry still stands for this object.
    const auto it = place.find(&c);
    return it != place.end() && refs[it->second] == &c;  // not an expired one's address reused
  };
  for (auto& r : refs) {
    if (!r) continue;
    const std::vector<Transform*> children = r->transform().children();
    for (Transform* child : children) {
      GameObject& c = child->gameObject();
      if (!inTree(c)) teardown(c);
    }
  }
  if (GameObject* o = root.isDestroyed() ? nullptr : &root) {
    // Unlinks the tree from a parent that lives on, and only then are observers told, so they see
    // the hierarchy without it.
    o->transform().detachFromParent();
    notifyHierarchy(*o);
  }
  // Free the objects; their transforms point only at each other now.
  for (auto& r : refs) {
    GameObject* o = r.get();
    if (!o) continue;
    o->transform().parent_ = nullptr;
    o->transform().children_.clear();
    hierarchyTouched();
    // Components that hooks added to the dying tree after its teardown go unhooked.
    for (const auto& c : o->components_)
      if (c->isAlive())
        for (ComponentIndexBase* index : indexList_) index->removed(*c);
    o->expire();
    // As with behaviours, the slot is found by order and emptied in place; compact() removes it
    // later.
    const auto at = std::lower_bound(objectOrders_.begin(), objectOrders_.end(), o->creationOrder());
    if (at != objectOrders_.end() && *at == o->creationOrder()) {
      std::unique_ptr<GameObject>& entry = objects_[static_cast<size_t>(at - objectOrders_.begin())];
      if (entry.get() == o) entry.reset();
    }
  }
  needsCompact_ = true;
}

// Moves the survivors forward over the empty slots, each with its order: objects A, null, C with
// orders 3, 5, 9 become A, C with 3, 9. Relative order is kept, so the order lists stay sorted.
void World::compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  size_t kept = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (!objects_[i]) continue;
    if (kept != i) objects_[kept] = std::move(objects_[i]);
    objectOrders_[kept++] = objectOrders_[i];
  }
  objects_.resize(kept);
  objectOrders_.resize(kept);
  kept = 0;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    if (!behaviours_[i]) continue;
    behaviours_[kept] = behaviours_[i];
    behaviourOrders_[kept++] = behaviourOrders_[i];
  }
  behaviours_.resize(kept);
  behaviourOrders_.resize(kept);
  kept = 0;
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    if (!unstarted_[i]) continue;
    unstarted_[kept] = unstarted_[i];
    unstartedOrders_[kept++] = unstartedOrders_[i];
  }
  unstarted_.resize(kept);
  unstartedOrders_.resize(kept);
  for (ComponentIndexBase* index : indexList_) index->compact();
}

void World::destroySceneObjects() {
  // Roots are gathered first because teardown hooks may create objects, which can reallocate
  // objects_ during a direct loop. Only a root's keepAcrossLoads_ counts; children share their
  // root's fate.
  std::vector<Ref<GameObject>> roots;
  for (const auto& o : objects_)
    if (o && !o->transform().parent() && !o->keepAcrossLoads_) roots.emplace_back(o.get());
  for (auto& r : roots)
    if (GameObject* o = r.get()) teardown(*o);
  pendingDestroys_.clear();
  compact();
}

void World::destroyAll() {
  std::vector<Ref<GameObject>> roots;
  // Unlike destroySceneObjects(), this takes the roots marked to survive loads as well.
  for (const auto& o : objects_)
    if (o && !o->transform().parent()) roots.emplace_back(o.get());
  for (auto& r : roots)
    if (GameObject* o = r.get()) teardown(*o);
  pendingDestroys_.clear();
  compact();
}

void World::runStarts() {
  // Only behaviours not yet started are looked at (in creation order; ones
  // added by a start join this pass), so the cost follows what waits, not
  // what is stored.
  bool anyStarted = false;
  // The size is read each round so that behaviours added by onStart() are reached. One that is
  // disabled or inactive stays in the list for a later pass.
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Behaviour* b = unstarted_[i];
    if (b && !b->started_ && b->isAlive() && b->isActiveAndEnabled()) {
      // Set before the hook, so a nested pass would not start it again.
      b->started_ = true;
      anyStarted = true;
      b->onStart();
    }
  }
  if (!anyStarted) return;
  size_t kept = 0;
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Behaviour* b = unstarted_[i];
    // Drops the started and the emptied entries, keeping the orders in step.
    if (!b || b->started_) continue;
    unstarted_[kept] = b;
    unstartedOrders_[kept++] = unstartedOrders_[i];
  }
  unstarted_.resize(kept);
  unstartedOrders_.resize(kept);
}

GameObject* World::find(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  const std::string_view first = nameOrPath.substr(0, slash);
  // The first name may match an active object at any depth, in creation order. For "a/b", an "a"
  // without an active "b" is passed over and the search goes on with the next "a".
  for (const auto& o : objects_) {
    if (!o || o->isDestroyed() || o->hiddenFromLookups() || o->name() != first ||
        !o->activeInHierarchy())
      continue;
    if (slash == std::string_view::npos) return o.get();
    Transform* t = o->transform().find(nameOrPath.substr(slash + 1));
    if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
  }
  return nullptr;
}

// With several matches the earliest created one wins, since objects_ is in creation order.
GameObject* World::findWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o && !o->isDestroyed() && !o->hiddenFromLookups() && o->tag() == tag && o->activeInHierarchy())
      return o.get();
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o && !o->isDestroyed() && !o->hiddenFromLookups() && o->tag() == tag && o->activeInHierarchy())
      out.push_back(o.get());
  return out;
}

// Includes inactive objects and those hidden from lookups, unlike the find functions.
std::vector<GameObject*> World::objects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o && !o->isDestroyed()) out.push_back(o.get());
  return out;
}

size_t World::objectCount() const {
  return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), [](const auto& o) {
    return o && !o->isDestroyed();
  }));
}

void World::removeObserver(WorldObserver& o) { std::erase(observers_, &o); }

void World::notifyLayer(GameObject& o) {
  // Loops over the live list, so an observer must not add or remove observers from within its
  // callback.
  for (WorldObserver* ob : observers_) ob->layerChanged(o);
}

void World::notifyHierarchy(GameObject& o) {
  for (WorldObserver* ob : observers_) ob->hierarchyChanged(o);
}

}  // namespace rr
