// Trigger and contact events after each step, and ray casts.

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletState.h"

namespace rr {

using namespace physics_detail;

namespace {

Vector3 preStepVelocity(const Collider& c) {
  Rigidbody* rb = Access::state(c).body;
  return rb && Access::state(*rb).body ? fromBt(Access::state(*rb).preStepVelocity)
                                       : Vector3::zero();
}

// The object's behaviours, in component order; whether it has any at all
// (destroyed ones included, as they still stand in the list).
bool behavioursOf(const GameObject* o, std::vector<Behaviour*>& alive) {
  alive.clear();
  if (!o) return false;
  bool any = false;
  for (const auto& c : o->components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      any = true;
      if (c->isAlive()) alive.push_back(b);
    }
  return any;
}

bool sameComponents(const GameObject* o, size_t count, const Ref<Component>& last) {
  if (!o) return count == 0;
  const auto& list = o->components();
  return list.size() == count && (list.empty() || last.get() == list.back().get());
}

// Whether anything would hear about this collider's events. The answer holds
// while no component joins or leaves any object and the collider keeps its
// body; after that the two objects' lists are checked again.
bool listens(Collider& c, const World& world) {
  auto& cache = Access::state(c).listener;
  const Rigidbody* rb = Access::state(c).body;
  const uint64_t epoch = world.componentEpoch();
  if (cache.valid && cache.epoch == epoch && cache.body == rb) return cache.result;
  const GameObject* bodyObject = rb && &rb->gameObject() != &c.gameObject() ? &rb->gameObject()
                                                                              : nullptr;
  cache.epoch = epoch;
  cache.body = rb;
  if (cache.valid && cache.bodyObject == bodyObject &&
      sameComponents(&c.gameObject(), cache.ownCount, cache.ownLast) &&
      sameComponents(bodyObject, cache.bodyCount, cache.bodyLast))
    return cache.result;
  auto lastOf = [](const GameObject* o) -> Ref<Component> {
    return o && !o->components().empty() ? Ref<Component>(o->components().back().get())
                                         : Ref<Component>();
  };
  cache.bodyObject = bodyObject;
  cache.ownCount = c.gameObject().components().size();
  cache.ownLast = lastOf(&c.gameObject());
  cache.bodyCount = bodyObject ? bodyObject->components().size() : 0;
  cache.bodyLast = lastOf(bodyObject);
  const bool own = behavioursOf(&c.gameObject(), cache.ownBehaviours);
  const bool onBody = behavioursOf(bodyObject, cache.bodyBehaviours);
  cache.result = own || onBody;
  cache.valid = true;
  return cache.result;
}

void call(Behaviour& b, Phase phase, bool trigger, Collider& other, const Collision& collision) {
  if (trigger) {
    switch (phase) {
      case Phase::kEnter: b.onTriggerEnter(other); break;
      case Phase::kStay: b.onTriggerStay(other); break;
      case Phase::kExit: b.onTriggerExit(other); break;
    }
    return;
  }
  switch (phase) {
    case Phase::kEnter: b.onContactBegin(collision); break;
    case Phase::kStay: b.onContactStay(collision); break;
    case Phase::kExit: b.onContactEnd(collision); break;
  }
}

// Tells `self`'s object, and its body's object, about `other`.
void deliver(WorldState& s, Collider& self, Collider& other, const PairEvent& e, bool flipped) {
  const World& world = s.owner.engine().world();
  if (!listens(self, world)) return;  // a floor or a crate: nobody to tell
  Ref<Collider> selfRef(self), otherRef(other);
  if (s.deliveryDepth == s.deliveries.size())
    s.deliveries.push_back(std::make_unique<WorldState::Delivery>());
  WorldState::Delivery& d = *s.deliveries[s.deliveryDepth];
  struct Nested {
    size_t& depth;
    explicit Nested(size_t& inDepth) : depth(inDepth) { ++depth; }
    ~Nested() { --depth; }
  } nested(s.deliveryDepth);
  Collision& collision = d.collision;
  collision.contacts.clear();
  if (e.trigger) {
    collision.thisCollider = collision.collider = nullptr;
    collision.rigidbody = nullptr;
    collision.gameObject = nullptr;
    collision.relativeVelocity = Vector3::zero();
  } else {
    collision.thisCollider = &self;
    collision.collider = &other;
    collision.rigidbody = other.attachedRigidbody();
    collision.gameObject = &other.gameObject();
    collision.relativeVelocity = preStepVelocity(other) - preStepVelocity(self);
    collision.contacts.assign(s.contacts.begin() + e.firstContact,
                              s.contacts.begin() + e.firstContact + e.contactCount);
    if (flipped)
      for (ContactPoint& p : collision.contacts) p.normal = -p.normal;
  }
  Ref<GameObject> targets[2] = {&self.gameObject(), nullptr};
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
    targets[1] = &rb->gameObject();
  std::vector<Ref<Behaviour>>& behaviours = d.behaviours;
  for (int t = 0; t < 2; ++t) {
    GameObject* o = targets[t].get();
    if (!o) continue;
    // The listener cache holds both objects' behaviours; reading it again
    // catches what the first object's handlers added or removed.
    listens(self, world);
    const auto& cache = Access::state(self).listener;
    const std::vector<Behaviour*>* list = o == &self.gameObject() ? &cache.ownBehaviours
                                          : o == cache.bodyObject  ? &cache.bodyBehaviours
                                                                   : nullptr;
    behaviours.clear();
    if (list) {
      for (Behaviour* b : *list)
        if (b->isAlive()) behaviours.emplace_back(b);
    } else {
      for (Behaviour* b : o->getComponents<Behaviour>()) behaviours.emplace_back(b);
    }
    // Held by reference: a handler may destroy any of them, or the colliders.
    for (auto& ref : behaviours) {
      if (!selfRef || !otherRef) return;
      Behaviour* b = ref.get();
      if (b && b->isActiveAndEnabled()) call(*b, e.phase, e.trigger, other, collision);
    }
  }
}

}  // namespace

namespace physics_detail {

void WorldState::collectAndDispatch() {
  const World& scene = owner.engine().world();
  found.clear();
  foundPoints.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    // A standalone collider is the same for every point; a body's part is
    // looked up per point.
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    Collider* const whole0 =
        o0->getUserIndex() == kColliderObject ? static_cast<Collider*>(o0->getUserPointer()) : nullptr;
    Collider* const whole1 =
        o1->getUserIndex() == kColliderObject ? static_cast<Collider*>(o1->getUserPointer()) : nullptr;
    // Points come in runs between the same two colliders: the pair's key, and
    // whether anybody listens, are worked out once per run.
    Collider* run0 = nullptr;
    Collider* run1 = nullptr;
    size_t run = 0;
    bool flip = false, keepPoints = false;
    for (int i = 0; i < points; ++i) {
      const btManifoldPoint& pt = manifold->getContactPoint(i);
      if (pt.getDistance() > PhysicsWorld::kTouchDistance) continue;
      Collider* c0 = whole0 ? whole0 : resolve(o0, pt.m_index0);
      Collider* c1 = whole1 ? whole1 : resolve(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (c0 != run0 || c1 != run1) {
        run0 = c0;
        run1 = c1;
        const uint64_t s0 = c0->serial(), s1 = c1->serial();
        flip = s0 > s1;
        Collider* a = flip ? c1 : c0;
        Collider* b = flip ? c0 : c1;
        const bool trigger = c0->isTrigger() || c1->isTrigger();
        const bool listening = listens(*a, scene) || listens(*b, scene);
        keepPoints = listening && !trigger;
        run = found.size();
        found.push_back({PairKey{flip ? s1 : s0, flip ? s0 : s1, trigger}, a, b,
                         static_cast<uint32_t>(foundPoints.size()), 0, listening});
      }
      if (!keepPoints) continue;
      const Vector3 normal = fromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
      ContactPoint& p = foundPoints.emplace_back();
      p.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      p.normal = flip ? -normal : normal;
      p.separation = pt.getDistance();
      ++found[run].pointCount;
    }
  }
  // In key order, manifold order within a key (the runs of one key cover
  // increasing stretches of that order); the runs themselves stay put.
  foundOrder.resize(found.size());
  for (uint32_t i = 0; i < foundOrder.size(); ++i) {
    const PairKey& k = found[i].key;
    foundOrder[i] = {k.a, k.b, k.trigger ? 1u : 0u, i};
  }
  std::sort(foundOrder.begin(), foundOrder.end());
  nowTouching.clear();
  contacts.clear();
  for (const RunOrder& order : foundOrder) {
    const FoundRun& r = found[order.index];
    if (nowTouching.empty() || nowTouching.back().key != r.key)
      nowTouching.push_back(
          {r.key, r.a, r.b, static_cast<uint32_t>(contacts.size()), 0, r.listening});
    const auto first = foundPoints.begin() + r.firstPoint;
    contacts.insert(contacts.end(), first, first + r.pointCount);
    nowTouching.back().contactCount += r.pointCount;
  }

  // Enters and stays in key order, then exits in key order.
  events.clear();
  auto add = [&](Phase phase, const TouchingPair& p) {
    events.push_back({phase, p.key.trigger, p.a, p.b, p.firstContact, p.contactCount});
  };
  size_t j = 0;
  for (const TouchingPair& p : nowTouching) {
    while (j < touching.size() && touching[j].key < p.key) ++j;
    if (p.listening)
      add(j < touching.size() && touching[j].key == p.key ? Phase::kStay : Phase::kEnter, p);
  }
  j = 0;
  for (const TouchingPair& p : touching) {
    while (j < nowTouching.size() && nowTouching[j].key < p.key) ++j;
    if ((j == nowTouching.size() || nowTouching[j].key != p.key) &&
        (listens(*p.a, scene) || listens(*p.b, scene)))
      add(Phase::kExit, {p.key, p.a, p.b, 0, 0});
  }
  touching.swap(nowTouching);

  // Handlers may add, switch off or destroy anything; each call checks first.
  // The list is swapped out for the calls and back afterwards, keeping its
  // memory from step to step (a step taken inside a handler gets a list of its own).
  std::vector<PairEvent> pending;
  pending.swap(events);
  for (const PairEvent& e : pending) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    deliver(*this, *a, *b, e, false);
    a = e.a.get();
    b = e.b.get();
    if (a && b) deliver(*this, *b, *a, e, true);
  }
  if (events.empty()) {
    pending.clear();
    events.swap(pending);
  }
}

}  // namespace physics_detail

