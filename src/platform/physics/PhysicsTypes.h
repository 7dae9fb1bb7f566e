#pragma once
// Small value types shared by the physics components and their callers.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace rr {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// How addForce/addTorque read their vector, over one physics step of Δt seconds:
//   kForce           Δv = F Δt / m      (newtons; torques: Δω = I⁻¹ τ Δt)
//   kAcceleration    Δv = a Δt          (m/s²; mass and inertia ignored)
//   kImpulse         Δv = J / m         (N·s, at once; torques: Δω = I⁻¹ L)
//   kVelocityChange  Δv = v             (m/s, at once; mass and inertia ignored)
// The inertia tensor is taken in world axes.
enum class ForceMode { kForce, kAcceleration, kImpulse, kVelocityChange };

// Axes a rigid body may not move along or turn about (world axes).
enum class RigidbodyConstraints : uint32_t {
  kNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  kFreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  kFreezeAll = kFreezePosition | kFreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<uint32_t>(a) &
                                           static_cast<uint32_t>(RigidbodyConstraints::kFreezeAll));
}
// True when every flag of `flags` is set in `set`.
constexpr bool hasConstraints(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (set & flags) == flags;
}

struct ContactPoint {
  Vector3 point;     // world position, midway between the two surfaces
  Vector3 normal;    // unit, pointing from the other collider towards this one
  float separation;  // metres; negative while the surfaces overlap
};

// What a contact event hands to a behaviour. Transient: valid during the call only.
struct Collision {
  Collider* thisCollider = nullptr;  // the collider of the object being told
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's rigid body, or null for scenery
  GameObject* gameObject = nullptr;  // the other collider's object
  Vector3 relativeVelocity;          // other body's velocity minus this one's, before the step
  std::vector<ContactPoint> contacts;  // empty when the contact ends
};

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, or null
  Transform* transform = nullptr;  // the collider's object
};

}  // namespace rr
