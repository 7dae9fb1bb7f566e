/*
 * Keeps a Bullet world in step with the scene. Colliders, rigid bodies and joints register with a
 * WorldState, and a physics step copies transforms in, simulates, writes poses back and then sends
 * events. A placed collider is either a part of a body's compound shape or a collision object of
 * its own, and detach and placeCollider move it between the two. Transform version numbers tell a
 * pose set by the scene from one the step wrote. Joints are only marked dirty by changes and are
 * rebuilt just before the simulation, after the bodies they hang on.
 */
#include "platform/physics/PhysicsWorld.h"

#include <chrono>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <unordered_map>

#include "platform/log/Log.h"
#include "platform/physics/BulletState.h"

namespace rr {

using namespace physics_detail;

namespace physics_detail {
namespace {

// What the broadphase filter needs to know about a Bullet object. The defaults describe one that
// is neither a body nor a collider of this binding: no owner, not dynamic, no trigger.
struct ObjectInfo {
  Rigidbody* owner = nullptr;
  bool dynamic = false;
  bool trigger = false;
};

ObjectInfo infoOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) {
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    return {rb, !rb->isKinematic(), false};
  }
  if (o->getUserIndex() == kColliderObject) {
    auto* c = static_cast<Collider*>(o->getUserPointer());
    // Null for scenery. A trigger under a body carries that body as its owner, yet reads as not
    // dynamic even when the body is.
    Rigidbody* rb = Access::state(*c).body;
    return {rb, false, c->isTrigger()};
  }
  return {};
}

// Empties the cached contacts of a pair that is being skipped. Points left from an earlier step
// would otherwise stay in the manifold and still be reported as touching.
void clearManifolds(btBroadphasePair& pair) {
  if (!pair.m_algorithm) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

// Consulted for every overlapping pair on every step, so the layer table,
// per-pair ignores and collider switches act on pairs that already touch.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  WorldState& s = static_cast<Dispatcher&>(dispatcher).state;
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // A negative index (an object the binding did not make) reads as neither
  // empty nor single: its points are judged one by one, and none passes.
  const int ra = std::max(a->getUserIndex2(), 0), rb = std::max(b->getUserIndex2(), 0);
  // User index 2 holds the rule word written by refreshRules. One empty side is enough to skip the
  // pair, since a body without parts has nothing to touch with.
  if ((ra | rb) & rules::kEmpty) {
    clearManifolds(pair);
    return;
  }
  // Both sides must stand for exactly one collider before the pair can be judged as a whole. A
  // body with several parts has rule word 0 and goes on to the point-by-point check below.
  const bool single = (ra & rb & rules::kSingle) != 0;
  if (single) {
    const int la = ra & rules::kLayerMask, lb = rb & rules::kLayerMask;
    bool touch = ((s.layerMasks[static_cast<size_t>(la)] >> lb) & 1u) != 0;
    // The lookup of ignored pairs runs only if both sides carry the bit, because ignoreCollision
    // raises the count on both colliders.
    if (touch && (ra & rb & rules::kIgnoring)) {
      bool empty = false;
      touch = s.mayTouch(*s.singleCollider(a, empty), *s.singleCollider(b, empty));
    }
    if (!touch) {
      clearManifolds(pair);
      return;
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  if (single || !pair.m_algorithm) return;
  // A compound body: drop the points of child pairs that may not touch.
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  for (int m = 0; m < manifolds.size(); ++m) {
    btPersistentManifold* manifold = manifolds[m];
    // Runs backwards because removeContactPoint moves the last point into the freed slot; going
    // down, that point has already been judged.
    for (int i = manifold->getNumContacts() - 1; i >= 0; --i) {
      const btManifoldPoint& pt = manifold->getContactPoint(i);
      Collider* x = s.resolve(manifold->getBody0(), pt.m_index0);
      Collider* y = s.resolve(manifold->getBody1(), pt.m_index1);
      if (!x || !y || !s.mayTouch(*x, *y)) manifold->removeContactPoint(i);
    }
  }
}

// The world pose of a collider's shape. Scale affects where the centre lands but is not in the
// basis, since addCollider has built it into the shape.
btTransform colliderPose(const Collider& c) {
  const Transform& t = c.transform();
  return btTransform(toBt(t.rotation().normalized()), toBt(t.transformPoint(c.center())));
}

bool finite(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  const btQuaternion q = t.getRotation();
  return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) &&
         std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
         std::isfinite(q.w());
}

// Bit for bit (the vectors' unused fourth lanes left out).
bool samePose(const btTransform& a, const btTransform& b) {
  const auto same = [](const btVector3& x, const btVector3& y) {
    // Comparing bytes makes 0 and -0 differ. Such a false difference costs one bounds update and a
    // wake, nothing more.
    return std::memcmp(x.m_floats, y.m_floats, 3 * sizeof(btScalar)) == 0;
  };
  const btMatrix3x3 &p = a.getBasis(), &q = b.getBasis();
  return same(a.getOrigin(), b.getOrigin()) && same(p[0], q[0]) && same(p[1], q[1]) &&
         same(p[2], q[2]);
}

// Largest transform version from the collider's object up to (not including) the body's object.
uint64_t relativeVersion(const Collider& c, const Rigidbody& rb) {
  // Movement of the body's object or of anything above it leaves this number alone, so it changes
  // only when a part may have shifted within the body. A collider on the body's own object gives
  // 0.
  uint64_t v = 0;
  for (const Transform* t = &c.transform(); t && t != &rb.transform(); t = t->parent())
    v = std::max(v, t->version());
  return v;
}

// A root has depth 0. afterStep sorts by this so that parents are written before their children.
int depthOf(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}

// Gathers the registered colliders under `o`, stopping at a child object that has another
// registered body, as that subtree belongs to it. Colliders on the object itself come first, then
// its children depth first; addBody keeps this order for the parts, and the first part sets the
// body's friction.
void collectColliders(GameObject& o, const Rigidbody& rb, const WorldState& s,
                      std::vector<Collider*>& out) {
  for (Collider* c : o.getComponents<Collider>())
    if (Access::state(*c).world == &s) out.push_back(c);
  for (Transform* child : o.transform().children()) {
    bool ownBody = false;
    for (Rigidbody* other : child->gameObject().getComponents<Rigidbody>())
      if (other != &rb && Access::state(*other).world == &s) ownBody = true;
    if (!ownBody) collectColliders(child->gameObject(), rb, s, out);
  }
}

constexpr btScalar kSleepThreshold = 0.05f;  // m/s and rad/s

}  // namespace

// Rules on what two objects are, not on layers or ignored pairs. Bullet asks this when a pair is
// to be formed and then keeps the pair, so settings that can change while two things touch are
// left to nearCallback.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const ObjectInfo a = infoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  const ObjectInfo b = infoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!a.owner && !b.owner) return false;  // scenery with scenery
  if (a.owner == b.owner) return false;    // a body with its own trigger
  // Two kinematic bodies, or a kinematic body and scenery, form no pair unless one side is a
  // trigger.
  if (!a.dynamic && !b.dynamic && !a.trigger && !b.trigger) return false;
  return true;
}

