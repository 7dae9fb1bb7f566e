// Procedural meshes: sizes, and faces wound to point the way their normals do.

#include <functional>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "support/EngineFixture.h"

namespace rr::test {
namespace {

// Builds procedural meshes and materials directly, with no world or fixture, and checks the data
// they hold. The shape tests walk the triangles to compare winding with normals, and compare
// snapshots to show that a repeated request gives equal but separate data. The later tests cover
// normals and bounds worked out from the vertex arrays. Code that edits those public arrays calls
// changed() afterwards, which refreshes the draw bounds. The last test covers shader properties
// and the copy a renderer makes of a shared material.
struct Primitive {
  const char* name;
  std::shared_ptr<Mesh> mesh;
  Vector3 size;
  // False for the torus, whose inner faces point towards its centre, and for the plane, which has
  // no inside.
  bool convex;
  // Must lie strictly inside: a point in the plane of a face gives a dot product of 0, which
  // counts as wrong. The wedge names its own point for this.
  Vector3 inside = Vector3::zero();  // a point inside a convex primitive
};

TEST(MeshTest, PrimitivesHaveTheirSizesAndOutwardFacingTriangles) {
  const Primitive cases[] = {
      {"box", Mesh::box({2, 1, 3}), {2, 1, 3}, true},
      {"sphere", Mesh::sphere(0.5f), {1, 1, 1}, true},
      {"capsule", Mesh::capsule(0.5f, 2), {1, 2, 1}, true},
      {"cylinder", Mesh::cylinder(0.5f, 2), {1, 2, 1}, true},
      {"plane", Mesh::plane(10, 4), {10, 0, 4}, false},
      {"torus", Mesh::torus(0.5f, 0.15f), {1.3f, 0.3f, 1.3f}, false},
      {"wedge", Mesh::wedge({4, 1, 2}), {4, 1, 2}, true, {1, -0.25f, 0}},
  };
  for (const Primitive& p : cases) {
    const Mesh& m = *p.mesh;
    // An empty mesh would pass the loop below with nothing wrong, so it stops the test here.
    ASSERT_GT(m.triangleCount(), 0u) << p.name;
    // The torus spans 2 × (0.5 + 0.15) = 1.3 across and 2 × 0.15 = 0.3 in height; the capsule's
    // height of 2 includes its caps.
    EXPECT_TRUE(approxEqual(m.bounds().size(), p.size, 1e-3f)) << p.name << " " << m.bounds().size();
    int wrong = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                    c = m.positions[m.indices[i + 2]];
      const Vector3 face = cross(b - a, c - a);
      // A triangle with no area has no direction; its dot products would be about 0 and count as
      // wrong.
      if (face.sqrMagnitude() < 1e-12f) continue;
      // Only the sign of the dot product matters, so the sum of the three normals is not scaled.
      const Vector3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
      wrong += dot(face, n) <= 0;
      // The line from the inside point to the triangle's centre must leave through its front. One
      // triangle can fail both checks and add 2.
      if (p.convex) wrong += dot(face, (a + b + c) / 3 - p.inside) <= 0;
    }
    EXPECT_EQ(wrong, 0) << p.name;
  }
  EXPECT_GT(Mesh::plane()->normals[0].y, 0.99f) << "the plane faces up";
}

// Everything a mesh holds that a caller can see.
struct MeshData {
  std::string name;
  std::vector<Vector3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<Color> colors;
  std::vector<uint32_t> indices;
  // Copies the arrays, so the snapshot stays as it was when the mesh is edited later.
  explicit MeshData(const Mesh& m)
      : name(m.name), positions(m.positions), normals(m.normals), uvs(m.uvs), colors(m.colors),
        indices(m.indices) {}
  // Compares every member exactly, floats included. Bounds are not held here, so the test compares
  // their size separately.
  bool operator==(const MeshData&) const = default;
};

TEST(MeshTest, APrimitiveAskedForAgainIsAFreshCopyOfTheSameShape) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Mesh>(float)> make;  // by one size argument
  };
  const Case cases[] = {
      {"box", [](float s) { return Mesh::box({s, 1, 2}); }},
      {"sphere", [](float s) { return Mesh::sphere(s, 12, 8); }},
      {"capsule", [](float s) { return Mesh::capsule(0.3f, s, 12); }},
      {"cylinder", [](float s) { return Mesh::cylinder(s, 2, 10); }},
      {"plane", [](float s) { return Mesh::plane(s, 3, 4); }},
      {"torus", [](float s) { return Mesh::torus(s, 0.1f, 10, 6); }},
      {"wedge", [](float s) { return Mesh::wedge({2, s, 1}); }},
  };
  for (const Case& c : cases) {
    std::shared_ptr<Mesh> first = c.make(1.25f);
    const MeshData asBuilt(*first);
    // The caller owns what it got: its edits reach no later copy.
    first->positions[0] = {9, 9, 9};
    first->colors.assign(first->positions.size(), Color::hex(0xff0000));
    // Together with the edits above this spoils positions, colours and indices, so an array shared
    // with a later mesh would show up.
    first->indices.pop_back();
    first->changed();
    std::shared_ptr<Mesh> again = c.make(1.25f);
    // The first mesh is still held here, so a new one cannot land at the same address by reuse.
    EXPECT_NE(again.get(), first.get()) << c.name;
    EXPECT_TRUE(MeshData(*again) == asBuilt) << c.name;
    EXPECT_EQ(again->bounds().size(), c.make(1.25f)->bounds().size()) << c.name;
    // Other arguments, another shape (a size of another sign too).
    for (float other : {2.5f, -1.25f})
      EXPECT_FALSE(MeshData(*c.make(other)) == asBuilt) << c.name << " " << other;
  }
}

