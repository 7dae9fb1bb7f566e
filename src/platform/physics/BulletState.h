#pragma once
// Inside the physics binding only: the Bullet objects behind each component,
// conversions, and the world's bookkeeping. Game code never includes this.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace rr::physics_detail {

inline btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline bool finite(float f) { return std::isfinite(f); }
inline bool finite(Vector3 v) { return finite(v.x) && finite(v.y) && finite(v.z); }
inline bool finite(Quaternion q) { return finite(q.x) && finite(q.y) && finite(q.z) && finite(q.w); }
inline Vector3 absolute(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// World pose of an object, without scale.
inline btTransform poseOf(const Transform& t) {
  return btTransform(toBt(t.rotation().normalized()), toBt(t.position()));
}

// What a Bullet collision object stands for (its user index; the user pointer
// is the Rigidbody or the Collider).
enum ObjectKind : int { kUnknownObject = 0, kBodyObject = 1, kColliderObject = 2 };

// What the near callback needs of a collision object, mirrored in its second
// user index so a pair is judged without leaving Bullet's own objects: the
// layer of the one collider it stands for, whether per-pair ignores name that
// collider, or that it stands for no collider (a body without parts) or for
// several (a body of many parts: judged point by point). Kept by
// WorldState::refreshRules whenever a collider's layer, ignores or body parts
// change.
namespace rules {
inline constexpr int kLayerMask = 0x1f;
inline constexpr int kIgnoring = 1 << 5;
inline constexpr int kSingle = 1 << 6;
inline constexpr int kEmpty = 1 << 7;
}  // namespace rules

struct WorldState;

struct ColliderState {
  WorldState* world = nullptr;                 // registered with; null: outside the physics
  std::unique_ptr<btCollisionShape> shape;     // null while the size is degenerate
  std::unique_ptr<btCollisionObject> object;   // standalone: scenery, or a body's trigger
  Rigidbody* body = nullptr;                   // owning body (as a part or a trigger)
  bool part = false;                           // a child of the body's compound shape
  Vector3 builtScale;
  uint64_t syncedVersion = 0;  // standalone: pose version; part: version relative to the body
  int ignores = 0;             // per-pair ignores naming this collider
  bool woken = false;          // scenery awake for the coming step (in WorldState::wokenScenery)
  // Whether a behaviour would hear this collider's events, valid while the
  // component lists it was read from are unchanged (same size, same last one);
  // no list is read again while the world's component epoch and the collider's
  // body stand.
  struct {
    uint64_t epoch = 0;
    const Rigidbody* body = nullptr;
    const GameObject* bodyObject = nullptr;
    size_t ownCount = 0, bodyCount = 0;
    Ref<Component> ownLast, bodyLast;
    bool valid = false;
    bool result = false;
    std::vector<Behaviour*> ownBehaviours, bodyBehaviours;  // in component order
  } listener;
};

struct BodyState {
  WorldState* world = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btTransform principal = btTransform::getIdentity();  // centre-of-mass frame in the object's frame
  btTransform principalInverse = btTransform::getIdentity();
  btVector3 inertia{1, 1, 1};                          // principal moments at the current mass
  std::vector<Collider*> parts;                        // in compound child order
  uint64_t syncedVersion = 0;
  btVector3 preStepVelocity{0, 0, 0};
  bool inWorld = false;
};

struct JointState {
  WorldState* world = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  Rigidbody* boundA = nullptr;
  Rigidbody* boundB = nullptr;
  btTransform frameA = btTransform::getIdentity();  // in the own object's frame
  btTransform frameB = btTransform::getIdentity();  // in the connected object's frame, or the world
  bool captured = false;
  bool dirty = true;     // (re)build before the next step
  bool reported = false; // the missing-body error was logged
};

struct PairKey {
  uint64_t a = 0, b = 0;  // collider serials, a < b
  bool trigger = false;
  auto operator<=>(const PairKey&) const = default;
};

// A touching pair. Raw pointers are safe: a collider leaving the physics
// drops its pairs at once.
struct TouchingPair {
  PairKey key;
  Collider* a = nullptr;
  Collider* b = nullptr;
  uint32_t firstContact = 0, contactCount = 0;  // in WorldState::contacts, this step only
  bool listening = false;  // this step: a behaviour hears one of the two colliders
};

// Consecutive points of one manifold between the same two colliders, as the
// collection pass finds them. Their contact points (as seen by a: the normal
// points towards a) are kept only when somebody listens to the pair.
struct FoundRun {
  PairKey key;
  Collider* a;
  Collider* b;
  uint32_t firstPoint, pointCount;  // in WorldState::foundPoints
  bool listening;
};

enum class Phase { kEnter, kStay, kExit };

struct PairEvent {
  Phase phase;
  bool trigger;
  Ref<Collider> a, b;
  uint32_t firstContact, contactCount;
};

class Dispatcher final : public btCollisionDispatcher {
 public:
  Dispatcher(btCollisionConfiguration* config, WorldState& inState)
      : btCollisionDispatcher(config), state(inState) {}
  WorldState& state;
};

class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct WorldState {
  explicit WorldState(PhysicsWorld& owner);
  ~WorldState();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  PairFilter filter;

  btVector3 gravity{0, -9.81f, 0};
  std::array<uint32_t, layer::kCount> layerMasks;  // bit j of [i]: layers i and j collide
  std::map<std::pair<uint64_t, uint64_t>, int> ignoredPairs;
  std::vector<Rigidbody*> bodies;     // registration order
  std::vector<Collider*> standalone;  // registration order
  // Beside each of `standalone`, what the sync reads every step: its object's
  // transform and the pose version it was last placed at (also in its state).
  struct Watched {
    const Transform* transform;
    uint64_t synced;
  };
  std::vector<Watched> watched;
  size_t colliders = 0;               // registered, with a shape or not
  std::vector<Joint*> joints;         // registration order
  std::vector<Rigidbody*> writeOrder; // dynamic and kinematic bodies, parents first
  // Per write-order entry: the entry whose object is its parent (-1: none), and
  // whether some entry's parent is its object.
  std::vector<int> writeParent;
  std::vector<char> writeHasChild;
  // Scratch of the write-back: the world rotation each entry was written with.
  std::vector<Quaternion> writtenRotation;
  std::vector<char> written;
  // Per write-order entry: the world rotation of its parent (not a body
  // written this step) as last read, with that parent's pose version then.
  struct SeenParent {
    const Transform* parent = nullptr;
    uint64_t version = 0;
    Quaternion rotation;
  };
  std::vector<SeenParent> seenParent;
  bool writeOrderDirty = true;
  // Scenery (colliders without a body) rests: Bullet leaves its bounds alone
  // and its broadphase keeps it in the tree of things that stand still. A
  // collider just placed or moved is awake for the coming step, so pairs with
  // resting bodies are looked at again, then rests once more.
  std::vector<Collider*> wokenScenery;
  // The broadphase starts afresh before the scene's first step.
  bool freshBroadphasePending = true;
  std::vector<TouchingPair> touching;  // after the last step, sorted by key
  // Scratch of the event pass, kept to reuse their memory.
  std::vector<FoundRun> found;
  std::vector<ContactPoint> foundPoints;
  // The runs' keys beside their indices into found, sorted by key, then index.
  struct RunOrder {
    uint64_t a, b;
    uint32_t trigger, index;
    bool operator<(const RunOrder& o) const {
      if (a != o.a) return a < o.a;
      if (b != o.b) return b < o.b;
      if (trigger != o.trigger) return trigger < o.trigger;
      return index < o.index;
    }
  };
  std::vector<RunOrder> foundOrder;
  std::vector<TouchingPair> nowTouching;
  std::vector<ContactPoint> contacts;
  std::vector<PairEvent> events;
  // Scratch of event delivery, one per nesting level (a handler may take a
  // step of its own), kept to reuse their memory.
  struct Delivery {
    Collision collision;
    std::vector<Ref<Behaviour>> behaviours;
  };
  std::vector<std::unique_ptr<Delivery>> deliveries;
  size_t deliveryDepth = 0;

  // Colliders.
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void rebuildCollider(Collider& c);
  void placeCollider(Collider& c);
  void rehome(Collider& c);
  Rigidbody* bodyFor(const Collider& c) const;
  Collider* resolve(const btCollisionObject* object, int childIndex) const;
  Collider* singleCollider(const btCollisionObject* object, bool& empty) const;
  bool mayTouch(const Collider& a, const Collider& b) const;
  void refreshRules(Collider& c);   // after its layer or ignores changed
  void refreshRules(Rigidbody& rb); // after its parts changed
  void wakeScenery(Collider& c);
  void restScenery();

  // Bodies.
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  void rebuildBody(Rigidbody& rb);
  void applyBodySettings(Rigidbody& rb);
  void teleport(Rigidbody& rb, const btTransform& objectPose, bool resetInterpolation);

  // Joints.
  void addJoint(Joint& j);
  void removeJoint(Joint& j);
  void captureJoint(Joint& j);
  void bindJoint(Joint& j);
  void unbindJoint(Joint& j);
  void bodyChanged(Rigidbody& rb);  // joints on it rebuild
  void bodyGone(Rigidbody& rb);     // joints on it let go

  // The step.
  void syncFromTransforms();
  // Takes every collision object out and puts it back into an emptied
  // broadphase and pair cache: colliders outside bodies (scenery, body
  // triggers) in registration order, then the bodies in registration order;
  // each collider's bound is widened by the contact margin as it goes in. What follows depends only on what is in the world, not on
  // how building the scene added and removed things.
  void restartBroadphase();
  void afterStep(float dt);
  void collectAndDispatch();
  void dropPairs(const Collider& c);
  void wakeAll();

  Log& log() const;
};

// The one gateway to the components' private state.
struct Access {
  static ColliderState& state(Collider& c) { return *c.state_; }
  static const ColliderState& state(const Collider& c) { return *c.state_; }
  static BodyState& state(Rigidbody& rb) { return *rb.state_; }
  static const BodyState& state(const Rigidbody& rb) { return *rb.state_; }
  static JointState& state(Joint& j) { return *j.state_; }
  static WorldState& state(PhysicsWorld& w) { return *w.s_; }
  static std::unique_ptr<btCollisionShape> makeShape(Collider& c, Vector3 scale,
                                                     std::string& error) {
    return c.makeShape(scale, error);
  }
  static float volume(const Collider& c) { return c.volume(); }
  static bool allowedOnBody(const Collider& c) { return c.allowedOnBody(); }
  static std::unique_ptr<btTypedConstraint> makeConstraint(Joint& j, btRigidBody& a,
                                                           btRigidBody& b, const btTransform& fa,
                                                           const btTransform& fb) {
    return j.makeConstraint(a, b, fa, fb);
  }
  static Vector3 secondaryAxis(const Joint& j) { return j.secondaryAxis(); }
  static bool hasConnected(const Joint& j) { return j.hasConnected_; }
  // Velocities a body keeps while it is outside the physics.
  static Vector3& heldVelocity(Rigidbody& rb) { return rb.velocity_; }
  static Vector3& heldAngularVelocity(Rigidbody& rb) { return rb.angularVelocity_; }
};

// "<Type> on '<path>': <message>".
std::string describe(const Component& c, const std::string& message);

}  // namespace rr::physics_detail
