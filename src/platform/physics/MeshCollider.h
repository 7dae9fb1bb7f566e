#pragma once
// A collider made from a mesh: either its convex hull (any body may use it)
// or the triangles themselves, for static scenery only. Keep triangle meshes
// coarse: wheels bump on the internal edges of fine ones.

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace rr {

class MeshCollider final : public Collider {
 public:
  MeshCollider();
  ~MeshCollider() override;

  // Vertices in local units; `triangles` holds three vertex indices per
  // triangle (unused for a convex hull). Copied.
  void setMesh(std::vector<Vector3> vertices, std::vector<uint32_t> triangles = {});
  const std::vector<Vector3>& vertices() const { return vertices_; }
  bool convex() const { return convex_; }
  void setConvex(bool convex);

 private:
  struct TriangleData;
  std::unique_ptr<btCollisionShape> makeShape(Vector3 scale, std::string& error) override;
  float volume() const override { return volume_; }
  bool allowedOnBody() const override { return convex_; }

  std::vector<Vector3> vertices_;
  std::vector<uint32_t> triangles_;
  bool convex_ = true;
  float volume_ = 0;
  std::unique_ptr<TriangleData> triangleData_;  // what a triangle mesh shape points into
};

}  // namespace rr
