/*
 * Supplies Bullet's fixed constraint, passing both joint frames on unchanged; there are no limits
 * or drives to set on it afterwards.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/physics/BulletState.h"

namespace rr {

std::unique_ptr<btTypedConstraint> FixedJoint::makeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) {
  return std::make_unique<btFixedConstraint>(a, b, frameA, frameB);
}

}  // namespace rr