std::string describe(const Component& c, const std::string& message) {
  return std::string(c.typeName()) + " on '" + c.gameObject().path() + "': " + message;
}

WorldState::WorldState(PhysicsWorld& inOwner)
    : owner(inOwner),
      dispatcher(&config, *this),
      world(&dispatcher, &broadphase, &solver, &config) {
  // All bits set: every layer touches every other until ignoreLayerCollision clears a bit.
  layerMasks.fill(0xffffffffu);
  world.setGravity(gravity);
  world.setForceUpdateAllAabbs(false);  // resting bodies and scenery keep their bounds
  world.getPairCache()->setOverlapFilterCallback(&filter);
  dispatcher.setNearCallback(&nearCallback);
}

// Joints go first so that no constraint outlives a body it names, then bodies, whose colliders may
// turn into scenery on the way out, then the standalone colliders. The loops walk copies because
// the remove calls erase from the lists themselves.
WorldState::~WorldState() {
  for (Joint* j : std::vector<Joint*>(joints)) removeJoint(*j);
  for (Rigidbody* rb : std::vector<Rigidbody*>(bodies)) removeBody(*rb);
  for (Collider* c : std::vector<Collider*>(standalone)) removeCollider(*c);
}

Log& WorldState::log() const { return owner.engine().log(); }

// ---- colliders -------------------------------------------------------------

Rigidbody* WorldState::bodyFor(const Collider& c) const {
  // The nearest body wins, beginning with the collider's own object. A body that is not registered
  // here is passed over, so the collider may belong to one further up.
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>())
      if (Access::state(*rb).world == this) return rb;
  return nullptr;
}

// Maps a contact or ray hit back to a collider. For a body the child index picks the part, which
// works because rebuildBody adds the compound's children in the order of `parts`. An index out of
// range still resolves when there is a single part, and gives null otherwise.
Collider* WorldState::resolve(const btCollisionObject* object, int childIndex) const {
  if (object->getUserIndex() == kColliderObject)
    return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObject) return nullptr;
  const auto& parts = Access::state(*static_cast<Rigidbody*>(object->getUserPointer())).parts;
  if (childIndex >= 0 && childIndex < static_cast<int>(parts.size()))
    return parts[static_cast<size_t>(childIndex)];
  return parts.size() == 1 ? parts.front() : nullptr;
}

// A null result has two meanings for a body, and `empty` tells them apart: true for no parts,
// false for several.
Collider* WorldState::singleCollider(const btCollisionObject* object, bool& empty) const {
  empty = false;
  if (object->getUserIndex() == kColliderObject)
    return static_cast<Collider*>(object->getUserPointer());
  if (object->getUserIndex() != kBodyObject) return nullptr;
  const auto& parts = Access::state(*static_cast<Rigidbody*>(object->getUserPointer())).parts;
  empty = parts.empty();
  return parts.size() == 1 ? parts.front() : nullptr;
}

bool WorldState::mayTouch(const Collider& a, const Collider& b) const {
  const int la = a.gameObject().layer(), lb = b.gameObject().layer();
  if (!((layerMasks[static_cast<size_t>(la)] >> lb) & 1u)) return false;
  // The two counts spare the map lookup for colliders that ignore nothing.
  if (Access::state(a).ignores > 0 && Access::state(b).ignores > 0) {
    // The braces matter: this form of minmax returns copies, while the two-argument form returns
    // references that could dangle. Ordering by serial makes (a, b) and (b, a) find the same
    // entry.
    const auto key = std::minmax({a.serial(), b.serial()});
    if (ignoredPairs.count({key.first, key.second})) return false;
  }
  return true;
}

// Packs the layer, the ignoring bit and the single bit into one int, so nearCallback can judge a
// pair without reaching into the components. It is a cached copy: a change of layer, ignore count
// or parts must be followed by refreshRules.
static int rulesOf(const Collider& c) {
  return (c.gameObject().layer() & rules::kLayerMask) |
         (Access::state(c).ignores > 0 ? rules::kIgnoring : 0) | rules::kSingle;
}

void WorldState::refreshRules(Collider& c) {
  ColliderState& cs = Access::state(c);
  if (cs.world != this) return;
  if (cs.object) cs.object->setUserIndex2(rulesOf(c));
  // A part has no collision object of its own, so the word to update is the one on its body.
  if (cs.part && cs.body) refreshRules(*cs.body);
}

void WorldState::refreshRules(Rigidbody& rb) {
  BodyState& bs = Access::state(rb);
  if (!bs.body) return;
  const auto& parts = bs.parts;
  // No parts gives kEmpty, one part gives that part's own word, and two or more give 0, which
  // leaves the decision to the contact points.
  bs.body->setUserIndex2(parts.empty() ? rules::kEmpty : parts.size() == 1 ? rulesOf(*parts.front()) : 0);
}

// Makes placed or moved scenery active for the coming step. Bullet skips a pair when both objects
// are inactive, so without this a sleeping body would not be tested against scenery that has just
// arrived. The `woken` flag keeps a collider from being listed twice.
void WorldState::wakeScenery(Collider& c) {
  ColliderState& cs = Access::state(c);
  assert(cs.object && !cs.body);
  cs.object->forceActivationState(ACTIVE_TAG);
  if (cs.woken) return;
  cs.woken = true;
  wokenScenery.push_back(&c);
}

void WorldState::restScenery() {
  for (Collider* c : wokenScenery) {
    ColliderState& cs = Access::state(*c);
    // Back to sleep straight after the simulation, so that the scenery's bounds are again left
    // alone in later steps.
    cs.object->forceActivationState(ISLAND_SLEEPING);
    cs.woken = false;
  }
  wokenScenery.clear();
}

