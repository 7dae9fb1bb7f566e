/*
 * Holds triangle meshes on the CPU, uploads them to GL on demand and builds the standard shapes.
 * Each shape goes through a MeshBuilder, whose triangle() settles the winding from the vertex
 * normals, so the builders need not care about corner order. The public shape functions reach
 * their builder through Mesh::primitive(), which remembers finished shapes and returns copies.
 * Drawing starts at bindForDraw(), which compares version numbers to decide whether the buffers
 * are stale; edits to the arrays therefore show only once the version has moved on.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>

#include <glm/vec4.hpp>

namespace rr {

// Describes the interleaved vertex: position, normal, uv and colour at attributes 0 to 3, starting
// at bytes 0, 12, 24 and 32. The sizes must match the order in which bindForDraw() packs its
// floats. GL ties the pointers to the buffer bound to GL_ARRAY_BUFFER at the time and stores them
// in the bound vertex array, so both must be bound first.
void setVertexLayout() {
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  const int sizes[] = {3, 3, 2, 4};
  size_t offset = 0;
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(sizes[a]);
  }
}

namespace {
}

// With no context current live() is false, so a mesh destroyed then makes no GL call.
Mesh::~Mesh() {
  if (vao_.live()) glDeleteVertexArrays(1, &vao_.id);
  if (vbo_.live()) glDeleteBuffers(1, &vbo_.id);
  if (ibo_.live()) glDeleteBuffers(1, &ibo_.id);
}

void Mesh::recalculateNormals() {
  normals.assign(positions.size(), Vector3::zero());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Left unnormalised on purpose of weighting: the cross product's length is twice the
    // triangle's area, so large faces pull a shared vertex's normal harder than small ones.
    const Vector3 n = cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  // Vertices that no triangle uses, or whose faces cancel out or have no area, sum to zero and get
  // up, since a zero vector has no direction.
  for (Vector3& n : normals) n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
  changed();
}

std::optional<Vector3> Mesh::firstVertex() const {
  if (positions.empty()) return std::nullopt;
  return positions.front();
}

// Prefers the stored normal; without normals it computes the flat normal of the first triangle,
// which need not touch vertex 0. Gives nothing when there is no vertex, or neither a normal nor a
// full triangle.
std::optional<Vector3> Mesh::firstNormal() const {
  if (positions.empty()) return std::nullopt;
  if (!normals.empty()) return normals.front();
  if (indices.size() < 3) return std::nullopt;
  const Vector3 a = positions[indices[0]], b = positions[indices[1]], c = positions[indices[2]];
  // The same orientation recalculateNormals() gives.
  const Vector3 n = cross(b - a, c - a);
  return n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
}

Bounds Mesh::bounds() const {
  if (positions.empty()) return {};
  Bounds b{positions[0], positions[0]};
  for (const Vector3& p : positions) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

// Recomputes the box only when the version differs from the one it was measured at, so repeated
// draws skip the walk over the vertices. Positions edited without a version change keep the old
// box.
const Bounds& Mesh::drawBounds() const {
  if (bounded_ != version_) {
    drawBounds_ = bounds();
    bounded_ = version_;
  }
  return drawBounds_;
}

// Makes the GL objects if this context has none, uploads the data if it is stale, and leaves the
// vertex array bound. False means there is nothing to draw and nothing was bound. A GL context
// must be current.
bool Mesh::bindForDraw() const {
  if (positions.empty() || indices.empty()) return false;
  const uint64_t gen = gl::contextGeneration();
  if (!vao_.live()) {
    glGenVertexArrays(1, &vao_.id);
    glGenBuffers(1, &vbo_.id);
    glGenBuffers(1, &ibo_.id);
    vao_.generation = vbo_.generation = ibo_.generation = gen;
    // Buffers just made are empty, so this value, unlike any version in practice, forces the
    // upload below even if the mesh was uploaded in an earlier context.
    uploaded_ = ~0ull;
    glBindVertexArray(vao_.id);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.id);
    setVertexLayout();
  }
  glBindVertexArray(vao_.id);
  if (uploaded_ != version_) {
    std::vector<float> data(positions.size() * kFloatsPerVertex);
    for (size_t i = 0; i < positions.size(); ++i) {
      float* v = &data[i * kFloatsPerVertex];
      const Vector3 p = positions[i];
      // Normals, uvs and colours may be shorter than positions; the gaps are filled with up, (0,
      // 0) and white.
      const Vector3 n = i < normals.size() ? normals[i] : Vector3::up();
      const glm::vec2 uv = i < uvs.size() ? uvs[i] : glm::vec2(0);
      const Color c = i < colors.size() ? colors[i] : Color::white();
      const float values[kFloatsPerVertex] = {p.x, p.y, p.z, n.x, n.y, n.z,
                                              uv.x, uv.y, c.r, c.g, c.b, c.a};
      std::copy(std::begin(values), std::end(values), v);
    }
    // The array buffer binding is not part of the vertex array's state, so it is bound again here.
    // The index buffer binding is, so binding the vertex array has already restored it.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                 data.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    uploaded_ = version_;
  }
  return true;
}

// Appends to all four arrays together, which keeps them the same length; triangle() relies on that
// when it reads normals by index.
uint32_t MeshBuilder::vertex(Vector3 p, Vector3 n, glm::vec2 uv, Color c) {
  Mesh& m = *mesh_;
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  m.colors.push_back(c);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// Swaps two corners when the face normal points against the sum of the vertex normals. For corners
// (0,0,0), (1,0,0), (0,0,1) with normals up, the cross product is (0,-1,0) and the dot product -3,
// so the order becomes a, c, b. A face without area gives 0 and keeps its order. The vertices must
// be added before this call.
void MeshBuilder::triangle(uint32_t a, uint32_t b, uint32_t c) {
  Mesh& m = *mesh_;
  const Vector3 face = cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  const Vector3 n = m.normals[a] + m.normals[b] + m.normals[c];
  if (dot(face, n) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners must run round the edge, because the quad is split along the diagonal from a to c.
void MeshBuilder::quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal, Color col) {
  const uint32_t ia = vertex(a, normal, {0, 0}, col);
  const uint32_t ib = vertex(b, normal, {1, 0}, col);
  const uint32_t ic = vertex(c, normal, {1, 1}, col);
  const uint32_t id = vertex(d, normal, {0, 1}, col);
  triangle(ia, ib, ic);
  triangle(ia, ic, id);
}

std::shared_ptr<Mesh> MeshBuilder::build(std::string name) {
  mesh_->name = std::move(name);
  mesh_->changed();
  auto out = std::move(mesh_);
  // The move left mesh_ null; a fresh mesh lets the builder be used again.
  mesh_ = std::make_shared<Mesh>();
  return out;
}

// ---- primitives -------------------------------------------------------------

static std::shared_ptr<Mesh> buildBox(Vector3 size) {
  MeshBuilder b;
  const Vector3 h = size * 0.5f;
  const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.f, -1.f}) {
      const Vector3 n = axes[axis] * sign;
      // The other two axes follow cyclically. For size (2, 4, 6) the +x face has centre (1, 0, 0),
      // du (0, 2, 0) and dv (0, 0, 3). Each face gets its own four vertices, so the edges stay
      // hard.
      const Vector3 u = axes[(axis + 1) % 3];
      const Vector3 v = axes[(axis + 2) % 3];
      const Vector3 c = scale(n, h);
      const Vector3 du = scale(u, h), dv = scale(v, h);
      b.quad(c - du - dv, c + du - dv, c + du + dv, c - du + dv, n);
    }
  }
  return b.build("Box");
}

namespace {
// A surface of revolution about y: profile(t) gives (radius, y, normal radial, normal y).
template <class Profile>
void lathe(MeshBuilder& b, int segments, int steps, Profile profile, float vOffset = 0,
           float vScale = 1) {
  // Indices start after the vertices already present, so several surfaces can go into one mesh, as
  // the capsule does.
  const uint32_t first = static_cast<uint32_t>(b.mesh().positions.size());
  for (int j = 0; j <= steps; ++j) {
    const float t = static_cast<float>(j) / steps;
    const glm::vec4 p = profile(t);
    // One vertex more than there are segments: the last repeats the first position with u 1
    // instead of 0, so the texture does not run backwards across the seam.
    for (int i = 0; i <= segments; ++i) {
      const float a = 2 * kPi * i / segments;
      const float ca = std::cos(a), sa = std::sin(a);
      b.vertex({p.x * ca, p.y, p.x * sa}, Vector3{p.z * ca, p.w, p.z * sa}.normalized(),
               {static_cast<float>(i) / segments, vOffset + t * vScale});
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (int j = 0; j < steps; ++j) {
    for (int i = 0; i < segments; ++i) {
      const uint32_t a = first + static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
      // Each cell is two triangles, one with its edge on the lower row and one on the upper. Where
      // a row shrinks to a pole that edge has no length, so its triangle is left out. The cosine
      // at a pole is not exactly 0 in floats, hence the threshold. With 2 rings, a sphere gets one
      // triangle per segment in each half.
      if (profile(static_cast<float>(j) / steps).x > 1e-6f) b.triangle(a, a + 1, a + row);
      if (profile(static_cast<float>(j + 1) / steps).x > 1e-6f) b.triangle(a + 1, a + row + 1, a + row);
    }
  }
}

// The rim has its own vertices with the flat normal, so a cylinder's caps meet its side in a hard
// edge.
void disc(MeshBuilder& b, float radius, float y, float normalY, int segments) {
  const Vector3 n{0, normalY, 0};
  const uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
  const uint32_t first = centre + 1;
  for (int i = 0; i <= segments; ++i) {
    const float a = 2 * kPi * i / segments;
    b.vertex({radius * std::cos(a), y, radius * std::sin(a)}, n,
             {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i)
    b.triangle(centre, first + i, first + i + 1);
}
}  // namespace

static std::shared_ptr<Mesh> buildSphere(float radius, int segments, int rings) {
  MeshBuilder b;
  lathe(b, segments, rings, [radius](float t) {
    const float phi = kPi * (t - 0.5f);  // −π/2 (bottom) to π/2 (top)
    return glm::vec4(radius * std::cos(phi), radius * std::sin(phi), std::cos(phi), std::sin(phi));
  });
  return b.build("Sphere");
}

static std::shared_ptr<Mesh> buildCapsule(float radius, float height, int segments) {
  MeshBuilder b;
  // Half the length of the straight part: height 2 and radius 0.5 give 0.5. A height below the
  // diameter clamps to 0, which leaves a sphere of the given radius.
  const float half = std::max(0.f, height * 0.5f - radius);
  const int capSteps = std::max(4, segments / 4);
  lathe(b, segments, capSteps, [=](float t) {  // bottom cap
    const float phi = kPi * 0.5f * (t - 1.f);
    return glm::vec4(radius * std::cos(phi), -half + radius * std::sin(phi), std::cos(phi),
                     std::sin(phi));
  });
  lathe(b, segments, 1, [=](float t) {
    return glm::vec4(radius, -half + 2 * half * t, 1, 0);
  });
  lathe(b, segments, capSteps, [=](float t) {  // top cap
    const float phi = kPi * 0.5f * t;
    return glm::vec4(radius * std::cos(phi), half + radius * std::sin(phi), std::cos(phi),
                     std::sin(phi));
  });
  return b.build("Capsule");
}

static std::shared_ptr<Mesh> buildCylinder(float radius, float height, int segments) {
  MeshBuilder b;
  const float h = height * 0.5f;
  lathe(b, segments, 1, [=](float t) { return glm::vec4(radius, -h + height * t, 1, 0); });
  disc(b, radius, h, 1, segments);
  disc(b, radius, -h, -1, segments);
  return b.build("Cylinder");
}

static std::shared_ptr<Mesh> buildPlane(float width, float depth, int subdivisions) {
  MeshBuilder b;
  // At least one cell, which also keeps the divisions by n valid. With n = 2 there are 9 vertices
  // and 8 triangles.
  const int n = std::max(1, subdivisions);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
      b.vertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::up(), {u, v});
    }
  const uint32_t row = static_cast<uint32_t>(n + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j)
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
      const uint32_t a = j * row + i;
      b.triangle(a, a + 1, a + row + 1);
      b.triangle(a, a + row + 1, a + row);
    }
  return b.build("Plane");
}

static std::shared_ptr<Mesh> buildTorus(float radius, float tube, int segments, int sides) {
  MeshBuilder b;
  // The outer loop goes round the ring and the inner one round the tube; both repeat their first
  // vertex at the end so that uvs reach 1.
  for (int j = 0; j <= segments; ++j) {
    const float a = 2 * kPi * j / segments;
    const Vector3 centre{radius * std::cos(a), 0, radius * std::sin(a)};
    const Vector3 out{std::cos(a), 0, std::sin(a)};
    for (int i = 0; i <= sides; ++i) {
      const float s = 2 * kPi * i / sides;
      const Vector3 n = out * std::cos(s) + Vector3::up() * std::sin(s);
      b.vertex(centre + n * tube, n,
               {static_cast<float>(j) / segments, static_cast<float>(i) / sides});
    }
  }
  const uint32_t row = static_cast<uint32_t>(sides + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j)
    for (uint32_t i = 0; i < static_cast<uint32_t>(sides); ++i) {
      const uint32_t a = j * row + i;
      b.triangle(a, a + 1, a + row + 1);
      b.triangle(a, a + row + 1, a + row);
    }
  return b.build("Torus");
}

static std::shared_ptr<Mesh> buildWedge(Vector3 size) {
  MeshBuilder b;
  const Vector3 h = size * 0.5f;
  // Corners: the bottom face spans the whole size, the top edge runs along z at +x.
  const Vector3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z}, fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z};
  const Vector3 tb{h.x, h.y, -h.z}, tf{h.x, h.y, h.z};
  b.quad(bl, br, fr, fl, -Vector3::up());
  b.quad(br, tb, tf, fr, Vector3::right());
  // The slope runs along (size.x, size.y), and this is its perpendicular that points up and away
  // from +x: a size of 4 by 3 gives (-0.6, 0.8, 0).
  const Vector3 slope = Vector3{-size.y, size.x, 0}.normalized();
  b.quad(bl, tb, tf, fl, slope);
  // The two triangular ends, at -z and +z.
  for (float sz : {-1.f, 1.f}) {
    const Vector3 n{0, 0, sz};
    const uint32_t a = b.vertex(sz < 0 ? bl : fl, n, {0, 0});
    const uint32_t c = b.vertex(sz < 0 ? br : fr, n, {1, 0});
    const uint32_t d = b.vertex(sz < 0 ? tb : tf, n, {1, 1});
    b.triangle(a, c, d);
  }
  return b.build("Wedge");
}

// ---- remembered primitives ------------------------------------------------

namespace {
// Keys compare bit patterns as integers, so 0 and -0 count as different shapes, and even a NaN
// cannot upset the map's ordering.
uint32_t bitsOf(float f) { return std::bit_cast<uint32_t>(f); }
uint32_t bitsOf(int i) { return static_cast<uint32_t>(i); }
}  // namespace

// Scenes ask for the same few shapes over and over (every coin, every load of
// a stage): each is built once per set of arguments (bit for bit) and handed
// out as a fresh copy, which the caller may edit like a new one.
std::shared_ptr<Mesh> Mesh::primitive(const PrimitiveKey& key,
                                      const std::function<std::shared_ptr<Mesh>()>& build) {
  static std::mutex lock;  // scenes are built on several threads by the tools
  static std::map<PrimitiveKey, std::shared_ptr<const Mesh>> built;
  constexpr size_t kMostKept = 512;  // shapes from stage data vary; the memory stays bounded
  std::shared_ptr<const Mesh> original;
  {
    const std::lock_guard<std::mutex> hold(lock);
    if (auto it = built.find(key); it != built.end()) original = it->second;
  }
  if (!original) {
    // Built outside the lock so that other threads are not held up. Two threads may build the same
    // shape at once; emplace() then keeps the first, and each thread copies the one it made.
    std::shared_ptr<Mesh> made = build();
    {
      const std::lock_guard<std::mutex> hold(lock);
      // Drops every remembered shape at once. A thread still copying one holds its own shared_ptr,
      // so the data outlives the clear.
      if (built.size() >= kMostKept) built.clear();
      built.emplace(key, made);
    }
    original = std::move(made);
  }
  // GL objects and the cached box are not copied, so the copy makes its own buffers when first
  // drawn, and neither edits to it nor its destruction touch the remembered mesh.
  auto copy = std::make_shared<Mesh>();
  copy->name = original->name;
  copy->positions = original->positions;
  copy->normals = original->normals;
  copy->uvs = original->uvs;
  copy->colors = original->colors;
  copy->indices = original->indices;
  copy->version_ = original->version_;
  return copy;
}

// The leading number tells the shapes apart: a box and a wedge of equal size differ only there, so
// a new shape needs a number of its own. Every argument that affects the result must also be in
// the key, or calls with different values would share one mesh.
std::shared_ptr<Mesh> Mesh::box(Vector3 size) {
  return primitive({0, bitsOf(size.x), bitsOf(size.y), bitsOf(size.z)}, [&] { return buildBox(size); });
}
std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
  return primitive({1, bitsOf(radius), bitsOf(segments), bitsOf(rings)},
                   [&] { return buildSphere(radius, segments, rings); });
}
std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments) {
  return primitive({2, bitsOf(radius), bitsOf(height), bitsOf(segments)},
                   [&] { return buildCapsule(radius, height, segments); });
}
std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
  return primitive({3, bitsOf(radius), bitsOf(height), bitsOf(segments)},
                   [&] { return buildCylinder(radius, height, segments); });
}
std::shared_ptr<Mesh> Mesh::plane(float width, float depth, int subdivisions) {
  return primitive({4, bitsOf(width), bitsOf(depth), bitsOf(subdivisions)},
                   [&] { return buildPlane(width, depth, subdivisions); });
}
std::shared_ptr<Mesh> Mesh::torus(float radius, float tube, int segments, int sides) {
  return primitive({5, bitsOf(radius), bitsOf(tube), bitsOf(segments), bitsOf(sides)},
                   [&] { return buildTorus(radius, tube, segments, sides); });
}
std::shared_ptr<Mesh> Mesh::wedge(Vector3 size) {
  return primitive({6, bitsOf(size.x), bitsOf(size.y), bitsOf(size.z)}, [&] { return buildWedge(size); });
}

}  // namespace rr