namespace {

class RayCallback final : public btCollisionWorld::ClosestRayResultCallback {
 public:
  RayCallback(const WorldState& s, const btVector3& from, const btVector3& to, unsigned mask,
              bool triggers)
      : ClosestRayResultCallback(from, to), s_(s), mask_(mask), triggers_(triggers) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kColliderObject)
      return accepts(*static_cast<const Collider*>(o->getUserPointer()));
    return o->getUserIndex() == kBodyObject;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = s_.resolve(r.m_collisionObject, child);
    if (!c || !accepts(*c)) return m_closestHitFraction;
    hit = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
  }

  Collider* hit = nullptr;

 private:
  bool accepts(const Collider& c) const {
    return ((mask_ >> c.gameObject().layer()) & 1u) && (triggers_ || !c.isTrigger());
  }
  const WorldState& s_;
  unsigned mask_;
  bool triggers_;
};

constexpr float kLongestRay = 10000.f;  // metres; single precision beyond that is meaningless

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vector3 origin, Vector3 direction,
                                                float maxDistance, unsigned layerMask,
                                                bool hitTriggers) {
  if (!physics_detail::finite(origin) || !physics_detail::finite(direction) ||
      std::isnan(maxDistance)) {
    engine_.log().error("PhysicsWorld: refused a ray cast with a non-finite origin or direction");
    return std::nullopt;
  }
  const float length = direction.magnitude();
  if (length < 1e-12f || maxDistance <= 0) return std::nullopt;
  const Vector3 unit = direction / length;
  const float reach = std::min(maxDistance, kLongestRay);
  const btVector3 from = toBt(origin);
  const btVector3 to = toBt(origin + unit * reach);
  RayCallback callback(*s_, from, to, layerMask, hitTriggers);
  s_->world.rayTest(from, to, callback);
  if (!callback.hasHit() || !callback.hit) return std::nullopt;
  RaycastHit hit;
  hit.point = fromBt(callback.m_hitPointWorld);
  hit.normal = fromBt(callback.m_hitNormalWorld).normalized();
  hit.distance = callback.m_closestHitFraction * reach;
  hit.collider = callback.hit;
  hit.rigidbody = callback.hit->attachedRigidbody();
  hit.transform = &callback.hit->transform();
  return hit;
}

}  // namespace rr
