#include "platform/physics/ConfigurableJoint.h"

#include "platform/physics/BulletState.h"

namespace rr {

using namespace physics_detail;

namespace {

// Bullet's own spring guard keeps a spring below a quarter of its sampling
// rate; at our fixed step that turns every suspension and hips drive into
// about 300 N/m, whatever the content asks for, and the forks sit on their
// stops. This joint keeps the asked stiffness up to ω·Δt = 1 for the lighter
// of the two bodies (measured every step, so a changed mass is seen), which
// is still well inside what the solver integrates stably.
class BoundedSpringJoint final : public btGeneric6DofSpring2Constraint {
 public:
  using btGeneric6DofSpring2Constraint::btGeneric6DofSpring2Constraint;

  void setLinearStiffness(int axis, btScalar k) {
    asked_[axis] = k;
    setStiffness(axis, k, false);
  }

  void getInfo2(btConstraintInfo2* info) override {
    const btScalar invA = getRigidBodyA().getInvMass(), invB = getRigidBodyB().getInvMass();
    const btScalar inv = invA > invB ? invA : invB;  // the lighter dynamic body
    btTranslationalLimitMotor2& motor = *getTranslationalLimitMotor();
    for (int i = 0; i < 3; ++i) {
      btScalar k = asked_[i];
      if (inv > 0 && info->fps > 0) k = btMin(k, info->fps * info->fps / inv);
      motor.m_springStiffness[i] = k;
    }
    btGeneric6DofSpring2Constraint::getInfo2(info);
  }

 private:
  btScalar asked_[3] = {0, 0, 0};
};

}  // namespace

void ConfigurableJoint::setSecondaryAxis(Vector3 axis) {
  if (!finite(axis) || axis.sqrMagnitude() < 1e-12f) {
    reportError("refused a zero or non-finite secondary axis");
    return;
  }
  secondaryAxis_ = axis;
  settingsChanged();
}

void ConfigurableJoint::setLinearMotion(int axis, JointMotion motion) {
  linear_[clampAxis(axis)] = motion;
  settingsChanged();
}

void ConfigurableJoint::setAngularMotion(int axis, JointMotion motion) {
  angular_[clampAxis(axis)] = motion;
  settingsChanged();
}

void ConfigurableJoint::setLinearLimit(float metres) {
  if (!finite(metres) || metres < 0) {
    reportError("linear limit must be zero or more");
    return;
  }
  linearLimit_ = metres;
  settingsChanged();
}

void ConfigurableJoint::setAngularLimit(int axis, float lowDeg, float highDeg) {
  if (!finite(lowDeg) || !finite(highDeg) || lowDeg > highDeg) {
    reportError("angular limits must be finite with low <= high");
    return;
  }
  angularLow_[clampAxis(axis)] = lowDeg;
  angularHigh_[clampAxis(axis)] = highDeg;
  settingsChanged();
}

void ConfigurableJoint::setDrive(int axis, JointDrive drive) {
  if (!finite(drive.positionSpring) || !finite(drive.positionDamper) || drive.positionSpring < 0 ||
      drive.positionDamper < 0) {
    reportError("drive spring and damper must be zero or more");
    return;
  }
  drive_[clampAxis(axis)] = drive;
  applyDrives();
}

void ConfigurableJoint::setTargetPosition(Vector3 target) {
  if (!finite(target)) {
    reportError("refused a non-finite target position");
    return;
  }
  target_ = target;
  applyDrives();
}

std::unique_ptr<btTypedConstraint> ConfigurableJoint::makeConstraint(btRigidBody& a,
                                                                     btRigidBody& b,
                                                                     const btTransform& frameA,
                                                                     const btTransform& frameB) {
  auto joint = std::make_unique<BoundedSpringJoint>(a, b, frameA, frameB);
  btVector3 linLo, linHi, angLo, angHi;
  for (int i = 0; i < 3; ++i) {
    // Bullet reads lower = upper as locked and lower > upper as free.
    switch (linear_[i]) {
      case JointMotion::kLocked: linLo[i] = linHi[i] = 0; break;
      case JointMotion::kLimited: linLo[i] = -linearLimit_; linHi[i] = linearLimit_; break;
      case JointMotion::kFree: linLo[i] = 1; linHi[i] = -1; break;
    }
    switch (angular_[i]) {
      case JointMotion::kLocked: angLo[i] = angHi[i] = 0; break;
      case JointMotion::kLimited:
        angLo[i] = angularLow_[i] * kDeg2Rad;
        angHi[i] = angularHigh_[i] * kDeg2Rad;
        break;
      case JointMotion::kFree: angLo[i] = 1; angHi[i] = -1; break;
    }
  }
  joint->setLinearLowerLimit(linLo);
  joint->setLinearUpperLimit(linHi);
  joint->setAngularLowerLimit(angLo);
  joint->setAngularUpperLimit(angHi);
  BoundedSpringJoint* raw = joint.get();
  for (int i = 0; i < 3; ++i) {
    raw->enableSpring(i, drive_[i].positionSpring > 0);
    raw->setLinearStiffness(i, drive_[i].positionSpring);
    raw->setDamping(i, drive_[i].positionDamper);
    raw->setEquilibriumPoint(i, -target_[i]);
  }
  return joint;
}

void ConfigurableJoint::applyDrives() {
  auto* joint = static_cast<BoundedSpringJoint*>(constraint());
  if (!joint) return;
  for (int i = 0; i < 3; ++i) {
    joint->enableSpring(i, drive_[i].positionSpring > 0);
    joint->setLinearStiffness(i, drive_[i].positionSpring);
    joint->setDamping(i, drive_[i].positionDamper);
    // The spring holds the connected frame at (−target) from ours, which
    // puts this body's anchor at +target from the connected anchor.
    joint->setEquilibriumPoint(i, -target_[i]);
  }
  joint->getRigidBodyA().activate(true);
  joint->getRigidBodyB().activate(true);
}

}  // namespace rr