// Registers before building, so a collider whose shape fails stays registered without one and a
// later rebuildCollider can try again. A null shape with an empty error is no fault, as with a
// mesh not yet set.
void WorldState::addCollider(Collider& c) {
  ColliderState& cs = Access::state(c);
  if (cs.world) return;
  cs.world = this;
  ++colliders;
  std::string error;
  const Vector3 scale = absolute(c.transform().lossyScale());
  cs.shape = Access::makeShape(c, scale, error);
  if (!cs.shape) {
    if (!error.empty()) log().error(describe(c, error));
    return;
  }
  // Scale is part of the shape, so syncFromTransforms compares against this value and rebuilds the
  // collider when they differ.
  cs.builtScale = scale;
  placeCollider(c);
}

// Decides where a collider with a shape goes: a solid one under a registered body becomes a part
// of it, while a trigger or a collider with no body gets its own collision object. After a refusal
// it is neither, though still registered, and a later rehome tries again.
void WorldState::placeCollider(Collider& c) {
  ColliderState& cs = Access::state(c);
  if (!cs.shape) return;
  Rigidbody* rb = bodyFor(c);
  cs.body = rb;
  cs.part = false;
  if (rb && !c.isTrigger()) {
    if (!Access::allowedOnBody(c)) {
      log().error(describe(c, "a triangle mesh cannot be part of a rigid body (make it convex)"));
      cs.body = nullptr;
      return;
    }
    cs.part = true;
    Access::state(*rb).parts.push_back(&c);
    rebuildBody(*rb);
    return;
  }
  const btTransform pose = colliderPose(c);
  if (!finite(pose)) {
    log().error(describe(c, "its object's pose is not finite; left out of the physics"));
    cs.body = nullptr;
    return;
  }
  cs.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *cs.object;
  o.setCollisionShape(cs.shape.get());
  o.setUserPointer(&c);
  o.setUserIndex(kColliderObject);
  o.setUserIndex2(rulesOf(c));
  // A body's trigger is kinematic because it follows the transforms; scenery is static. The
  // no-response flag still lets contacts be found for events but keeps them from pushing.
  int flags = rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  // A trigger on a body stays active, so it is also tested against bodies that sleep.
  if (rb) o.forceActivationState(DISABLE_DEACTIVATION);
  o.setFriction(c.friction());
  o.setRestitution(c.bounciness());
  o.setWorldTransform(pose);
  world.addCollisionObject(&o,
                           rb ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter);
  cs.syncedVersion = c.transform().poseVersion();
  standalone.push_back(&c);
  // `watched` runs parallel to `standalone`, with the same index for the same collider. An insert
  // or erase in one must be matched in the other, as syncFromTransforms walks both by index.
  watched.push_back({&c.transform(), cs.syncedVersion});
  if (!rb) wakeScenery(c);
}

// Takes the collider out of its body or out of the world, keeping its shape.
static void detach(WorldState& s, Collider& c) {
  ColliderState& cs = Access::state(c);
  // The touching pairs go without an exit event. If the collider is placed again and still
  // touches, the next step reports an enter, not a stay.
  s.dropPairs(c);
  if (cs.part && cs.body) {
    auto& parts = Access::state(*cs.body).parts;
    std::erase(parts, &c);
    cs.part = false;
    Rigidbody* rb = cs.body;
    cs.body = nullptr;
    // rebuildBody reads the Bullet body, which exists only while the rigid body is registered.
    if (Access::state(*rb).world == &s) s.rebuildBody(*rb);
  } else if (cs.object) {
    if (cs.woken) {
      std::erase(s.wokenScenery, &c);
      cs.woken = false;
    }
    s.world.removeCollisionObject(cs.object.get());
    // The position is found before either erase, because both parallel lists need it.
    const auto at = std::find(s.standalone.begin(), s.standalone.end(), &c);
    s.watched.erase(s.watched.begin() + (at - s.standalone.begin()));
    s.standalone.erase(at);
    cs.object.reset();
  }
  cs.body = nullptr;
}

void WorldState::removeCollider(Collider& c) {
  ColliderState& cs = Access::state(c);
  if (cs.world != this) return;
  detach(*this, c);
  // The shape may go only after detach, which has taken out the collision object or compound child
  // that points to it.
  cs.shape.reset();
  cs.world = nullptr;
  --colliders;
  // A body asleep on top of this collider would otherwise stay hanging in the air.
  wakeAll();
}

void WorldState::rebuildCollider(Collider& c) {
  if (Access::state(c).world != this) return;
  removeCollider(c);
  addCollider(c);
}

// Moves a collider whose nearest body or trigger state no longer matches its place, keeping the
// shape. If everything matches it returns early, which preserves the touching pairs and saves a
// body rebuild. The last test lets a collider that was refused a place through for another try.
void WorldState::rehome(Collider& c) {
  ColliderState& cs = Access::state(c);
  if (cs.world != this || !cs.shape) return;
  Rigidbody* want = bodyFor(c);
  const bool wantPart = want && !c.isTrigger();
  if (want == cs.body && wantPart == cs.part && (cs.part || cs.object)) return;
  detach(*this, c);
  placeCollider(c);
}

// ---- bodies ----------------------------------------------------------------

void WorldState::addBody(Rigidbody& rb) {
  BodyState& bs = Access::state(rb);
  if (bs.world) return;
  bs.world = this;
  bs.compound = std::make_unique<btCompoundShape>();
  // An empty compound and a stand-by inertia of 1 are enough to create the body; rebuildBody below
  // sets the real shape, mass and inertia. There is no motion state, because poses are copied by
  // hand before and after the step.
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, bs.compound.get(),
                                                btVector3(1, 1, 1));
  // Bullet's damping stays at 0 since afterStep applies the drag itself; setting both would slow
  // the body twice.
  info.m_linearDamping = 0;
  info.m_angularDamping = 0;
  info.m_linearSleepingThreshold = kSleepThreshold;
  info.m_angularSleepingThreshold = kSleepThreshold;
  bs.body = std::make_unique<btRigidBody>(info);
  bs.body->setUserPointer(&rb);
  bs.body->setUserIndex(kBodyObject);
  bs.body->setUserIndex2(rules::kEmpty);
  bs.syncedVersion = 0;
  bodies.push_back(&rb);
  writeOrderDirty = true;

  std::vector<Collider*> taken;
  collectColliders(rb.gameObject(), rb, *this, taken);
  for (Collider* c : taken) {
    if (!Access::state(*c).shape) continue;
    // Takes the collider from the scenery or from a body further up, which is then rebuilt without
    // it.
    detach(*this, *c);
    ColliderState& cs = Access::state(*c);
    cs.body = &rb;
    if (!c->isTrigger() && Access::allowedOnBody(*c)) {
      cs.part = true;
      // Added directly, not through placeCollider, which would rebuild the body once per collider.
      // The single rebuildBody after the loop covers them all.
      bs.parts.push_back(c);
    } else {
      placeCollider(*c);
    }
  }
  rebuildBody(rb);
  btRigidBody& b = *bs.body;
  if (!rb.isKinematic()) {
    // Restores the velocity that removeBody put aside. The factors clear frozen axes: a velocity
    // of (2, 3, 4) with Y frozen becomes (2, 0, 4).
    b.setLinearVelocity(toBt(Access::heldVelocity(rb)) * b.getLinearFactor());
    b.setAngularVelocity(toBt(Access::heldAngularVelocity(rb)) * b.getAngularFactor());
  }
}

