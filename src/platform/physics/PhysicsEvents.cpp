// Trigger and contact events after each step, and ray casts.

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletState.h"

namespace rr {

using namespace physics_detail;

namespace {

enum class Phase { kEnter, kStay, kExit };

struct Event {
  Phase phase;
  bool trigger;
  PairRecord pair;
};

Vector3 preStepVelocity(const Collider& c) {
  Rigidbody* rb = Access::state(c).body;
  return rb && Access::state(*rb).body ? fromBt(Access::state(*rb).preStepVelocity)
                                       : Vector3::zero();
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
void deliver(Collider& self, Collider& other, const Event& e, bool flipped) {
  Ref<Collider> selfRef(self), otherRef(other);
  Collision collision;
  if (!e.trigger) {
    collision.thisCollider = &self;
    collision.collider = &other;
    collision.rigidbody = other.attachedRigidbody();
    collision.gameObject = &other.gameObject();
    collision.relativeVelocity = preStepVelocity(other) - preStepVelocity(self);
    collision.contacts = e.pair.contacts;
    if (flipped)
      for (ContactPoint& p : collision.contacts) p.normal = -p.normal;
  }
  Ref<GameObject> targets[2] = {&self.gameObject(), nullptr};
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
    targets[1] = &rb->gameObject();
  for (auto& target : targets) {
    GameObject* o = target.get();
    if (!o) continue;
    std::vector<Behaviour*> list = o->getComponents<Behaviour>();
    std::vector<Ref<Behaviour>> behaviours(list.begin(), list.end());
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
  std::map<PairKey, PairRecord> now;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
      const btManifoldPoint& pt = manifold->getContactPoint(i);
      if (pt.getDistance() > PhysicsWorld::kTouchDistance) continue;
      Collider* c0 = resolve(manifold->getBody0(), pt.m_index0);
      Collider* c1 = resolve(manifold->getBody1(), pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->isTrigger() || c1->isTrigger();
      const bool flip = c0->serial() > c1->serial();
      Collider* a = flip ? c1 : c0;
      Collider* b = flip ? c0 : c1;
      auto [it, inserted] = now.try_emplace(PairKey{a->serial(), b->serial(), trigger});
      if (inserted) {
        it->second.a = a;
        it->second.b = b;
      }
      if (trigger) continue;
      const Vector3 normal = fromBt(pt.m_normalWorldOnB);  // from body 1 towards body 0
      it->second.contacts.push_back(
          {fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
           flip ? -normal : normal, pt.getDistance()});
    }
  }
  std::vector<Event> events;
  events.reserve(now.size() + touching.size());
  for (const auto& [key, pair] : now)
    events.push_back({touching.count(key) ? Phase::kStay : Phase::kEnter, key.trigger, pair});
  for (const auto& [key, pair] : touching)
    if (!now.count(key)) events.push_back({Phase::kExit, key.trigger, {pair.a, pair.b, {}}});
  touching = std::move(now);

  for (const Event& e : events) {
    Collider* a = e.pair.a.get();
    Collider* b = e.pair.b.get();
    if (!a || !b) continue;
    deliver(*a, *b, e, false);
    a = e.pair.a.get();
    b = e.pair.b.get();
    if (a && b) deliver(*b, *a, e, true);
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
