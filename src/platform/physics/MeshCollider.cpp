/*
 * Checks and stores a mesh and turns it into a Bullet shape, either a thin-margined hull of its
 * points or a triangle tree. New data or a switch of kind only announces a change; the shape comes
 * from makeShape, which gets the object's scale and bakes it into the points. A triangle shape
 * reads arrays kept by the collider, while a hull holds its own points.
 */
#include "platform/physics/MeshCollider.h"

#include <algorithm>

#include "platform/physics/BulletState.h"

namespace rr {

using namespace physics_detail;

// The arrays a triangle mesh shape reads from; they must outlive the shape.
struct MeshCollider::TriangleData {
  std::vector<btScalar> points;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
};

namespace {
// A hull's margin lies outside its points; keep it thin so bodies rest where the mesh says.
constexpr btScalar kHullMargin = 0.005f;
}  // namespace

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::setMesh(std::vector<Vector3> vertices, std::vector<uint32_t> triangles) {
  // The checks come before the first assignment, so a refused mesh leaves the previous one in use.
  for (const Vector3& v : vertices) {
    if (!finite(v)) {
      reportError("refused a mesh with non-finite vertices");
      return;
    }
  }
  if (triangles.size() % 3 != 0) {
    reportError("refused a mesh whose index count is not a multiple of 3");
    return;
  }
  for (uint32_t i : triangles) {
    if (i >= vertices.size()) {
      reportError("refused a mesh with an index past its vertices");
      return;
    }
  }
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
  if (convex == convex_) return;
  convex_ = convex;
  shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::makeShape(Vector3 s, std::string& error) {
  volume_ = 0;
  if (vertices_.empty()) return nullptr;  // no mesh yet: nothing to report
  if (convex_) {
    if (vertices_.size() < 4) {
      error = "degenerate mesh (a convex hull needs at least 4 vertices)";
      return nullptr;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    hull->setMargin(kHullMargin);
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (const Vector3& v : vertices_) {
      const btVector3 p = toBt(scale(v, s));
      // False puts off the bounds update, which is done once after the loop instead of for every
      // point.
      hull->addPoint(p, false);
      lo.setMin(p);
      hi.setMax(p);
    }
    hull->recalcLocalAabb();
    const btVector3 extent = hi - lo;
    // Written as a negated "greater than", so a NaN extent is refused as well.
    if (!(extent.x() > 1e-4f && extent.y() > 1e-4f && extent.z() > 1e-4f)) {
      error = "degenerate mesh (the hull is flat)";
      return nullptr;
    }
    // The bounding box stands in for the hull's volume: an extent of 2 by 1 by 1 counts as 2,
    // whatever the hull fills. rebuildBody uses it to share out mass between parts.
    volume_ = extent.x() * extent.y() * extent.z();
    return hull;
  }
  if (triangles_.empty()) {
    error = "degenerate mesh (no triangles)";
    return nullptr;
  }
  auto data = std::make_unique<TriangleData>();
  data->points.reserve(vertices_.size() * 3);
  for (const Vector3& v : vertices_) {
    const Vector3 p = scale(v, s);
    data->points.insert(data->points.end(), {p.x, p.y, p.z});
  }
  data->indices.assign(triangles_.begin(), triangles_.end());
  data->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(triangles_.size() / 3), data->indices.data(), 3 * sizeof(int),
      static_cast<int>(vertices_.size()), data->points.data(), 3 * sizeof(btScalar));
  auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
  // Frees the arrays of the previous shape, which must be gone by now; removeCollider drops it
  // before addCollider asks for another.
  triangleData_ = std::move(data);
  return shape;
}

}  // namespace rr
