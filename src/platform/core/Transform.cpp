/*
 * Stores each pose relative to its parent and works out world values by walking up the parent
 * links on every call, with nothing cached. World setters convert their argument into the parent's
 * space, store the local result and take a fresh number from a shared counter. Moving an ancestor
 * writes nothing to its descendants; poseVersion() is how a reader learns of it. Reparenting edits
 * the links on both sides, then reports to the world and the owner.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace rr {
namespace {
// One counter for every transform, so versions only grow and a reparented
// object's version is above anything its new ancestors had. Tools run engines
// on several threads at once, so the counter is atomic: a lost increment
// could hand a moved transform a version below its child's and hide the move.
uint64_t nextVersion() {
  static std::atomic<uint64_t> counter{0};
  // Relaxed order is enough because the number alone matters and guards no other data. The first
  // number handed out is 1, so version 0 means never touched.
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

// An axis with zero scale yields 0 instead of infinity or NaN, so a flattened parent still gives
// finite local values.
Vector3 safeDivide(Vector3 a, Vector3 b) {
  auto d = [](float x, float y) { return y == 0.f ? 0.f : x / y; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

void Transform::touch() { version_ = nextVersion(); }

uint64_t Transform::poseVersion() const {
  uint64_t v = version_;
  // With an own version of 5 under a parent at 9 the result is 9; moving the parent again raises
  // it, though this transform was not written.
  for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
  return v;
}

bool Transform::setParent(Transform* newParent, bool keepWorldPose) {
  if (newParent == parent_) return true;
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return false;
  // The world pose and the active state depend on the old parent chain, so they are read before
  // the links change.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  const bool wasActive = owner_.activeInHierarchy();
  detachFromParent();
  parent_ = newParent;
  owner_.world_.hierarchyTouched();
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    if (parent_) {
      localRotation_ = (parent_->rotation().inverse() * worldRot).normalized();
      localScale_ = safeDivide(worldScale, parent_->lossyScale());
      localPosition_ = parent_->inverseTransformPoint(worldPos);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  // Needed without keepWorldPose too: the local values stay, but under another parent they mean
  // another world pose.
  touch();
  owner_.hierarchyChanged(wasActive);
  return true;
}

void Transform::detachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  owner_.world_.hierarchyTouched();
}

Transform* Transform::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// For "a/b" the first round moves to child "a" and the second looks for "b" under it. Among
// siblings of the same name the first wins, with no return to try the next one. An empty path
// finds nothing.
Transform* Transform::find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (c->owner_.name() == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setLocalPosition(Vector3 p) {
  localPosition_ = p;
  touch();
}

void Transform::setLocalRotation(Quaternion q) {
  localRotation_ = q.normalized();
  touch();
}

void Transform::setLocalScale(Vector3 s) {
  localScale_ = s;
  touch();
}

Vector3 Transform::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  touch();
}

Quaternion Transform::rotation() const {
  return parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::setRotation(Quaternion q) {
  q = q.normalized();
  localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q;
  touch();
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
  setPosition(p);
  setRotation(q);
}

Quaternion Transform::setPositionAndRotation(Vector3 p, Quaternion q, Quaternion parentRotation) {
  setPositionAndRotationUnder(p, q, parentRotation);
  return parent_ ? (parentRotation * localRotation_).normalized() : localRotation_;
}

void Transform::setPositionAndRotationUnder(Vector3 p, Quaternion q, Quaternion parentRotation) {
  q = q.normalized();
  if (!parent_) {
    localPosition_ = p;
    localRotation_ = q;
    touch();
    return;
  }
  // The parent's chain turns the point into local space; the rotation relies on the caller's
  // value, so a stale parentRotation would store a wrong local rotation.
  localPosition_ = parent_->inverseTransformPoint(p);
  localRotation_ = (parentRotation.inverse() * q).normalized();
  touch();
}

Vector3 Transform::lossyScale() const {
  return parent_ ? scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::lookAt(Vector3 target, Vector3 worldUp) {
  const Vector3 dir = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  setRotation(Quaternion::lookRotation(dir, worldUp));
}

// Multiplying the delta on the right turns about the object's own axes, on the left about the
// world's.
void Transform::rotate(Vector3 eulerDeg, Space space) {
  const Quaternion delta = Quaternion::euler(eulerDeg);
  if (space == Space::kSelf)
    setLocalRotation(localRotation_ * delta);
  else
    setRotation(delta * rotation());
}

void Transform::rotate(Vector3 axis, float deg, Space space) {
  const Quaternion delta = Quaternion::angleAxis(deg, axis);
  if (space == Space::kSelf)
    setLocalRotation(localRotation_ * delta);
  else
    setRotation(delta * rotation());
}

void Transform::translate(Vector3 delta, Space space) {
  // A self-space delta is turned by the rotation but not scaled, so its length is in world units.
  setPosition(position() + (space == Space::kSelf ? rotation() * delta : delta));
}

Vector3 Transform::transformPoint(Vector3 local) const {
  // Scale, then rotation, then offset. Unrotated, with scale 2 and offset 1 on x, a local x of 3
  // becomes 7.
  const Vector3 inParent = localRotation_ * scale(localScale_, local) + localPosition_;
  return parent_ ? parent_->transformPoint(inParent) : inParent;
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
  // Undoes transformPoint() in reverse, outermost ancestor first: in the same example 7 less 1,
  // divided by 2, gives 3 again.
  const Vector3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  return safeDivide(localRotation_.inverse() * (inParent - localPosition_), localScale_);
}

}  // namespace rr