void WorldState::removeBody(Rigidbody& rb) {
  BodyState& bs = Access::state(rb);
  if (bs.world != this) return;
  bs.world = nullptr;  // from here on no collider finds this body
  // Joints are unbound while the Bullet body still exists, since their constraints point straight
  // at it.
  bodyGone(rb);
  if (bs.inWorld) world.removeRigidBody(bs.body.get());
  bs.inWorld = false;
  std::vector<Collider*> parts = std::move(bs.parts);
  bs.parts.clear();
  std::vector<Collider*> triggers;
  // Collected first, because detach erases from `standalone` and would upset this loop.
  for (Collider* c : standalone)
    if (Access::state(*c).body == &rb) triggers.push_back(c);
  for (Collider* c : parts) {
    dropPairs(*c);
    // Parts have no object in the world to remove, so clearing their links is enough.
    Access::state(*c).part = false;
    Access::state(*c).body = nullptr;
  }
  for (Collider* c : triggers) detach(*this, *c);
  // Colliders that stay switched on become scenery or join a body above.
  for (Collider* c : parts)
    if (c->isActiveAndEnabled()) placeCollider(*c);
  for (Collider* c : triggers)
    if (c->isActiveAndEnabled()) placeCollider(*c);
  // Must be read before the Bullet body is freed; addBody hands these values to the next one.
  Access::heldVelocity(rb) = fromBt(bs.body->getLinearVelocity());
  Access::heldAngularVelocity(rb) = fromBt(bs.body->getAngularVelocity());
  bs.body.reset();
  bs.compound.reset();
  std::erase(bodies, &rb);
  writeOrderDirty = true;
  wakeAll();
}

// Rebuilds the compound around its centre of mass, then renews pose, settings and joints to match.
// Bullet expects a body's origin at the centre of mass with its axes along the principal ones, so
// the parts are first laid out in the object's space and then shifted by the inverse of
// `principal`.
void WorldState::rebuildBody(Rigidbody& rb) {
  BodyState& bs = Access::state(rb);
  btRigidBody& b = *bs.body;
  const uint64_t version = rb.transform().poseVersion();
  // With no change to the transform since the last sync, the pose comes from Bullet itself;
  // otherwise the scene has moved the object and its transform wins.
  const btTransform objectPose = (bs.inWorld && version == bs.syncedVersion)
                                     ? b.getWorldTransform() * bs.principalInverse
                                     : poseOf(rb.transform());
  if (bs.inWorld) world.removeRigidBody(&b);
  bs.inWorld = false;

  const btTransform layoutInv = poseOf(rb.transform()).inverse();
  const int n = static_cast<int>(bs.parts.size());
  auto compound = std::make_unique<btCompoundShape>(true, n);
  btTransform principal = btTransform::getIdentity();
  btVector3 inertia(0.1f, 0.1f, 0.1f);  // per kilogram: a ball of 1 m diameter
  if (n > 0) {
    btCompoundShape layout(false, n);
    std::vector<btScalar> masses(static_cast<size_t>(n));
    float total = 0;
    for (Collider* c : bs.parts) total += Access::volume(*c);
    for (int i = 0; i < n; ++i) {
      Collider* c = bs.parts[static_cast<size_t>(i)];
      // Shares of one kilogram, split by volume: volumes 3 and 1 give 0.75 and 0.25. If no part
      // has a volume they share evenly. The resulting inertia is therefore per kilogram.
      masses[static_cast<size_t>(i)] = total > 0 ? Access::volume(*c) / total : 1.f / n;
      layout.addChildShape(layoutInv * colliderPose(*c), Access::state(*c).shape.get());
    }
    layout.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    // The body's pose has `principal` multiplied in below, so taking it out of the children here
    // leaves them at the same place in the world.
    for (int i = 0; i < n; ++i)
      compound->addChildShape(principal.inverse() * layout.getChildTransform(i),
                              layout.getChildShape(i));
    // Bullet reads a zero inertia as an axis that cannot turn, hence the small floor. The negated
    // test catches NaN too.
    for (int k = 0; k < 3; ++k)
      if (!(inertia[k] > 1e-6f)) inertia[k] = 1e-6f;  // flat shapes
  }
  bs.principal = principal;
  bs.principalInverse = principal.inverse();
  bs.inertia = inertia;
  // The body is pointed at the new compound before the next line frees the old one.
  b.setCollisionShape(compound.get());
  bs.compound = std::move(compound);
  // Records how the parts lie within the body now, so that syncFromTransforms does not rebuild
  // again for the same layout.
  for (Collider* c : bs.parts) Access::state(*c).syncedVersion = relativeVersion(*c, rb);
  refreshRules(rb);

  const btTransform bodyPose = objectPose * principal;
  if (finite(bodyPose)) {
    b.setWorldTransform(bodyPose);
    // Bullet works out a kinematic body's velocity from the gap between these two transforms.
    // Setting both keeps a rebuild from counting as motion.
    b.setInterpolationWorldTransform(bodyPose);
  } else {
    log().error(describe(rb, "its object's pose is not finite; the body stays where it was"));
  }
  bs.syncedVersion = version;
  applyBodySettings(rb);
  // The centre of mass may have moved, which leaves the joints' Bullet frames out of date.
  bodyChanged(rb);
}

