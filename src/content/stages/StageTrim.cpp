#include "content/stages/StageTrim.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "content/stages/StageBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace rr::stages {
namespace {

constexpr float kLift = 0.025f;       // metres above the surface a marking lies
constexpr float kLipDepth = 0.7f;     // metres along x a lip's band covers
constexpr float kLipCell = 1.f;       // metres across the track of one chequer
constexpr float kPostHeight = 1.8f;   // a rim's post
constexpr float kPostBand = 0.3f;     // its stripes
constexpr float kPostWidth = 0.16f;
constexpr float kLineWidth = 0.18f;   // a painted line
constexpr float kDashLength = 2.f, kDashEvery = 5.f;
constexpr float kMinLip = 0.3f;       // metres: a ramp lower than this has no lip band
constexpr float kRampEdge = 0.3f;     // the band along a ramp's two edges

// How an environment marks its track.
struct Palette {
  Color lipA, lipB;    // the chequers of a lip
  Color postA, postB;  // the stripes of a rim's post
  bool edgeLines = false;
  Color edge;
  bool centreDashes = false;
  Color centre;
};

Palette paletteOf(const Look& look) {
  Palette p;
  p.lipA = Color::hex(0xf4f4f4);
  p.lipB = Color::hex(0xd8262a);
  p.postA = Color::hex(0xf4f4f4);
  p.postB = Color::hex(0xd8262a);
  if (look.groundTexture == "asphalt") {
    p.lipA = Color::hex(0xffc81e);
    p.lipB = Color::hex(0x1c1c1c);
    p.postA = Color::hex(0xffc81e);
    p.postB = Color::hex(0x1c1c1c);
    p.edgeLines = true;
    p.edge = Color::hex(0xf2f2f2);
    p.centreDashes = true;
    p.centre = Color::hex(0xffc81e);
  } else if (look.groundTexture == "snow") {
    p.lipB = Color::hex(0xd02a3a);
    p.lipA = Color::hex(0x24406e);
    p.edgeLines = true;
    p.edge = Color::hex(0x3f6496);
  } else if (look.groundTexture == "sand") {
    p.lipA = Color::hex(0xffffff);
    p.lipB = Color::hex(0xc8321e);
  }
  return p;
}

struct Marks {
  MeshBuilder mesh;
  bool empty = true;

  // A strip on the surface from (x0, y0) to (x1, y1), across z0..z1.
  void strip(float x0, float y0, float x1, float y1, float z0, float z1, Color c) {
    const Vector3 n = Vector3{-(y1 - y0), x1 - x0, 0}.normalized();
    const Vector3 up = n * kLift;
    mesh.quad(Vector3{x0, y0, z0} + up, Vector3{x1, y1, z0} + up, Vector3{x1, y1, z1} + up,
              Vector3{x0, y0, z1} + up, n, c);
    empty = false;
  }
  // An upright box from `base` (its bottom's centre) with its top and four sides.
  void box(Vector3 base, Vector3 size, Color c) {
    const float x0 = base.x - size.x / 2, x1 = base.x + size.x / 2;
    const float y0 = base.y, y1 = base.y + size.y;
    const float z0 = base.z - size.z / 2, z1 = base.z + size.z / 2;
    mesh.quad({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, Vector3::up(), c);
    mesh.quad({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {0, 0, -1}, c);
    mesh.quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1}, c);
    mesh.quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {-1, 0, 0}, c);
    mesh.quad({x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}, {1, 0, 0}, c);
    empty = false;
  }
};

// A chequered band across the track, `depth` along x from x (negative: back
// towards smaller x), on the surface of slope `slope`.
void lip(Marks& m, const Palette& p, float x, float y, float depth, float slope) {
  const float h = kTrackWidth / 2;
  for (int row = 0; row < 2; ++row) {
    const float a = x + depth * static_cast<float>(row) / 2, b = x + depth * static_cast<float>(row + 1) / 2;
    const float ya = y + (a - x) * slope, yb = y + (b - x) * slope;
    int cell = row;
    for (float z = -h; z < h - 1e-3f; z += kLipCell, ++cell)
      m.strip(std::min(a, b), a < b ? ya : yb, std::max(a, b), a < b ? yb : ya, z,
              std::min(z + kLipCell, h), cell % 2 ? p.lipA : p.lipB);
  }
}

