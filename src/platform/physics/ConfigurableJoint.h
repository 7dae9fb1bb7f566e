#pragma once
// A joint with a free, limited or locked setting for each of its three linear
// and three angular axes, and springs that drive the linear axes towards a
// target position. The joint's own axes: x = axis, y = secondaryAxis (made
// perpendicular), z = x × y.

#include <limits>

#include "platform/physics/Joint.h"

namespace rr {

enum class JointMotion { kLocked, kLimited, kFree };

struct JointDrive {
  float positionSpring = 0;  // N/m; 0 switches the drive off
  float positionDamper = 0;  // N·s/m
};

class ConfigurableJoint final : public Joint {
 public:
  Vector3 secondaryAxis() const override { return secondaryAxis_; }
  void setSecondaryAxis(Vector3 axis);

  // Index 0, 1, 2 = the joint's x, y, z.
  JointMotion linearMotion(int axis) const { return linear_[clampAxis(axis)]; }
  void setLinearMotion(int axis, JointMotion motion);
  JointMotion angularMotion(int axis) const { return angular_[clampAxis(axis)]; }
  void setAngularMotion(int axis, JointMotion motion);
  // Limited linear axes move within ±limit metres.
  float linearLimit() const { return linearLimit_; }
  void setLinearLimit(float metres);
  // Limited angular axes turn within [low, high] degrees.
  void setAngularLimit(int axis, float lowDeg, float highDeg);

  JointDrive drive(int axis) const { return drive_[clampAxis(axis)]; }
  void setDrive(int axis, JointDrive drive);
  // Where the drives pull this joint's body: its anchor at `target` from the
  // connected anchor, in the joint's axes. Cheap to change every frame.
  Vector3 targetPosition() const { return target_; }
  void setTargetPosition(Vector3 target);

 private:
  static int clampAxis(int axis) { return axis < 0 ? 0 : (axis > 2 ? 2 : axis); }
  std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b,
                                                    const btTransform& frameA,
                                                    const btTransform& frameB) override;
  void applyDrives();

  Vector3 secondaryAxis_ = Vector3::up();
  JointMotion linear_[3] = {JointMotion::kLocked, JointMotion::kLocked, JointMotion::kLocked};
  JointMotion angular_[3] = {JointMotion::kLocked, JointMotion::kLocked, JointMotion::kLocked};
  float linearLimit_ = 0;
  float angularLow_[3] = {0, 0, 0};
  float angularHigh_[3] = {0, 0, 0};
  JointDrive drive_[3];
  Vector3 target_;
};

}  // namespace rr