void WorldState::applyBodySettings(Rigidbody& rb) {
  BodyState& bs = Access::state(rb);
  btRigidBody& b = *bs.body;
  // The filter group is fixed when a body is added, so a switch between kinematic and dynamic
  // needs it taken out and added again.
  if (bs.inWorld) world.removeRigidBody(&b);
  if (rb.isKinematic()) {
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Mass 0 means infinite mass to Bullet, so contacts and joints cannot push a kinematic body.
    b.setMassProps(0, btVector3(0, 0, 0));
    b.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // The stored inertia is per kilogram: 0.1 on an axis with a mass of 50 gives 5.
    b.setMassProps(rb.mass(), bs.inertia * rb.mass());
    b.forceActivationState(ACTIVE_TAG);
    b.setDeactivationTime(0);
  }
  b.updateInertiaTensor();
  const RigidbodyConstraints k = rb.constraints();
  // A factor of 0 blocks an axis and 1 leaves it free, so freezing positions X and Z gives (0, 1,
  // 0).
  auto freeAxis = [&](RigidbodyConstraints f) { return hasConstraints(k, f) ? 0.f : 1.f; };
  b.setLinearFactor(btVector3(freeAxis(RigidbodyConstraints::kFreezePositionX),
                              freeAxis(RigidbodyConstraints::kFreezePositionY),
                              freeAxis(RigidbodyConstraints::kFreezePositionZ)));
  b.setAngularFactor(rb.freezeRotation()
                         ? btVector3(0, 0, 0)
                         : btVector3(freeAxis(RigidbodyConstraints::kFreezeRotationX),
                                     freeAxis(RigidbodyConstraints::kFreezeRotationY),
                                     freeAxis(RigidbodyConstraints::kFreezeRotationZ)));
  // Bullet keeps one friction and one restitution for the whole body here, so the first part's
  // values apply to all of them. A body without parts keeps what it had.
  if (!bs.parts.empty()) {
    b.setFriction(bs.parts.front()->friction());
    b.setRestitution(bs.parts.front()->bounciness());
  }
  // Set before the body is added, because addRigidBody would otherwise give it the world's
  // gravity.
  b.setFlags(rb.useGravity() ? (b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                             : (b.getFlags() | BT_DISABLE_WORLD_GRAVITY));
  const bool dynamic = !rb.isKinematic();
  world.addRigidBody(&b, dynamic ? btBroadphaseProxy::DefaultFilter
                                 : btBroadphaseProxy::KinematicFilter,
                     btBroadphaseProxy::AllFilter);
  // Bullet turns this acceleration into a force using the body's mass, so it has to come after
  // setMassProps.
  b.setGravity(rb.useGravity() && dynamic ? gravity : btVector3(0, 0, 0));
  bs.inWorld = true;  // the write-back order holds every body already, in or out of the world
}

void WorldState::teleport(Rigidbody& rb, const btTransform& objectPose, bool resetInterpolation) {
  BodyState& bs = Access::state(rb);
  const btTransform pose = objectPose * bs.principal;
  if (!finite(pose)) {
    log().error(describe(rb, "refused a non-finite pose"));
    return;
  }
  btRigidBody& b = *bs.body;
  if (rb.isKinematic() && !resetInterpolation) {
    b.setWorldTransform(pose);  // the step turns the move into a velocity that pushes
  } else {
    b.setCenterOfMassTransform(pose);
    // For a kinematic body the call above leaves the old pose here, which the step would read as
    // motion; overwriting it makes the jump carry no velocity. A dynamic body keeps the velocity
    // it had.
    b.setInterpolationWorldTransform(pose);
    b.activate(true);
  }
  // The step refreshes bounds only for active objects, so a moved body's bounds are updated here.
  if (bs.inWorld) world.updateSingleAabb(&b);
}

// ---- joints ----------------------------------------------------------------

static Rigidbody* ownBody(const WorldState& s, const Joint& j) {
  for (Rigidbody* rb : j.gameObject().getComponents<Rigidbody>())
    if (Access::state(*rb).world == &s) return rb;
  return nullptr;
}

// Captures the frames at once but leaves the constraint to the next syncFromTransforms, so a joint
// may be switched on before its bodies are registered.
void WorldState::addJoint(Joint& j) {
  JointState& js = Access::state(j);
  if (js.world) return;
  js.world = this;
  joints.push_back(&j);
  captureJoint(j);
  js.dirty = true;
}

void WorldState::removeJoint(Joint& j) {
  JointState& js = Access::state(j);
  if (js.world != this) return;
  unbindJoint(j);
  std::erase(joints, &j);
  js.world = nullptr;
}

// Records where the joint sits in the object space of both bodies, from their present poses. The
// basis has the axis, a second axis and their cross product as its columns, so all three must be
// unit length and perpendicular.
void WorldState::captureJoint(Joint& j) {
  JointState& js = Access::state(j);
  const Transform& t = j.transform();
  Vector3 axis = j.axis().normalized();
  if (axis.sqrMagnitude() < 0.5f) axis = Vector3::right();
  Vector3 second = Access::secondaryAxis(j);
  // Takes off the part that lies along the axis: with axis (1, 0, 0), a second axis of (1, 1, 0)
  // becomes (0, 1, 0).
  second = second - axis * dot(second, axis);
  // Almost nothing is left when the two were parallel, such as an up axis with the default second
  // axis. Any perpendicular direction will then do.
  if (second.sqrMagnitude() < 1e-8f) {
    btVector3 p, q;
    btPlaneSpace1(toBt(axis), p, q);
    second = fromBt(p);
  }
  second = second.normalized();
  const Vector3 third = cross(axis, second);
  const btMatrix3x3 basis(axis.x, second.x, third.x, axis.y, second.y, third.y, axis.z, second.z,
                          third.z);
  // A Bullet frame has no scale, so the object's scale is multiplied into the anchor: x = 2 under
  // a scale of 3 becomes 6.
  js.frameA = btTransform(basis, toBt(scale(j.anchor(), t.lossyScale())));
  const btTransform worldFrame = poseOf(t) * js.frameA;
  Rigidbody* b = j.connectedBody();
  // Both frames describe the same place in the world, so the joint starts out satisfied. With no
  // connected body, frame B is the world frame itself.
  js.frameB = b ? poseOf(b->transform()).inverse() * worldFrame : worldFrame;
  js.captured = true;
}

void WorldState::bindJoint(Joint& j) {
  JointState& js = Access::state(j);
  // Cleared first; the cases worth another try at the next step set it again. The other early
  // returns leave the joint unbound until something marks it dirty.
  js.dirty = false;
  Rigidbody* a = ownBody(*this, j);
  if (!a) {
    // Logged once, although the joint is tried again at every step.
    if (!js.reported) log().error(describe(j, "needs a Rigidbody on its object"));
    js.reported = true;
    js.dirty = true;  // binds once the body arrives
    return;
  }
  Rigidbody* b = j.connectedBody();
  // Without this test a joint whose partner was destroyed would be tied to the world instead.
  if (Access::hasConnected(j) && !b) return;  // the connected body is gone
  if (b == a) {
    log().error(describe(j, "cannot connect a body to itself"));
    return;
  }
  if (b && Access::state(*b).world != this) {
    js.dirty = true;  // waits for the connected body
    return;
  }
  if (!js.captured) captureJoint(j);
  BodyState& sa = Access::state(*a);
  // Captured frames are in object space, while Bullet wants them relative to the centre of mass.
  // With that centre at x = 1 and the joint at x = 3, the frame goes to x = 2.
  const btTransform fa = sa.principal.inverse() * js.frameA;
  const btTransform fb = b ? Access::state(*b).principal.inverse() * js.frameB : js.frameB;
  btRigidBody& rbB = b ? *Access::state(*b).body : btTypedConstraint::getFixedBody();
  js.constraint = Access::makeConstraint(j, *sa.body, rbB, fa, fb);
  world.addConstraint(js.constraint.get(), !j.enableCollision());
  js.boundA = a;
  js.boundB = b;
  // A sleeping body would not react to its new constraint.
  sa.body->activate(true);
  if (b) Access::state(*b).body->activate(true);
}

void WorldState::unbindJoint(Joint& j) {
  JointState& js = Access::state(j);
  if (!js.constraint) return;
  // The constraint leaves the world before it is freed, and the bodies are woken because one at
  // rest may have been held up by it.
  world.removeConstraint(js.constraint.get());
  for (Rigidbody* rb : {js.boundA, js.boundB})
    if (rb && Access::state(*rb).body) Access::state(*rb).body->activate(true);
  js.constraint.reset();
  js.boundA = js.boundB = nullptr;
}

// Only marks the joints: their old constraints stay in place until the next sync. bodyGone has to
// unbind at once, as the Bullet body is about to be freed.
void WorldState::bodyChanged(Rigidbody& rb) {
  for (Joint* j : joints) {
    JointState& js = Access::state(*j);
    if (js.boundA == &rb || js.boundB == &rb) js.dirty = true;
  }
}

void WorldState::bodyGone(Rigidbody& rb) {
  for (Joint* j : joints) {
    JointState& js = Access::state(*j);
    if (js.boundA == &rb || js.boundB == &rb) {
      unbindJoint(*j);
      js.dirty = true;
    }
  }
}

// ---- the step --------------------------------------------------------------

void WorldState::syncFromTransforms() {
  // Bodies come first, then standalone colliders, and joints last, so that they bind to bodies
  // already rebuilt and moved.
  for (size_t i = 0; i < bodies.size(); ++i) {
    Rigidbody& rb = *bodies[i];
    BodyState& bs = Access::state(rb);
    if (!bs.inWorld) continue;
    for (Collider* c : bs.parts) {
      if (&c->gameObject() != &rb.gameObject() &&
          relativeVersion(*c, rb) != Access::state(*c).syncedVersion) {
        // One rebuild takes in all the parts, so the search stops. It also records the body's pose
        // version, which keeps the teleport below from running for the same change.
        rebuildBody(rb);
        break;
      }
    }
    const uint64_t v = rb.transform().poseVersion();
    if (v != bs.syncedVersion) {
      teleport(rb, poseOf(rb.transform()), false);
      bs.syncedVersion = v;
    }
    btRigidBody& b = *bs.body;
    if (!rb.isKinematic()) {
      // Clears speed along frozen axes before the step can act on it.
      b.setLinearVelocity(b.getLinearVelocity() * b.getLinearFactor());
      b.setAngularVelocity(b.getAngularVelocity() * b.getAngularFactor());
    }
    // Kept for contact events, which report the relative velocity as it was before the collision
    // changed it.
    bs.preStepVelocity = b.getLinearVelocity();
  }
  // Rebuilt only after the loop, because rebuildCollider erases from and appends to the two lists
  // being walked by index.
  std::vector<Collider*> rescaled;
  // Scenery comes in runs of colliders under one parent: its pose version is
  // read once per run (nothing in this loop moves a transform).
  const Transform* lastParent = nullptr;
  uint64_t lastParentVersion = 0;
  for (size_t i = 0; i < standalone.size(); ++i) {
    Watched& w = watched[i];
    const Transform& t = *w.transform;
    if (t.parent() != lastParent || !lastParent) {
      lastParent = t.parent();
      lastParentVersion = lastParent ? lastParent->poseVersion() : 0;
    }
    // Gives the same number as the poseVersion stored by placeCollider: an own version of 4 under
    // a parent at 9 gives 9.
    const uint64_t v = std::max(t.version(), lastParentVersion);
    if (v == w.synced) continue;
    // Stored before the checks, so a refused pose is logged once and not at every step until the
    // object moves again.
    w.synced = v;
    Collider* c = standalone[i];
    ColliderState& cs = Access::state(*c);
    cs.syncedVersion = v;
    if (!approxEqual(absolute(c->transform().lossyScale()), cs.builtScale, 1e-5f)) {
      rescaled.push_back(c);
      continue;
    }
    const btTransform pose = colliderPose(*c);
    if (!finite(pose)) {
      log().error(describe(*c, "refused a non-finite pose"));
      continue;
    }
    // Scenery set to the pose it has (code restating a pose every frame)
    // stays at rest: its bounds and its place in the broadphase then do not
    // depend on how many frames ran between two steps.
    if (!cs.body && samePose(pose, cs.object->getWorldTransform())) continue;
    cs.object->setWorldTransform(pose);
    world.updateSingleAabb(cs.object.get());
    if (!cs.body) wakeScenery(*c);
  }
  for (Collider* c : rescaled) rebuildCollider(*c);
  for (Joint* j : joints) {
    if (!Access::state(*j).dirty) continue;
    unbindJoint(*j);
    bindJoint(*j);
  }
}

// Takes every object out of the world and puts it back in list order, so that the broadphase
// starts from the present objects and not from the history of earlier insertions. It runs between
// the sync and the simulation.
void WorldState::restartBroadphase() {
  freshBroadphasePending = false;
  struct Entry {
    btCollisionObject* object;
    int group, mask;
    bool body;
  };
  std::vector<Entry> order;
  order.reserve(standalone.size() + bodies.size());
  const auto keep = [&](btCollisionObject* o, bool body) {
    // Group and mask are read now because removing the object destroys its proxy.
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    order.push_back({o, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask, body});
  };
  for (Collider* c : standalone) keep(Access::state(*c).object.get(), false);
  for (Rigidbody* rb : bodies)
    if (Access::state(*rb).inWorld) keep(Access::state(*rb).body.get(), true);
  assert(static_cast<int>(order.size()) == world.getNumCollisionObjects());
  // Last first: each removal then takes the end of Bullet's object list.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (it->body)
      world.removeRigidBody(static_cast<btRigidBody*>(it->object));
    else
      world.removeCollisionObject(it->object);
  }
  broadphase.resetPool(&dispatcher);
  for (const Entry& e : order) {
    if (e.body) {
      world.addRigidBody(static_cast<btRigidBody*>(e.object), e.group, e.mask);
    } else {
      world.addCollisionObject(e.object, e.group, e.mask);
      // Scenery at rest gets no bounds update during the step, and adding it leaves out the
      // contact margin that this call includes.
      world.updateSingleAabb(e.object);
    }
  }
}

