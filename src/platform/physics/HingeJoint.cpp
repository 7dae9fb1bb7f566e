/*
 * Builds a Bullet hinge from the joint's settings and adjusts it while it exists. Limits stay in
 * degrees here and become radians on the way to Bullet. They may be set before there is a
 * constraint: makeConstraint applies them on building, applyLimits updates a live one.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/physics/BulletState.h"

namespace rr {

using namespace physics_detail;

namespace {
// Bullet's hinge turns about its frames' z; ours about their x.
const btTransform kXToZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
}  // namespace

void HingeJoint::setUseLimits(bool use) {
  useLimits_ = use;
  applyLimits();
}

void HingeJoint::setLimits(float minDeg, float maxDeg) {
  if (!finite(minDeg) || !finite(maxDeg) || minDeg > maxDeg) {
    reportError("limits must be finite with min <= max");
    return;
  }
  minLimit_ = minDeg;
  maxLimit_ = maxDeg;
  applyLimits();
}

float HingeJoint::angle() const {
  auto* hinge = static_cast<btHingeConstraint*>(constraint());
  return hinge ? hinge->getHingeAngle() * kRad2Deg : 0.f;
}

std::unique_ptr<btTypedConstraint> HingeJoint::makeConstraint(btRigidBody& a, btRigidBody& b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) {
  // Multiplying on the right turns each frame about its own y: the quarter turn carries z onto x,
  // so Bullet's hinge axis lands on the joint's x.
  auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA * kXToZ, frameB * kXToZ, false);
  if (useLimits_) hinge->setLimit(minLimit_ * kDeg2Rad, maxLimit_ * kDeg2Rad);
  return hinge;
}

void HingeJoint::applyLimits() {
  auto* hinge = static_cast<btHingeConstraint*>(constraint());
  if (!hinge) return;
  if (useLimits_)
    hinge->setLimit(minLimit_ * kDeg2Rad, maxLimit_ * kDeg2Rad);
  else
    hinge->setLimit(1, -1);  // lower above upper: free
  // Bullet does not solve sleeping bodies, so both are woken for the new limits to act.
  hinge->getRigidBodyA().activate(true);
  hinge->getRigidBodyB().activate(true);
}

}  // namespace rr
