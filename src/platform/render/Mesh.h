#pragma once
// Triangle meshes: built in code or from the procedural primitives. The
// vertex arrays are public; call changed() after editing them so the GPU copy
// is refreshed before the next draw. Front faces wind clockwise as seen in the
// game's left-handed world (the primitives and MeshBuilder take care of it).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Gl.h"

namespace rr {

struct Bounds {
  Vector3 min;
  Vector3 max;
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
};

// Vertices as the shaders read them: position 3, normal 3, uv 2, colour 4 floats.
inline constexpr int kFloatsPerVertex = 12;
// Points attributes 0 to 3 of the bound vertex array at the bound buffer in that layout.
void setVertexLayout();

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;    // empty: computed by recalculateNormals()
  std::vector<glm::vec2> uvs;      // empty: all zero
  std::vector<Color> colors;       // empty: all white
  std::vector<uint32_t> indices;   // three per triangle

  // Smooth normals from the triangles (area weighted).
  void recalculateNormals();
  Bounds bounds() const;
  // The first vertex's position and normal (in the mesh's own space); nothing
  // for an empty mesh. Without stored normals the normal is its first
  // triangle's face normal.
  std::optional<Vector3> firstVertex() const;
  std::optional<Vector3> firstNormal() const;
  size_t triangleCount() const { return indices.size() / 3; }
  // Marks the arrays as edited.
  void changed() { ++version_; }

  // Renderer only: uploads if needed and binds the vertex array. False for an empty mesh.
  bool bindForDraw() const;
  // Renderer only: bounds() kept until the next changed() (what the GPU copy holds).
  const Bounds& drawBounds() const;

  // Primitives, centred on the origin (the plane lies in x-z facing +y; the
  // wedge's slope rises towards +x from its low edge at −x).
  static std::shared_ptr<Mesh> box(Vector3 size = Vector3::one());
  static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 32, int rings = 20);
  static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.f, int segments = 24);
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.f, int segments = 32);
  static std::shared_ptr<Mesh> plane(float width = 10.f, float depth = 10.f, int subdivisions = 10);
  static std::shared_ptr<Mesh> torus(float radius = 0.5f, float tube = 0.15f, int segments = 32,
                                     int sides = 16);
  static std::shared_ptr<Mesh> wedge(Vector3 size = Vector3::one());

 private:
  using PrimitiveKey = std::array<uint32_t, 5>;  // which shape, then its arguments' bits
  static std::shared_ptr<Mesh> primitive(const PrimitiveKey& key,
                                         const std::function<std::shared_ptr<Mesh>()>& build);

  mutable gl::Handle vao_, vbo_, ibo_;
  mutable uint64_t uploaded_ = ~0ull;
  mutable uint64_t bounded_ = ~0ull;
  mutable Bounds drawBounds_;
  uint64_t version_ = 0;
};

// Collects vertices and triangles; triangles are wound from the normals, so
// callers list corners in any order.
class MeshBuilder {
 public:
  uint32_t vertex(Vector3 p, Vector3 n, glm::vec2 uv = {}, Color c = Color::white());
  // A triangle of existing vertices, wound so that its face points along their normals.
  void triangle(uint32_t a, uint32_t b, uint32_t c);
  // A flat quad with corners in order around its edge.
  void quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal, Color col = Color::white());
  std::shared_ptr<Mesh> build(std::string name);
  Mesh& mesh() { return *mesh_; }

 private:
  std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

}  // namespace rr