void WorldState::afterStep(float dt) {
  // The order and its index tables are reused until a body comes or goes or the hierarchy changes.
  if (writeOrderDirty) {
    writeOrder = bodies;
    // A stable sort keeps registration order among bodies of equal depth, so the write order does
    // not depend on the sorting routine.
    std::stable_sort(writeOrder.begin(), writeOrder.end(), [](Rigidbody* x, Rigidbody* y) {
      return depthOf(x->transform()) < depthOf(y->transform());
    });
    const size_t n = writeOrder.size();
    writeParent.assign(n, -1);
    writeHasChild.assign(n, 0);
    std::unordered_map<const Transform*, int> entryOf;
    for (size_t i = 0; i < n; ++i) entryOf.emplace(&writeOrder[i]->transform(), static_cast<int>(i));
    for (size_t i = 0; i < n; ++i) {
      // Looks at the direct parent only. A body with a plain object between it and the body above
      // keeps -1 and reads its parent's rotation from the transform.
      const auto it = entryOf.find(writeOrder[i]->transform().parent());
      if (it == entryOf.end()) continue;
      writeParent[i] = it->second;
      writeHasChild[static_cast<size_t>(it->second)] = 1;
    }
    writtenRotation.resize(n);
    // Entries belong to positions in the write order, so they mean nothing once that order is
    // rebuilt.
    seenParent.assign(n, SeenParent{});
    writeOrderDirty = false;
  }
  // One pass over the moving bodies: drag and the spin limit (each body's
  // own), then the pose written back. Parents first, so no later write moves
  // a body already written: a written body's own version is the newest in its
  // chain, and stays its pose version. A body under a body written just
  // before takes its parent's world rotation from that write instead of
  // walking the chain again.
  written.assign(writeOrder.size(), 0);
  // Bodies under one other object (a stage's props) read its rotation once
  // while its pose version stands: once per run of siblings, and kept per
  // entry from step to step.
  const Transform* lastParent = nullptr;
  uint64_t lastParentVersion = 0;
  Quaternion lastParentRotation = Quaternion::identity();
  bool restingBodies = false;
  for (size_t i = 0; i < writeOrder.size(); ++i) {
    Rigidbody* rb = writeOrder[i];
    BodyState& bs = Access::state(*rb);
    if (!bs.inWorld || rb->isKinematic()) continue;
    btRigidBody& b = *bs.body;
    if (!b.isActive()) {
      restingBodies = true;
      continue;
    }
    // Drag 2 with a dt of 0.02 keeps 0.96 of the speed. The clamp at 0 stops a body when drag
    // times dt passes 1, where it would otherwise reverse.
    btVector3 v = b.getLinearVelocity() * std::max(0.f, 1.f - rb->drag() * dt);
    btVector3 w = b.getAngularVelocity() * std::max(0.f, 1.f - rb->angularDrag() * dt);
    const btScalar speed = w.length();
    // Scaling the whole vector keeps the axis of spin: a speed of 14 under a limit of 7 is halved.
    if (speed > rb->maxAngularVelocity()) w *= rb->maxAngularVelocity() / speed;
    b.setLinearVelocity(v * b.getLinearFactor());
    b.setAngularVelocity(w * b.getAngularFactor());
    // Undoes the shift to the centre of mass, giving the pose of the object itself.
    const btTransform pose = b.getWorldTransform() * bs.principalInverse;
    Transform& t = rb->transform();
    const int up = writeParent[i];
    Quaternion parentRotation = Quaternion::identity();
    // `written` is set only for bodies moved in this pass, so a resting or kinematic parent is
    // read from its transform instead.
    if (up >= 0 && written[static_cast<size_t>(up)] &&
        t.parent() == &writeOrder[static_cast<size_t>(up)]->transform())
      parentRotation = writtenRotation[static_cast<size_t>(up)];
    else if (const Transform* parent = t.parent()) {
      const uint64_t version = parent->poseVersion();
      if (parent != lastParent || version != lastParentVersion) {
        SeenParent& seen = seenParent[i];
        if (!seen.parent || seen.parent != parent || seen.version != version) {
          seen.parent = parent;
          seen.version = version;
          seen.rotation = parent->rotation();
        }
        lastParent = parent;
        lastParentVersion = version;
        lastParentRotation = seen.rotation;
      }
      parentRotation = lastParentRotation;
    }
    if (writeHasChild[i]) {
      writtenRotation[i] = t.setPositionAndRotation(fromBt(pose.getOrigin()),
                                                    fromBt(pose.getRotation()), parentRotation);
      written[i] = 1;
    } else {
      t.setPositionAndRotationUnder(fromBt(pose.getOrigin()), fromBt(pose.getRotation()),
                                    parentRotation);
    }
    // Marks the write as known, so the next syncFromTransforms does not take it for a move made by
    // the scene.
    bs.syncedVersion = t.version();
  }
  // A resting body under a written one has moved with it; that is no teleport.
  if (restingBodies)
    for (Rigidbody* rb : writeOrder) {
      BodyState& bs = Access::state(*rb);
      if (bs.inWorld && !rb->isKinematic() && !bs.body->isActive())
        bs.syncedVersion = rb->transform().poseVersion();
    }
}