// A striped post behind the track at a rim.
void post(Marks& m, const Palette& p, float x, float y) {
  const float z = kTrackWidth / 2 + 0.35f;
  int band = 0;
  for (float at = 0; at < kPostHeight - 1e-3f; at += kPostBand, ++band)
    m.box({x, y + at, z}, {kPostWidth, std::min(kPostBand, kPostHeight - at), kPostWidth},
          band % 2 ? p.postA : p.postB);
}

// The lines painted along a stretch of riding surface.
void lines(Marks& m, const Palette& p, float x0, float y0, float x1, float y1) {
  const float h = kTrackWidth / 2;
  if (p.edgeLines)
    for (float z : {-h + 0.25f, h - 0.25f - kLineWidth})
      m.strip(x0, y0, x1, y1, z, z + kLineWidth, p.edge);
  if (p.centreDashes) {
    const float slope = (y1 - y0) / (x1 - x0);
    // Dashes keep their rhythm from piece to piece: they start at multiples of kDashEvery.
    for (float a = std::ceil(x0 / kDashEvery) * kDashEvery; a < x1; a += kDashEvery) {
      const float b = std::min(a + kDashLength, x1);
      m.strip(a, y0 + (a - x0) * slope, b, y0 + (b - x0) * slope, -kLineWidth / 2, kLineWidth / 2,
              p.centre);
    }
  }
}

}  // namespace

GameObject& buildStageTrim(World& world, Transform& parent, const Stage& stage, const Look& look) {
  const Palette p = paletteOf(look);
  Marks m;
  const Color wall = look.pitColor * 0.35f + Color{0, 0, 0, 0.65f};
  float x = stage.originX, y = stage.originY;
  for (size_t i = 0; i < stage.track.size(); ++i) {
    const Segment& s = stage.track[i];
    const float x1 = x + s.length;
    switch (s.kind) {
      case SegmentKind::kFlat:
        lines(m, p, x, y, x1, y);
        break;
      case SegmentKind::kRamp: {
        lines(m, p, x, y, x1, y + s.rise);
        const float slope = s.rise / s.length;
        const float depth = std::min(kLipDepth, s.length / 2);
        // The lip is the ramp's high end: its top going up, its start going down.
        if (s.rise >= kMinLip) lip(m, p, x1, y + s.rise, -depth, slope);
        else if (s.rise <= -kMinLip) lip(m, p, x, y, depth, slope);
        // A ramp of any height stands out from the flat by its edges.
        if (std::fabs(s.rise) >= kMinLip)
          for (float z : {-kTrackWidth / 2, kTrackWidth / 2 - kRampEdge})
            m.strip(x, y, x1, y + s.rise, z, z + kRampEdge, p.lipB);
        y += s.rise;
        break;
      }
      case SegmentKind::kBump:
        break;
      case SegmentKind::kGap: {
        const float far = y + s.rise;
        lip(m, p, x, y, -std::min(kLipDepth, 2.f), 0);
        lip(m, p, x1, far, std::min(kLipDepth, 2.f), 0);
        post(m, p, x - 0.3f, y);
        post(m, p, x1 + 0.3f, far);
        // The pit's back wall, from its floor up to the lower of its rim and the plain.
        const float lower = std::min(y, far);
        const PitEnding e = pitEnding(look, x, x1, lower);
        const float top = std::min(lower, look.plainHeight);
        const float z = kTrackWidth / 2 - 0.02f;
        if (top > e.floor)
          m.mesh.quad({x, e.floor, z}, {x1, e.floor, z}, {x1, top, z}, {x, top, z}, {0, 0, -1},
                      wall);
        y = far;
        break;
      }
    }
    x = x1;
  }
  GameObject& trim = world.create("Trim", &parent);
  if (!m.empty) {
    MeshRenderer& r = trim.addComponent<MeshRenderer>(m.mesh.build("Trim"),
                                                      Material::lit(Color::white(), 0.3f, 0.15f));
    r.castShadows = false;
  }
  return trim;
}

}  // namespace rr::stages
