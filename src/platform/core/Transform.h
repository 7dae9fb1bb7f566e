#pragma once
// Position, rotation and scale of a scene object within its parent. World
// values are derived from the parent chain on demand. Every change bumps a
// counter so that the physics can move bodies whose transforms were moved.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace rr {

class GameObject;

enum class Space { kSelf, kWorld };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Reparents; with keepWorldPose the world position, rotation and scale stay.
  // A null parent makes the object a root. Refuses (returns false) to make an
  // object its own ancestor.
  bool setParent(Transform* newParent, bool keepWorldPose = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // The child at `index`, or nullptr out of range.
  Transform* child(int index) const;
  // The direct child with this name, or a path of names separated by "/".
  Transform* find(std::string_view path) const;
  Transform& root();
  bool isChildOf(const Transform& ancestor) const;
  int siblingIndex() const;
  const std::vector<Transform*>& children() const { return children_; }

  // Local pose.
  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vector3 deg) { setLocalRotation(Quaternion::euler(deg)); }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 s);

  // World pose.
  Vector3 position() const;
  void setPosition(Vector3 p);
  Quaternion rotation() const;
  void setRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vector3 deg) { setRotation(Quaternion::euler(deg)); }
  Vector3 lossyScale() const;
  void setPositionAndRotation(Vector3 p, Quaternion q);
  // The same for a caller that holds the parent's world rotation already
  // (exactly what parent()->rotation() gives); returns the new world rotation,
  // exactly what rotation() would give. Writes a chain of poses, parents
  // first, without walking each chain for every link.
  Quaternion setPositionAndRotation(Vector3 p, Quaternion q, Quaternion parentRotation);
  // The same when nobody needs the new world rotation.
  void setPositionAndRotationUnder(Vector3 p, Quaternion q, Quaternion parentRotation);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  // Turns +z towards the target point, keeping +y as close to worldUp as possible.
  void lookAt(Vector3 target, Vector3 worldUp = Vector3::up());
  void lookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
    lookAt(target.position(), worldUp);
  }
  // Rotates by Euler angles (degrees), about the object's own axes or the world's.
  void rotate(Vector3 eulerDeg, Space space = Space::kSelf);
  void rotate(Vector3 axis, float deg, Space space = Space::kSelf);
  void translate(Vector3 delta, Space space = Space::kSelf);

  Vector3 transformPoint(Vector3 local) const;
  Vector3 inverseTransformPoint(Vector3 world) const;
  Vector3 transformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 inverseTransformDirection(Vector3 world) const { return rotation().inverse() * world; }

  // Bumped by every change to this transform or, through poseVersion(), to an ancestor.
  uint64_t version() const { return version_; }
  // Largest version on the parent chain: changes whenever the world pose may have.
  uint64_t poseVersion() const;

 private:
  friend class World;
  void touch();
  void detachFromParent();

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  uint64_t version_ = 0;
};

}  // namespace rr
