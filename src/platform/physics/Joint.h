#pragma once
// A joint ties the rigid body on its own object to a connected body (or to a
// fixed point in the world when none is set). The anchor and axis are in the
// object's local space; the connected body's side is taken from where the
// bodies stand when the joint is switched on (or its settings change).
// Destroying or disabling a joint releases the bodies at once.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace rr {

class Rigidbody;
namespace physics_detail {
struct JointState;
struct Access;
}  // namespace physics_detail

class Joint : public Component {
 public:
  Joint();
  ~Joint() override;

  Rigidbody* connectedBody() const { return connected_.get(); }
  // A body cannot be jointed to itself (logged, ignored).
  void setConnectedBody(Rigidbody* body);
  Vector3 anchor() const { return anchor_; }
  void setAnchor(Vector3 anchor);
  Vector3 axis() const { return axis_; }
  void setAxis(Vector3 axis);
  // Whether the two jointed bodies still collide with each other (default no).
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool enable);

  // True while the joint holds its bodies in the simulation.
  bool isBound() const;

  void onEnabled() override;
  void onDisabled() override;
  void onDestroyed() override;

 protected:
  // Call after a setting that needs the Bullet joint rebuilt.
  void settingsChanged();
  void reportError(const std::string& message) const;
  // The live Bullet joint, or null while unbound.
  btTypedConstraint* constraint() const;

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::Access;
  // Builds the Bullet joint between `a` and `b`; frames are in each body's
  // centre-of-mass frame, with the joint's axis as the frames' first axis.
  virtual std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b,
                                                            const btTransform& frameA,
                                                            const btTransform& frameB) = 0;
  // The joint's second axis in local space (perpendicular to axis after fixing up).
  virtual Vector3 secondaryAxis() const { return Vector3::up(); }

  Ref<Rigidbody> connected_;
  bool hasConnected_ = false;  // a body was set (an empty Ref then means it is gone)
  Vector3 anchor_;
  Vector3 axis_ = Vector3::right();
  bool enableCollision_ = false;
  std::unique_ptr<physics_detail::JointState> state_;
};

}  // namespace rr