void WorldState::dropPairs(const Collider& c) {
  const uint64_t id = c.serial();
  // Both halves of the key are tested, since a collider's side depends on how its serial compares
  // with the other's.
  std::erase_if(touching, [id](const TouchingPair& p) { return p.key.a == id || p.key.b == id; });
}

void WorldState::wakeAll() {
  for (Rigidbody* rb : bodies) {
    BodyState& bs = Access::state(*rb);
    // Kinematic bodies are left out because applyBodySettings has switched off their deactivation.
    if (bs.inWorld && !rb->isKinematic()) bs.body->activate(true);
  }
}

}  // namespace physics_detail

// ---- PhysicsWorld ------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), s_(std::make_unique<WorldState>(*this)) {
  // Registered last, because the observer calls reach into the state built above.
  engine_.world().addObserver(*this);
}

PhysicsWorld::~PhysicsWorld() {
  // Notifications stop before the state they use is destroyed.
  engine_.world().removeObserver(*this);
  s_.reset();
}

// The order is fixed: transforms in, Bullet, scenery back to rest, poses out, then events, so that
// handlers see the finished poses. The second branch runs the same sequence with clock readings
// added, so a change to one must be made in the other.
void PhysicsWorld::stepPhysics(float dt) {
  if (!keepTimes_) {
    s_->syncFromTransforms();
    if (s_->freshBroadphasePending) s_->restartBroadphase();
    // Passing dt as both the elapsed time and the fixed step makes Bullet take a single substep of
    // that length.
    s_->world.stepSimulation(dt, 1, dt);
    s_->restScenery();
    s_->afterStep(dt);
    s_->collectAndDispatch();
    return;
  }
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  s_->syncFromTransforms();
  if (s_->freshBroadphasePending) s_->restartBroadphase();
  const auto bulletStart = Clock::now();
  s_->world.stepSimulation(dt, 1, dt);
  const auto bulletEnd = Clock::now();
  s_->restScenery();
  s_->afterStep(dt);
  s_->collectAndDispatch();
  const auto end = Clock::now();
  times_.tickSeconds += std::chrono::duration<double>(end - start).count();
  times_.bulletSeconds += std::chrono::duration<double>(bulletEnd - bulletStart).count();
  ++times_.steps;
}

