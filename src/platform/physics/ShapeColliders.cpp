/*
 * Turns box, sphere, capsule and cylinder dimensions into Bullet shapes. Setters check and store
 * local dimensions, then call shapeChanged(); a rejected value leaves the old one in place.
 * makeShape() applies the scale, checks again, because a valid size can become degenerate once
 * scaled, and records the volume of the scaled shape. On degenerate input it fills `error`,
 * returns null and leaves the previous volume_ as it was.
 */
#include "platform/physics/ShapeColliders.h"

#include <algorithm>

#include "platform/physics/BulletState.h"

namespace rr {

using namespace physics_detail;

namespace {

constexpr float kSmallest = 1e-4f;  // metres: anything thinner is degenerate
constexpr btScalar kMargin = 0.04f;

// Rejects zero, negative, NaN and infinite values as well as those below the limit.
bool positive(float v) { return std::isfinite(v) && v >= kSmallest; }

// Bullet keeps a margin around convex shapes; thin shapes need a thinner one.
btScalar marginFor(float smallestHalfExtent) {
  // Takes a fifth of the smallest half extent, capped at kMargin: 0.1 gives 0.02, while anything
  // from 0.2 up gives 0.04.
  return std::min(kMargin, 0.2f * smallestHalfExtent);
}

// The scale across a capsule's or cylinder's axis, and along it.
float acrossScale(Vector3 scale, ShapeAxis axis) {
  // The two other axes follow by wrapping round: for y (1) they are z (2) and x (0). The larger
  // one wins because the cross-section must stay round, so a scale of (2, 5, 3) gives 3.
  const int a = static_cast<int>(axis);
  return std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
}

}  // namespace

void BoxCollider::setSize(Vector3 size) {
  if (!positive(size.x) || !positive(size.y) || !positive(size.z)) {
    reportError("size must be positive and finite");
    return;
  }
  size_ = size;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::makeShape(Vector3 s, std::string& error) {
  // Bullet takes half extents, and the limit applies to these: an edge of 0.00015 passes setSize()
  // but fails here at scale 1.
  const Vector3 half = scale(size_, s) * 0.5f;
  if (!positive(half.x) || !positive(half.y) || !positive(half.z)) {
    error = "degenerate size (scaled size must be positive)";
    return nullptr;
  }
  auto shape = std::make_unique<btBoxShape>(toBt(half));
  shape->setMargin(marginFor(std::min({half.x, half.y, half.z})));
  volume_ = 8 * half.x * half.y * half.z;
  return shape;
}

void SphereCollider::setRadius(float radius) {
  if (!positive(radius)) {
    reportError("radius must be positive and finite");
    return;
  }
  radius_ = radius;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::makeShape(Vector3 s, std::string& error) {
  // A sphere cannot be stretched, so the largest scale counts: radius 0.5 at scale (1, 2, 3)
  // becomes 1.5.
  const float r = radius_ * std::max({s.x, s.y, s.z});
  if (!positive(r)) {
    error = "degenerate size (scaled radius must be positive)";
    return nullptr;
  }
  volume_ = 4.f / 3.f * kPi * r * r * r;
  return std::make_unique<btSphereShape>(r);
}

void CapsuleCollider::setRadius(float radius) {
  if (!positive(radius)) {
    reportError("radius must be positive and finite");
    return;
  }
  radius_ = radius;
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  // Zero is allowed here, unlike for a cylinder, because the caps alone still make a solid shape.
  if (!std::isfinite(height) || height < 0) {
    reportError("height must be zero or more");
    return;
  }
  height_ = height;
  shapeChanged();
}

void CapsuleCollider::setDirection(ShapeAxis axis) {
  direction_ = axis;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Vector3 s, std::string& error) {
  const float r = radius_ * acrossScale(s, direction_);
  const float h = height_ * s[static_cast<int>(direction_)];
  if (!positive(r) || !std::isfinite(h)) {
    error = "degenerate size (scaled radius must be positive)";
    return nullptr;
  }
  // Bullet's capsule height is the distance between the cap centres, so both radii come off.
  // Radius 0.5 with height 2 leaves 1; with height 0.6 it leaves 0, a sphere.
  const float straight = std::max(0.f, h - 2 * r);
  volume_ = kPi * r * r * straight + 4.f / 3.f * kPi * r * r * r;
  switch (direction_) {
    case ShapeAxis::kX: return std::make_unique<btCapsuleShapeX>(r, straight);
    case ShapeAxis::kY: return std::make_unique<btCapsuleShape>(r, straight);
    case ShapeAxis::kZ: return std::make_unique<btCapsuleShapeZ>(r, straight);
  }
  return nullptr;
}

void CylinderCollider::setRadius(float radius) {
  if (!positive(radius)) {
    reportError("radius must be positive and finite");
    return;
  }
  radius_ = radius;
  shapeChanged();
}

void CylinderCollider::setHeight(float height) {
  if (!positive(height)) {
    reportError("height must be positive and finite");
    return;
  }
  height_ = height;
  shapeChanged();
}

void CylinderCollider::setDirection(ShapeAxis axis) {
  direction_ = axis;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> CylinderCollider::makeShape(Vector3 s, std::string& error) {
  const float r = radius_ * acrossScale(s, direction_);
  const float half = 0.5f * height_ * s[static_cast<int>(direction_)];
  if (!positive(r) || !positive(half)) {
    error = "degenerate size (scaled radius and height must be positive)";
    return nullptr;
  }
  // `half` is half the scaled height, hence the factor 2: radius 0.5 and height 2 give about 1.57.
  volume_ = kPi * r * r * 2 * half;
  std::unique_ptr<btCollisionShape> shape;
  switch (direction_) {
    // Each Bullet class fixes the axis, and the half height must sit in that same component of the
    // extents.
    case ShapeAxis::kX: shape = std::make_unique<btCylinderShapeX>(btVector3(half, r, r)); break;
    case ShapeAxis::kY: shape = std::make_unique<btCylinderShape>(btVector3(r, half, r)); break;
    case ShapeAxis::kZ: shape = std::make_unique<btCylinderShapeZ>(btVector3(r, r, half)); break;
  }
  shape->setMargin(marginFor(std::min(r, half)));
  return shape;
}

}  // namespace rr