TEST(MeshTest, RecalculatedNormalsFollowTheWinding) {
  MeshBuilder b;
  b.vertex({0, 0, 0}, Vector3::up());
  b.vertex({0, 0, 1}, Vector3::up());
  b.vertex({1, 0, 0}, Vector3::up());
  // In this order the edges are (0, 0, 1) and (1, 0, 0), and their cross product is (0, 1, 0),
  // which is up.
  b.triangle(0, 1, 2);
  auto mesh = b.build("Tri");
  mesh->recalculateNormals();
  EXPECT_TRUE(approxEqual(mesh->normals[0], Vector3::up()));
}

TEST(MeshTest, FirstVertexAndNormalAndTheBoundsTheRendererKeeps) {
  const auto plane = Mesh::plane(10, 4, 2);
  // A 10 by 4 plane centred on the origin starts at its −x, −z corner, (−5, 0, −2).
  EXPECT_TRUE(approxEqual(*plane->firstVertex(), {-5, 0, -2}));
  EXPECT_TRUE(approxEqual(*plane->firstNormal(), Vector3::up()));

  Mesh bare;  // no stored normals: the first triangle's, as recalculateNormals() would give
  bare.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  bare.indices = {0, 1, 2};
  // Read before the normals are stored, while it still has to come from the triangle.
  const Vector3 faceNormal = *bare.firstNormal();
  bare.recalculateNormals();
  EXPECT_TRUE(approxEqual(faceNormal, bare.normals[0]));

  Mesh empty;
  // With no vertices the result is empty, so callers must test it before using the value.
  EXPECT_FALSE(empty.firstVertex());
  EXPECT_FALSE(empty.firstNormal());

  EXPECT_TRUE(approxEqual(bare.drawBounds().max, {1, 0, 1}));
  bare.positions[2] = {3, 0, 0};
  // The edit goes straight into the public array, so the mesh has to be told; the largest x then
  // goes from 1 to 3.
  bare.changed();
  EXPECT_TRUE(approxEqual(bare.drawBounds().max, {3, 0, 1})) << "refreshed by changed()";
}

TEST(MaterialTest, PropertiesComeFromTheShaderAndOwnCopiesStayLocal) {
  Material lit("Lit");
  Material mirror("Reflective");
  EXPECT_TRUE(lit.hasProperty("_Color"));
  EXPECT_TRUE(lit.hasProperty("_MainTex"));
  EXPECT_FALSE(lit.hasProperty("_ReflectionTex"));
  EXPECT_TRUE(mirror.hasProperty("_ReflectionTex"));
  EXPECT_TRUE(mirror.hasProperty("_ProjMatrix"));
  // An unknown shader name still makes a material, one that lacks this property.
  EXPECT_FALSE(Material("NoSuchShader").hasProperty("_Color"));

  auto shared = std::make_shared<Material>("Lit");
  shared->setColor(Color(1, 0, 0));
  MeshRenderer a(Mesh::box(), shared), b(Mesh::box(), shared);
  // Asking for material() gives this renderer its own copy, which its sharedMaterial() returns
  // from then on. The other renderer keeps the red original.
  a.material()->setColor(Color(0, 1, 0));
  EXPECT_EQ(b.sharedMaterial()->color(), Color(1, 0, 0));
  EXPECT_EQ(a.sharedMaterial()->color(), Color(0, 1, 0));
  EXPECT_EQ(a.material(), a.material()) << "copied once";
}

}  // namespace
}  // namespace rr::test