Vector3 PhysicsWorld::gravity() const { return fromBt(s_->gravity); }

void PhysicsWorld::setGravity(Vector3 g) {
  if (!physics_detail::finite(g)) {
    engine_.log().error("PhysicsWorld: refused a non-finite gravity");
    return;
  }
  s_->gravity = toBt(g);
  s_->world.setGravity(s_->gravity);
  // Done body by body as well, since Bullet's own setGravity passes over sleeping bodies.
  for (Rigidbody* rb : s_->bodies) {
    BodyState& bs = Access::state(*rb);
    if (!bs.inWorld || rb->isKinematic()) continue;
    bs.body->setGravity(rb->useGravity() ? s_->gravity : btVector3(0, 0, 0));
    bs.body->activate(true);
  }
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= layer::kCount || b < 0 || b >= layer::kCount) {
    engine_.log().error("PhysicsWorld: layer numbers must be 0 to 31, got " + std::to_string(a) +
                        " and " + std::to_string(b));
    return;
  }
  auto set = [&](int x, int y) {
    uint32_t& m = s_->layerMasks[static_cast<size_t>(x)];
    // Written in both directions: ignoring layers 3 and 5 clears bit 5 of entry 3 and bit 3 of
    // entry 5, so nearCallback may look from either side.
    m = ignore ? (m & ~(1u << y)) : (m | (1u << y));
  };
  set(a, b);
  set(b, a);
  // Pairs of inactive objects are not examined, so resting bodies are woken to meet the new table.
  s_->wakeAll();
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a >= layer::kCount || b < 0 || b >= layer::kCount) return false;
  return !((s_->layerMasks[static_cast<size_t>(a)] >> b) & 1u);
}

// Counts requests instead of switching: after two ignores for a pair, it takes two releases before
// the colliders touch again. A release with no matching ignore changes no count.
void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  const auto key = std::minmax({a.serial(), b.serial()});
  auto it = s_->ignoredPairs.find({key.first, key.second});
  if (ignore) {
    ++s_->ignoredPairs[{key.first, key.second}];
    ++Access::state(a).ignores;
    ++Access::state(b).ignores;
  } else if (it != s_->ignoredPairs.end()) {
    --Access::state(a).ignores;
    --Access::state(b).ignores;
    if (--it->second <= 0) s_->ignoredPairs.erase(it);
  }
  // The ignoring bit in the cached rule word depends on the counts just changed.
  s_->refreshRules(a);
  s_->refreshRules(b);
  s_->wakeAll();
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
  const auto key = std::minmax({a.serial(), b.serial()});
  return s_->ignoredPairs.count({key.first, key.second}) > 0;
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return s_->world; }

void PhysicsWorld::sceneCleared() {
  if (s_->colliders || !s_->bodies.empty() || !s_->joints.empty()) {
    // Objects kept across loads hold physics: they would point into the old
    // world. Keep it, so the next scene may ride differently from a fresh start.
    engine_.log().error("PhysicsWorld: objects kept across scene loads have physics; the world "
                        "is not made anew");
    return;
  }
  // With nothing left inside, a new state takes over, so Bullet's caches, the layer masks and the
  // ignored pairs do not carry into the next scene.
  s_ = std::make_unique<WorldState>(*this);
}

void PhysicsWorld::layerChanged(GameObject& object) {
  // Only a collider's own layer decides what it touches: an object without
  // one (a banner's canvas, say) changes nothing in the physics, and waking
  // every resting body for it would make the ride depend on when it happened.
  bool inPhysics = false;
  for (Collider* c : object.getComponents<Collider>())
    if (Access::state(*c).world == s_.get()) {
      // The layer is held in the cached rule word, which would keep the old one without this.
      s_->refreshRules(*c);
      inPhysics = true;
    }
  if (inPhysics) s_->wakeAll();
}

void PhysicsWorld::hierarchyChanged(GameObject& object) {
  // Depths and parents may have changed even for an inactive object, so this comes before the
  // early return.
  s_->writeOrderDirty = true;
  if (object.isDestroyed() || !object.activeInHierarchy()) return;
  std::vector<Collider*> colliders = object.getComponentsInChildren<Collider>();
  std::vector<Ref<Collider>> refs(colliders.begin(), colliders.end());
  // The whole subtree is asked, since a collider far below may now have a different nearest body.
  // Those that still fit their place return early from rehome.
  for (auto& r : refs)
    if (Collider* c = r.get()) s_->rehome(*c);
}

}  // namespace rr
