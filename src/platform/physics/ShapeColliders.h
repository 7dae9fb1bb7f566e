#pragma once
// The primitive colliders: box, sphere, capsule and cylinder.

#include "platform/physics/Collider.h"

namespace rr {

class BoxCollider final : public Collider {
 public:
  // Full edge lengths in local units (default 1 × 1 × 1).
  Vector3 size() const { return size_; }
  void setSize(Vector3 size);

 private:
  std::unique_ptr<btCollisionShape> makeShape(Vector3 scale, std::string& error) override;
  float volume() const override { return volume_; }
  Vector3 size_ = Vector3::one();
  float volume_ = 0;
};

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);

 private:
  std::unique_ptr<btCollisionShape> makeShape(Vector3 scale, std::string& error) override;
  float volume() const override { return volume_; }
  float radius_ = 0.5f;
  float volume_ = 0;
};

// Axis along which a capsule or cylinder lies: 0 = x, 1 = y, 2 = z.
enum class ShapeAxis { kX = 0, kY = 1, kZ = 2 };

class CapsuleCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);
  // Total length including both caps; shorter than 2 × radius makes a sphere.
  float height() const { return height_; }
  void setHeight(float height);
  ShapeAxis direction() const { return direction_; }
  void setDirection(ShapeAxis axis);

 private:
  std::unique_ptr<btCollisionShape> makeShape(Vector3 scale, std::string& error) override;
  float volume() const override { return volume_; }
  float radius_ = 0.5f;
  float height_ = 2.f;
  ShapeAxis direction_ = ShapeAxis::kY;
  float volume_ = 0;
};

class CylinderCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  ShapeAxis direction() const { return direction_; }
  void setDirection(ShapeAxis axis);

 private:
  std::unique_ptr<btCollisionShape> makeShape(Vector3 scale, std::string& error) override;
  float volume() const override { return volume_; }
  float radius_ = 0.5f;
  float height_ = 2.f;
  ShapeAxis direction_ = ShapeAxis::kY;
  float volume_ = 0;
};

}  // namespace rr
