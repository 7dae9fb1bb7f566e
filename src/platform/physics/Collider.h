#pragma once
// A collision shape on a scene object. Under a rigid body (on the same object
// or the nearest one above) a solid collider is part of that body's compound
// shape; without one it is static scenery. A trigger collider never pushes:
// it only reports overlaps (onTriggerEnter/Stay/Exit). Switching a collider
// off, or deactivating its object, takes it out of every contact at once.
//
// Sizes are in the object's local units and follow its scale. A degenerate
// size (zero, negative, not finite) logs an error naming the object and the
// collider stays out of the physics until fixed.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btCollisionShape;

namespace rr {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderState;
struct Access;
}  // namespace physics_detail

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return trigger_; }
  void setTrigger(bool trigger);
  // Offset of the shape's centre in the object's local space.
  Vector3 center() const { return center_; }
  void setCenter(Vector3 center);
  // Surface material. For a body made of several colliders the first one's applies.
  float friction() const { return friction_; }
  void setFriction(float friction);
  float bounciness() const { return bounciness_; }
  void setBounciness(float bounciness);

  // The rigid body this collider belongs to (its own or the nearest above), or null.
  Rigidbody* attachedRigidbody() const;
  // True while the collider takes part in the simulation.
  bool inSimulation() const;
  // Creation order of colliders; contact events are sorted by it.
  uint64_t serial() const { return serial_; }

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

 protected:
  // Rebuilds the Bullet side after a shape setting changed.
  void shapeChanged();
  // Logs "<Type> on '<object>': <message>" as an error.
  void reportError(const std::string& message) const;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Access;
  // The Bullet shape at `scale` (the object's absolute world scale), or null
  // with `error` set when the size is degenerate (left empty: nothing to build yet).
  virtual std::unique_ptr<btCollisionShape> makeShape(Vector3 scale, std::string& error) = 0;
  // Volume at the scale of the last makeShape, for sharing a body's mass.
  virtual float volume() const = 0;
  // False for shapes only scenery may use (triangle meshes).
  virtual bool allowedOnBody() const { return true; }

  bool trigger_ = false;
  Vector3 center_;
  float friction_ = 0.6f;
  float bounciness_ = 0.f;
  uint64_t serial_;
  std::unique_ptr<physics_detail::ColliderState> state_;
};

}  // namespace rr
