/*
 * Turns a stage's description into objects under an inactive root: ground pieces and pits from the
 * track profile, then zones, obstacles, items and scenery; it also sets the sky and the backdrop.
 * A stage is built whole by buildStage, or in two steps, where buildStageOutline makes the start
 * and finish and keeps the data for a later buildStageContent on the same root. Both ways go
 * through fillStage, which fixes the order. The track is a list of segments walked from the origin
 * while x and height add up, and several helpers repeat that walk, so a change to how a segment
 * moves the height has to be made in all of them.
 */
#include "content/stages/StageBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "bike/StableBikeLevel9.h"
#include "bike/StableBikeLevel9Disable.h"
#include "content/CameraRig.h"
#include "content/PropTemplates.h"
#include "content/ReflectiveSurface.h"
#include "content/TeachingProps.h"
#include "content/stages/StageContent.h"
#include "content/stages/StageTrim.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/os/Settings.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "props/StandUpright.h"
#include "session/Checkpoint.h"

namespace rr::stages {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTurfDepth = 0.45f;  // the top band of a ground piece's face
constexpr float kTexelMetres = 4.f;  // one texture repeat per this many metres
// Measured from the plain, whereas kPitRoom is measured from the gap's lower rim; pitEnding takes
// whichever floor is deeper.
constexpr float kPitDepth = 4.f;     // how far a gap's floor lies below the plain
constexpr float kPitRoom = 3.f;      // at least this far below the gap's lower rim
// The pit's "Water" stays this far below the lower rim and the plain, clear of
// the decks that carry the bike across (a ferry's deck rides below the rims).
constexpr float kPitClearance = 1.f;

// A point of the track's profile seen from the side; the extrusion supplies z.
struct Point {
  float x, y;
};

// Makes a new material on each call, so code that wants several parts to share one keeps the
// returned pointer.
std::shared_ptr<Material> lit(Color c, float gloss = 0.2f, float specular = 0.1f) {
  return Material::lit(c, gloss, specular);
}

std::shared_ptr<Material> unlit(Color c) { return Material::unlit(c); }

// Generated textures, read once per run.
std::shared_ptr<Texture> generatedTexture(const std::string& name, Log& log) {
  // Failures are cached as well: a texture that can't be read is stored as null, so its error is
  // logged once and later calls return null without touching the disk.
  static std::map<std::string, std::shared_ptr<Texture>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  std::string error;
  std::shared_ptr<Texture> t =
      Texture2D::load(generatedAssetsFolder() / "textures" / (name + ".png"), &error);
  if (!t) log.error("Stage look: texture '" + name + "' cannot be read: " + error);
  cache[name] = t;
  return t;
}

GameObject& child(World& world, std::string name, Transform* parent, Vector3 localPosition) {
  GameObject& o = world.create(std::move(name), parent);
  o.transform().setLocalPosition(localPosition);
  return o;
}

GameObject& visual(World& world, std::string name, Transform* parent, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> material, Vector3 localPosition, Vector3 euler = {},
                   Vector3 scale = Vector3::one()) {
  // Adds no collider; callers that need one add it to the returned object. Many pass a unit mesh
  // and give the size as scale.
  GameObject& o = child(world, std::move(name), parent, localPosition);
  o.transform().setLocalEulerAngles(euler);
  o.transform().setLocalScale(scale);
  o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

// A ground piece: the profile `top` (left to right, x relative to the piece's
// origin) over a flat bottom, extruded across the track. UVs are in world
// metres (offset by `worldX`) so the texture runs on from piece to piece.
std::shared_ptr<Mesh> groundMesh(const std::vector<Point>& top, float bottom, float worldX,
                                 const Look& look) {
  // Needs at least two points with x increasing: the surface normal points up only when each point
  // lies to the right of the one before, and the ends read the first and last point.
  MeshBuilder b;
  const float h = kTrackWidth / 2;
  const Color turf = look.groundTop;
  const Color earth = look.groundSide;
  // The added 0.4 gives back the alpha that the factor takes away: an opaque colour has 0.6 + 0.4
  // = 1.
  const Color deep = earth * 0.6f + Color{0, 0, 0, 0.4f};
  // Adding worldX makes the texture meet at the seams. A piece from 0 to 20 has its origin at 10,
  // so its right end gives (10 + 10) / 4 = 5; the next, from 20 to 40, starts at (−10 + 30) / 4 =
  // 5.
  auto uv = [&](float u, float v) { return glm::vec2((u + worldX) / kTexelMetres, v / kTexelMetres); };
  for (size_t i = 0; i + 1 < top.size(); ++i) {
    const Point a = top[i], c = top[i + 1];
    // The riding surface.
    const Vector3 n = Vector3{-(c.y - a.y), c.x - a.x, 0}.normalized();
    // The normal is the segment's direction turned a quarter to the left: a run of 4 with a rise
    // of 3 gives (−0.6, 0.8). Each segment has vertices of its own, so the shading breaks at every
    // bend.
    const uint32_t v0 = b.vertex({a.x, a.y, -h}, n, uv(a.x, -h), turf);
    const uint32_t v1 = b.vertex({c.x, c.y, -h}, n, uv(c.x, -h), turf);
    const uint32_t v2 = b.vertex({c.x, c.y, h}, n, uv(c.x, h), turf);
    const uint32_t v3 = b.vertex({a.x, a.y, h}, n, uv(a.x, h), turf);
    b.triangle(v0, v1, v2);
    b.triangle(v0, v2, v3);
    // Front and back faces: a turf band, then the earth darkening downwards.
    for (float z : {-h, h}) {
      const Vector3 fn{0, 0, z < 0 ? -1.f : 1.f};
      // The band's lower edge runs parallel to the slope, so the turf keeps its thickness on ramps
      // and bumps.
      const float ta = a.y - kTurfDepth, tc = c.y - kTurfDepth;
      const uint32_t t0 = b.vertex({a.x, a.y, z}, fn, uv(a.x, a.y), turf);
      const uint32_t t1 = b.vertex({c.x, c.y, z}, fn, uv(c.x, c.y), turf);
      const uint32_t t2 = b.vertex({c.x, tc, z}, fn, uv(c.x, tc), turf * 0.8f);
      const uint32_t t3 = b.vertex({a.x, ta, z}, fn, uv(a.x, ta), turf * 0.8f);
      b.triangle(t0, t1, t2);
      b.triangle(t0, t2, t3);
      // These repeat the positions of t3 and t2 with another colour. Sharing the vertices would
      // blend turf into earth instead of leaving a sharp edge.
      const uint32_t e0 = b.vertex({a.x, ta, z}, fn, uv(a.x, ta), earth);
      const uint32_t e1 = b.vertex({c.x, tc, z}, fn, uv(c.x, tc), earth);
      const uint32_t e2 = b.vertex({c.x, bottom, z}, fn, uv(c.x, bottom), deep);
      const uint32_t e3 = b.vertex({a.x, bottom, z}, fn, uv(a.x, bottom), deep);
      b.triangle(e0, e1, e2);
      b.triangle(e0, e2, e3);
    }
  }
  // The two ends.
  for (const Point p : {top.front(), top.back()}) {
    // The left end faces −x and the right end +x; both show where a gap opens beside the piece.
    const Vector3 n{p.x == top.front().x ? -1.f : 1.f, 0, 0};
    const uint32_t v0 = b.vertex({p.x, p.y, -h}, n, uv(-h, p.y), earth);
    const uint32_t v1 = b.vertex({p.x, p.y, h}, n, uv(h, p.y), earth);
    const uint32_t v2 = b.vertex({p.x, bottom, h}, n, uv(h, bottom), deep);
    const uint32_t v3 = b.vertex({p.x, bottom, -h}, n, uv(-h, bottom), deep);
    b.triangle(v0, v1, v2);
    b.triangle(v0, v2, v3);
  }
  return b.build("Ground");
}

float pitTop(const Look& look) { return look.plainHeight - kPitDepth; }

// One ground piece from `top` (world x, y), its origin at the middle of its x range.
void groundPiece(World& world, Transform& parent, const std::vector<Point>& worldTop, float bottom,
                 const Look& look, const std::shared_ptr<Material>& material, int serial) {
  // Only x is made relative to the middle. The object stays at y = 0, so the heights in the
  // profile remain heights in the parent's space.
  const float mid = (worldTop.front().x + worldTop.back().x) / 2;
  std::vector<Point> top;
  for (const Point p : worldTop) top.push_back({p.x - mid, p.y});
  GameObject& o = visual(world, "Ground" + std::to_string(serial), &parent,
                         groundMesh(top, bottom, mid, look), material, {mid, 0, 0});
  // The exact comparison works because a flat segment passes the same y for both ends. Flat pieces
  // get a box; ramps and bumps take the other branch.
  const bool flat = top.size() == 2 && top[0].y == top[1].y;
  if (flat) {
    BoxCollider& box = o.addComponent<BoxCollider>();
    // The box fills the whole piece from top to bottom: with the top at 0 and the bottom at −5 it
    // is 5 high and centred at −2.5.
    box.setSize({top[1].x - top[0].x, top[0].y - bottom, kTrackWidth});
    box.setCenter({0, (top[0].y + bottom) / 2, 0});
  } else {
    // Only corner points are handed over, no triangles: each profile point on both sides, then the
    // four bottom corners. A ramp gives 4 + 4 = 8 points, a bump with its nine profile points 18 +
    // 4 = 22.
    std::vector<Vector3> hull;
    for (const Point p : top)
      for (float z : {-kTrackWidth / 2, kTrackWidth / 2}) hull.push_back({p.x, p.y, z});
    for (float x : {top.front().x, top.back().x})
      for (float z : {-kTrackWidth / 2, kTrackWidth / 2}) hull.push_back({x, bottom, z});
    o.addComponent<MeshCollider>().setMesh(std::move(hull));
  }
}

}  // namespace

// With the plain at 0 and the lower rim at 2, the floor is min(−4, −1) = −4 and the water's top
// min(2, 0) − 1 = −1. With the rim at −3 the floor drops to −6 and the top to −4. pit and
// lowestGroundOf both rely on this, so the reported lowest ground matches what is built.
PitEnding pitEnding(const Look& look, float x0, float x1, float lowerRim) {
  const float floor = std::min(pitTop(look), lowerRim - kPitRoom);
  return {x0, x1, floor, std::min(lowerRim, look.plainHeight) - kPitClearance};
}

namespace {

// The floor of a gap, well below the plain, and over it, across the whole
// pit, a volume tagged "Water": a bike that drops in sinks there (the bike's
// and the rider's crash) before it can come to rest on the floor out of sight.
// It stays below the rims and the plain, where jumps, bridges and carriers pass.
// Returns the floor's top.
float pit(World& world, Transform& parent, float x0, float x1, float lowerRim, const Look& look,
          int serial) {
  const PitEnding e = pitEnding(look, x0, x1, lowerRim);
  // The extra 0.2 pushes floor and water 0.1 under the ground on each side, so no slit is left at
  // the rims.
  const float length = x1 - x0 + 0.2f;
  // The box is 1 high and centred half a metre below e.floor, which puts its upper face exactly at
  // the floor height.
  GameObject& o = visual(world, "Pit" + std::to_string(serial), &parent, Mesh::box(),
                         lit(look.pitColor, 0.6f, 0.3f), {(x0 + x1) / 2, e.floor - 0.5f, 0}, {},
                         {length, 1.f, kTrackWidth});
  o.addComponent<BoxCollider>();
  GameObject& sink = child(world, "PitDrop" + std::to_string(serial), &parent,
                           {(x0 + x1) / 2, (e.floor + e.top) / 2, 0});
  sink.setTag("Water");
  sink.setLayer(layer::kIgnoreRaycast);
  BoxCollider& volume = sink.addComponent<BoxCollider>();
  volume.setTrigger(true);
  // With the present constants the water is at least 2 deep, so the 0.1 minimum only matters if
  // they are changed; it keeps the box from getting a zero or negative height.
  volume.setSize({length, std::max(e.top - e.floor, 0.1f), kTrackWidth});
  return e.floor;
}

void finishGate(World& world, Transform& root, Vector3 at, float groundY) {
  // The trigger is centred on the stage's finish point, which need not be at ground level.
  GameObject& finish = child(world, "Finish", &root, at);
  finish.setTag("Complete");
  BoxCollider& volume = finish.addComponent<BoxCollider>();
  volume.setTrigger(true);
  volume.setSize({3, 6, kTrackWidth});
  // The gate stands behind the track, facing the camera; a chequered strip crosses the road.
  auto chequer = std::make_shared<Material>("Lit");
  chequer->setMainTexture(Texture2D::checker(64, 8, Color::white(), Color::hex(0x111111)));
  // Brings the visible parts down to the road. With the finish at y = 3 and the ground at 1, rise
  // is −2, so a post's centre is at 3 − 2 + 3 = 4 and its 6 m reach down to 1.
  const float rise = groundY - at.y;
  auto post = lit(Color::hex(0xd8d8d8), 0.6f, 0.4f);
  for (float dx : {-3.2f, 3.2f})
    visual(world, "Post", &finish.transform(), Mesh::cylinder(0.18f, 6.f, 12), post,
           {dx, rise + 3.f, kTrackWidth / 2 + 0.6f});
  visual(world, "Banner", &finish.transform(), Mesh::box(), chequer, {0, rise + 5.3f, kTrackWidth / 2 + 0.6f},
         {}, {6.8f, 1.3f, 0.1f});
  // Centred 0.02 above the road and 0.04 thick, so it lies on the surface and its top doesn't
  // flicker against the ground. It has no collider and the wheels don't feel it.
  visual(world, "Line", &finish.transform(), Mesh::box(), chequer, {0, rise + 0.02f, 0}, {},
         {1.6f, 0.04f, kTrackWidth});
}

// Paints its gate's lamps the first time the bike's body passes through.
class CheckpointGate : public BehaviourOf<CheckpointGate> {
 public:
  // Only an object tagged "Player" counts, which on the bike is the frame, so wheels and forks
  // passing through change nothing. passed_ is never cleared, so going back and forth paints the
  // lamps once.
  void onTriggerEnter(Collider& other) override {
    if (passed_ || !other.gameObject().compareTag("Player")) return;
    passed_ = true;
    for (Checkpoint* c : gameObject().getComponentsInChildren<Checkpoint>()) c->CheckPointColorChanger();
  }

 private:
  bool passed_ = false;
};

// Declared ahead because zone needs it for the icicles.
unsigned pick(Vector3 at, unsigned count);

// Every zone gets a trigger box whose tag carries its meaning; "Checkpoint" and "gravity" also get
// scenery, and another tag stays invisible. All scenery is placed relative to the centre of the
// box, not to the ground.
void zone(World& world, Transform& root, const Zone& z, int serial) {
  GameObject& o = child(world, z.tag + std::to_string(serial), &root, z.at);
  o.setTag(z.tag);
  BoxCollider& box = o.addComponent<BoxCollider>();
  box.setTrigger(true);
  box.setSize(z.size);
  if (z.tag == "Checkpoint") {
    // A pair of banded poles on either side of the track.
    auto band = lit(Color::hex(0x1f8fff), 0.5f, 0.3f);
    // The poles stand 0.4 outside each edge of the track and are as tall as the zone, with a lamp
    // just above each top.
    for (float zz : {-kTrackWidth / 2 - 0.4f, kTrackWidth / 2 + 0.4f}) {
      visual(world, "Pole", &o.transform(), Mesh::cylinder(0.12f, z.size.y, 10), band,
             {0, 0, zz});
      GameObject& lamp = visual(world, "Lamp", &o.transform(), Mesh::sphere(0.3f, 14, 8),
                                unlit(Color::hex(0xffe14a)), {0, z.size.y / 2 + 0.2f, zz});
      // Each lamp names its own renderer as the thing to recolour; CheckpointGate later finds
      // these components below the gate.
      lamp.addComponent<Checkpoint>().objectToChangeColor = lamp.getComponent<MeshRenderer>();
    }
    o.addComponent<CheckpointGate>();
  } else if (z.tag == "gravity") {
    // A cave around the low-gravity stretch: a back wall, a roof and icicles
    // (scenery only), open towards the camera.
    auto rock = lit(Color::hex(0x5d6b7a), 0.3f, 0.2f);
    auto ice = lit(Color::hex(0xcfe8ff), 0.8f, 0.6f);
    // The roof line is 1.5 above the trigger's top, so the whole volume fits below the cave's
    // ceiling.
    const float roof = z.size.y / 2 + 1.5f;
    visual(world, "CaveWall", &o.transform(), Mesh::box(), rock, {0, 0, kTrackWidth / 2 + 1.2f}, {},
           {z.size.x + 2, z.size.y + 6, 1.2f});
    visual(world, "CaveRoof", &o.transform(), Mesh::box(), rock, {0, roof + 0.5f, 0}, {},
           {z.size.x + 2, 1.2f, kTrackWidth + 3});
    // One icicle every 3 m, starting 1.5 in: a zone 12 long gets them at −4.5, −1.5, 1.5 and 4.5,
    // one of 1.5 or less gets none. Their tops reach roof + 0.1 while the roof's underside is at
    // roof − 0.1, so they grow out of it. pick moves each 0, 0.5 or 1 m away from the back edge.
    for (float x = -z.size.x / 2 + 1.5f; x < z.size.x / 2; x += 3.f)
      visual(world, "Icicle", &o.transform(), Mesh::cylinder(0.12f, 1.4f, 8), ice,
             {x, roof - 0.6f, kTrackWidth / 2 - 0.5f * static_cast<float>(pick({x, 0, 0}, 3))});
  }
}

// A trigger box the wheel rays pass through.
GameObject& volume(World& world, Transform& root, std::string name, const std::string& tag, Vector3 at,
                   Vector3 size) {
  GameObject& o = child(world, std::move(name), &root, at);
  o.setTag(tag);
  o.setLayer(layer::kIgnoreRaycast);
  BoxCollider& box = o.addComponent<BoxCollider>();
  box.setTrigger(true);
  box.setSize(size);
  return o;
}

// Sends each kind to its builder and puts the result under the stage's root. The serial is the
// item's index in the stage and is used only to number the names of some objects.
void item(World& world, Transform& root, const Item& it, int serial) {
  const std::string n = std::to_string(serial);
  switch (it.kind) {
    case ItemKind::kCoin:
      buildCoin(world, it.at, &root);
      break;
    case ItemKind::kCheckpoint: {
      // The offset of 100 keeps names apart from the checkpoints listed as zones: item 3 becomes
      // "Checkpoint103", zone 3 "Checkpoint3". This holds while a stage has no more than 100
      // zones.
      zone(world, root, {"Checkpoint", it.at, {1.5f, 6, kTrackWidth}}, 100 + serial);
      break;
    }
    case ItemKind::kTnt:
      buildTntGate(world, it.at, &root);
      break;
    case ItemKind::kDrums:
      buildFallingDrums(world, it.at, it.drumsAt, it.count, &root);
      break;
    case ItemKind::kPlatform:
      buildRotatingPlatform(world, it.at, it.length, it.speed, &root);
      break;
    case ItemKind::kCrowd:
      buildCrowd(world, it.at, it.people, &root);
      break;
    case ItemKind::kStable9:
      volume(world, root, "StableLevel9_" + n, kPropVolumeTag, it.at, it.size)
          .addComponent<StableBikeLevel9>();
      break;
    case ItemKind::kStable9Off:
      volume(world, root, "StableLevel9Off" + n, kPropVolumeTag, it.at, it.size)
          .addComponent<StableBikeLevel9Disable>();
      break;
    case ItemKind::kZoomOut:
      // The three camera volume builders are called without a parent, so their objects are moved
      // under the root afterwards; otherwise they would not belong to the stage.
      buildZoomOutVolume(world, {it.at, it.size}).transform().setParent(&root);
      break;
    case ItemKind::kZoomIn:
      buildZoomInVolume(world, {it.at, it.size}).transform().setParent(&root);
      break;
    case ItemKind::kFarView:
      buildDistanceIncreaserVolume(world, {it.at, it.size}).transform().setParent(&root);
      break;
    case ItemKind::kCarrier: {
      // A carrier that is neither a boat nor a lift becomes a cable car, and so would a kind added
      // later.
      const CarrierLook look = it.carrier == CarrierKind::kBoat   ? CarrierLook::kBoat
                               : it.carrier == CarrierKind::kLift ? CarrierLook::kLift
                                                                  : CarrierLook::kCableCar;
      buildCarrier(world, look, it.at, it.to, it.seconds, &root, it.length);
      break;
    }
    case ItemKind::kPunch:
      buildPunch(world, it.at, &root);
      break;
    case ItemKind::kHeli:
      buildHelicopter(world, it.at, it.to, it.seconds, &root);
      break;
    case ItemKind::kBall:
      buildJumpingBall(world, it.at, &root);
      break;
    case ItemKind::kBridge:
      buildBreakableBridge(world, it.at, it.length, &root);
      break;
    case ItemKind::kRolling:
      buildRollingDrums(world, it.at, it.drumsAt, it.count, &root);
      break;
    case ItemKind::kTube:
      buildTube(world, it.at, it.length, it.height, &root);
      break;
    case ItemKind::kStones:
      buildStones(world, it.at, it.height, &root);
      break;
    case ItemKind::kBanner:
      buildBanner(world, it.at, &root);
      break;
    case ItemKind::kCrate:
      buildFallingCrate(world, it.at, it.height, &root);
      break;
    case ItemKind::kTutorial: {
      // The lower face of the prompt's volume is taken as the ground. A volume centred at (20, 3)
      // and 6 high gives 0, so without a given place the sign hangs at x = 28, y = 3.2, behind the
      // track.
      const float ground = it.at.y - it.size.y / 2;
      const Vector3 sign = it.toGiven ? it.to : Vector3{it.at.x + 8, ground + 3.2f, kTrackWidth / 2 + 1.5f};
      buildTutorialPrompt(world, it.at, it.size, it.prompt,
                          it.text.empty() ? defaultPromptText(it.prompt) : it.text, sign, &root);
      break;
    }
    case ItemKind::kCameraTarget:
      buildCameraTarget(world, it.at, it.size, it.toBike, &root);
      break;
    case ItemKind::kDrone:
      buildDrone(world, it.at, it.height, &root);
      break;
    case ItemKind::kGate:
      buildBoomGate(world, it.at, &root);
      break;
    case ItemKind::kSpinner:
      buildSpinner(world, it.at, it.height, it.length, it.speed, &root);
      break;
    case ItemKind::kWater: {
      GameObject& water = volume(world, root, "Water" + n, "Water", it.at, it.size);
      // The sheet is 0.1 thick and centred 0.05 below the top, so the visible surface is level
      // with the top of the trigger.
      visual(world, "Surface", &water.transform(), Mesh::box(), lit(Color::hex(0x2a8fc8), 0.9f, 0.6f),
             {0, it.size.y / 2 - 0.05f, 0}, {}, {it.size.x, 0.1f, it.size.z});
      break;
    }
  }
}

void obstacle(World& world, Transform& root, const Obstacle& ob, int serial) {
  const bool box = ob.shape == ObstacleShape::kBox;
  GameObject& o = visual(world, (box ? "Crate" : "Barrel") + std::to_string(serial), &root,
                         box ? Mesh::box() : Mesh::cylinder(0.5f, 1.f, 18), lit(ob.color, 0.3f, 0.2f),
                         ob.at, {}, ob.size);
  // The collider is given no size of its own for a box, and height 1 for a barrel, because the
  // meshes are of unit size and ob.size is applied as the object's scale.
  if (box) o.addComponent<BoxCollider>();
  else o.addComponent<CylinderCollider>().setHeight(1.f);
}

// A cone (base at y = 0, apex at `height`).
std::shared_ptr<Mesh> cone(float radius, float height, int segments = 14) {
  MeshBuilder b;
  // A cone's side leans so that its normal rises by radius / height for each unit outwards; for
  // radius 1.6 and height 2.2 that is about 0.73. The height must not be 0.
  const float slope = radius / height;
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vector3 p0{radius * std::cos(a0), 0, radius * std::sin(a0)};
    const Vector3 p1{radius * std::cos(a1), 0, radius * std::sin(a1)};
    const Vector3 n0 = Vector3{std::cos(a0), slope, std::sin(a0)}.normalized();
    const Vector3 n1 = Vector3{std::cos(a1), slope, std::sin(a1)}.normalized();
    // The tip has no single normal, so each side triangle uses the average of its two lower ones
    // there.
    const Vector3 nm = (n0 + n1).normalized();
    b.triangle(b.vertex(p0, n0), b.vertex(p1, n1), b.vertex({0, height, 0}, nm));
    // A second triangle per step closes the base, with vertices of its own because its normal
    // points straight down.
    b.triangle(b.vertex(p0, Vector3{0, -1, 0}), b.vertex(p1, Vector3{0, -1, 0}),
               b.vertex({0, 0, 0}, Vector3{0, -1, 0}));
  }
  return b.build("Cone");
}

// A small deterministic choice from a position, so scenery varies without randomness.
// Far-off positions (beyond an int, or an infinite sum) still pick: the
// remainder is taken in floating point and the result is always below `count`.
unsigned pick(Vector3 at, unsigned count) {
  // The height y plays no part. At x = 10, z = 0 the sum is 70, which for a count of 3 picks 1;
  // the sign is dropped, so x = −10 picks the same. The count must not be 0.
  const float h = std::floor(at.x * 7.f + at.z * 13.f);
  if (!std::isfinite(h)) return 0;
  return static_cast<unsigned>(std::fmod(std::fabs(static_cast<double>(h)), count));
}

}  // namespace

// The parts are set out around the prop's own origin and scaled together by p.scale. A kind that
// matches no branch gives an empty object rather than an error. Only buildings, towers, rocks and
// hills look at p.color.
GameObject& buildProp(World& world, const Prop& p, Transform* parent) {
  GameObject& o = child(world, p.kind, parent, p.at);
  o.transform().setLocalScale(Vector3::one() * p.scale);
  Transform* t = &o.transform();
  const std::string& k = p.kind;
  if (k == "palm") {
    // Four pieces, each 1.6 long and 1.5 above the one before, so they overlap; each is thinner,
    // further along x and tilted 6 degrees more, which bends the trunk towards the crown.
    auto bark = lit(Color::hex(0x8a6a45));
    for (int i = 0; i < 4; ++i)
      visual(world, "Trunk", t, Mesh::cylinder(0.22f - 0.03f * static_cast<float>(i), 1.6f, 10), bark,
             {0.18f * static_cast<float>(i), 0.8f + 1.5f * static_cast<float>(i), 0}, {0, 0, -6.f * static_cast<float>(i)});
    auto leaf = lit(Color::hex(0x2f9a3a), 0.3f, 0.2f);
    for (int i = 0; i < 7; ++i) {
      const float yaw = 360.f * static_cast<float>(i) / 7.f;
      // An empty arm at the crown carries the turn, about 51 degrees per frond, so every leaf can
      // use the same offset and droop in the arm's space.
      GameObject& arm = child(world, "Frond", t, {0.6f, 6.0f, 0});
      arm.transform().setLocalEulerAngles({0, yaw, 0});
      visual(world, "Leaf", &arm.transform(), Mesh::sphere(0.5f, 12, 6), leaf, {1.3f, -0.35f, 0},
             {0, 0, -22}, {2.8f, 0.16f, 0.7f});
    }
    visual(world, "Nuts", t, Mesh::sphere(0.3f, 10, 6), lit(Color::hex(0x5a3f22)), {0.6f, 5.75f, 0});
  } else if (k == "hut") {
    visual(world, "Walls", t, Mesh::box(), lit(Color::hex(0xc9a46a)), {0, 1.2f, 0}, {}, {4, 2.4f, 3.4f});
    // A square beam stood on its edge makes the gable: 2.8 × √2 ≈ 3.96 wide, about the width of
    // the walls, with its lower half mostly hidden inside them.
    visual(world, "Roof", t, Mesh::box(), lit(Color::hex(0x9b7a3a)), {0, 2.9f, 0}, {0, 0, 45},
           {2.8f, 2.8f, 3.8f});
    visual(world, "Door", t, Mesh::box(), lit(Color::hex(0x5b3b1b)), {0.6f, 0.9f, -1.72f}, {}, {0.9f, 1.8f, 0.05f});
  } else if (k == "boat") {
    visual(world, "Hull", t, Mesh::box(), lit(Color::hex(0xffffff), 0.5f, 0.3f), {0, 0.4f, 0}, {},
           {5, 0.9f, 1.8f});
    visual(world, "Stripe", t, Mesh::box(), lit(Color::hex(0xd23a2a)), {0, 0.55f, -0.91f}, {}, {5, 0.2f, 0.02f});
    visual(world, "Mast", t, Mesh::cylinder(0.07f, 5.f, 8), lit(Color::hex(0x8a6a45)), {0.3f, 3.3f, 0});
    visual(world, "Sail", t, Mesh::box(), lit(Color::hex(0xf4f0e4)), {-0.7f, 3.2f, 0}, {}, {1.9f, 3.6f, 0.04f});
  } else if (k == "building" || k == "tower") {
    static const Color facades[] = {Color::hex(0xc8b8a0), Color::hex(0x8fa3b8), Color::hex(0xb56a4e),
                                    Color::hex(0xd8d2c4), Color::hex(0x6e7c8e), Color::hex(0xe0c46c)};
    const bool tower = k == "tower";
    // A given colour wins over the one picked by position. On a tower it reaches only the roof,
    // since the block has a fixed colour.
    const Color facade = p.color.value_or(facades[pick(p.at, 6)]);
    // Buildings come in three heights, 14, 18 or 22, chosen by position; a tower is always 34.
    const float w = tower ? 7.f : 9.f, hgt = tower ? 34.f : 14.f + 4.f * static_cast<float>(pick(p.at, 3));
    visual(world, "Block", t, Mesh::box(), lit(tower ? Color::hex(0x5f7f9f) : facade, 0.6f, 0.3f),
           {0, hgt / 2, 0}, {}, {w, hgt, 7});
    auto glass = lit(Color::hex(0x27384a), 0.9f, 0.7f);
    auto lights = unlit(Color::hex(0xffe9a8));
    // A row every 3 m up to 1 m below the top, so a 14 m building has four, at 2.5, 5.5, 8.5 and
    // 11.5. The prop's x goes into pick along with the row's height, so different buildings light
    // different rows.
    for (float y = 2.5f; y < hgt - 1.f; y += 3.f)
      visual(world, "Windows", t, Mesh::box(), pick({y, 0, p.at.x}, 5) == 0 ? lights : glass,
             {0, y, -3.52f}, {}, {w - 1.2f, 1.3f, 0.05f});
    visual(world, "Roof", t, Mesh::box(), lit(facade * 0.7f + Color{0, 0, 0, 0.3f}), {0, hgt + 0.3f, 0}, {},
           {w + 0.4f, 0.6f, 7.4f});
    o.addComponent<StandUpright>();
  } else if (k == "lamp") {
    visual(world, "Pole", t, Mesh::cylinder(0.08f, 5.f, 8), lit(Color::hex(0x3a3f46), 0.6f, 0.5f), {0, 2.5f, 0});
    visual(world, "Arm", t, Mesh::box(), lit(Color::hex(0x3a3f46)), {-0.5f, 5.f, 0}, {}, {1.1f, 0.1f, 0.12f});
    visual(world, "Bulb", t, Mesh::sphere(0.22f, 12, 8), unlit(Color::hex(0xfff2c0)), {-1.0f, 4.85f, 0});
    o.addComponent<StandUpright>();
  } else if (k == "cactus") {
    auto green = lit(Color::hex(0x4f8a3a), 0.3f, 0.2f);
    visual(world, "Stem", t, Mesh::capsule(0.35f, 3.6f, 12), green, {0, 1.8f, 0});
    visual(world, "ArmL", t, Mesh::capsule(0.22f, 1.4f, 10), green, {-0.62f, 2.2f, 0});
    visual(world, "ArmLJoin", t, Mesh::capsule(0.2f, 0.9f, 10), green, {-0.35f, 1.6f, 0}, {0, 0, 90});
    visual(world, "ArmR", t, Mesh::capsule(0.2f, 1.1f, 10), green, {0.6f, 2.7f, 0});
    visual(world, "ArmRJoin", t, Mesh::capsule(0.18f, 0.8f, 10), green, {0.33f, 2.25f, 0}, {0, 0, 90});
  } else if (k == "mesa") {
    auto rock = lit(Color::hex(0xb8643a));
    visual(world, "Base", t, Mesh::cylinder(3.f, 2.f, 9), rock, {0, 1.f, 0}, {}, {1.2f, 1, 0.8f});
    visual(world, "Top", t, Mesh::cylinder(2.6f, 1.2f, 9), lit(Color::hex(0xd0804a)), {0, 2.6f, 0}, {}, {1.1f, 1, 0.75f});
  } else if (k == "rock") {
    // The position picks one of six yaw angles, 0 to 150 in steps of 30, so rocks of the same
    // shape don't look alike.
    visual(world, "Stone", t, Mesh::sphere(0.6f, 10, 6), lit(p.color.value_or(Color::hex(0x8e8a84)), 0.2f, 0.1f), {0, 0.3f, 0},
           {0, 30.f * static_cast<float>(pick(p.at, 6)), 12}, {1.6f, 0.9f, 1.2f});
  } else if (k == "pine") {
    visual(world, "Trunk", t, Mesh::cylinder(0.2f, 1.4f, 8), lit(Color::hex(0x6a4a30)), {0, 0.7f, 0});
    auto needles = lit(Color::hex(0x1f5a3a), 0.2f, 0.1f);
    auto snow = lit(Color::hex(0xf4f8ff), 0.4f, 0.3f);
    for (int i = 0; i < 3; ++i) {
      const float r = 1.6f - 0.4f * static_cast<float>(i), y = 1.2f + 1.3f * static_cast<float>(i);
      visual(world, "Tier", t, cone(r, 2.2f), needles, {0, y, 0});
      // The snow begins 1.3 up the tier, where the needles' radius is r × 0.9 / 2.2 ≈ 0.41 r. At
      // 0.45 r it lies just outside them, and both end at the same tip.
      visual(world, "Snow", t, cone(r * 0.45f, 0.9f), snow, {0, y + 1.3f, 0});
    }
  } else if (k == "snowman") {
    auto white = lit(Color::hex(0xf6f9ff), 0.4f, 0.2f);
    visual(world, "Base", t, Mesh::sphere(0.7f, 16, 10), white, {0, 0.6f, 0});
    visual(world, "Middle", t, Mesh::sphere(0.5f, 16, 10), white, {0, 1.55f, 0});
    visual(world, "Head", t, Mesh::sphere(0.35f, 16, 10), white, {0, 2.25f, 0});
    // The cone is built pointing up; −90 degrees about x lays it along −z, towards the camera.
    visual(world, "Nose", t, cone(0.07f, 0.45f, 8), lit(Color::hex(0xf07a1a)), {0, 2.25f, -0.3f}, {-90, 0, 0});
    visual(world, "Hat", t, Mesh::cylinder(0.25f, 0.4f, 12), lit(Color::hex(0x202020)), {0, 2.7f, 0});
  } else if (k == "hill") {
    const Color c = p.color.value_or(Color::hex(0x5a9a48));
    // The sphere is centred at the prop's origin, so only its upper half shows: 2 high, 10 long
    // and 6 deep.
    visual(world, "Hill", t, Mesh::sphere(0.5f, 24, 12), lit(c, 0.1f, 0.05f), {0, 0, 0}, {}, {10, 4, 6});
    visual(world, "Crest", t, Mesh::sphere(0.5f, 24, 12), lit(c * 1.1f + Color{0.04f, 0.04f, 0.04f, 0}, 0.2f, 0.1f),
           {0.8f, 1.1f, 0.2f}, {}, {5.5f, 1.8f, 3.4f});
  } else if (k == "flag") {
    visual(world, "Pole", t, Mesh::cylinder(0.05f, 4.f, 8), lit(Color::hex(0xdddddd), 0.6f, 0.4f), {0, 2.f, 0});
    static const Color cloth[] = {Color::hex(0xe23b3b), Color::hex(0xffc21a), Color::hex(0x2a7bd8)};
    visual(world, "Cloth", t, Mesh::box(), lit(cloth[pick(p.at, 3)]), {0.6f, 3.5f, 0}, {}, {1.2f, 0.8f, 0.03f});
  } else if (k == "cloud") {
    auto white = unlit(Color::hex(0xffffff));
    visual(world, "Puff", t, Mesh::sphere(0.5f, 16, 10), white, {0, 0, 0}, {}, {6, 2.6f, 2});
    visual(world, "Puff", t, Mesh::sphere(0.5f, 16, 10), white, {2.2f, 0.6f, 0}, {}, {4, 2.8f, 2});
    visual(world, "Puff", t, Mesh::sphere(0.5f, 16, 10), white, {-2.4f, 0.2f, 0}, {}, {3.6f, 2, 2});
  }
  return o;
}

namespace {

// The track's height at `x` (a ramp's or a bump's at that point; over a gap,
// its far side's).
float groundAt(const Stage& stage, float at) {
  // A ramp starting at x = 10, y = 1, with length 4 and rise 2, gives 1.5 at x = 11. Where two
  // segments meet, the earlier one answers. An x off the track, before its start as well as after
  // its end, gets the height at the end.
  float x = stage.originX, y = stage.originY;
  for (const Segment& s : stage.track) {
    const float x1 = x + s.length;
    if (at >= x && at <= x1) {
      const float t = (at - x) / s.length;
      switch (s.kind) {
        case SegmentKind::kFlat: return y;
        case SegmentKind::kRamp: return y + s.rise * t;
        case SegmentKind::kBump: return y + s.rise * std::sin(kPi * t);
        case SegmentKind::kGap: return y + s.rise;
      }
    }
    // Flat pieces don't change the height, and a bump comes back to where it began.
    if (s.kind == SegmentKind::kRamp || s.kind == SegmentKind::kGap) y += s.rise;
    x = x1;
  }
  return y;
}

// The first x from `from` on with flat track (one or more flat pieces at
// one height) from `before` behind it to `after` ahead of it; `from` when
// the track has no such stretch.
float flatSpotFrom(const Stage& stage, float from, float before, float after) {
  // Used to find a landing place for a helicopter without a given target. It tracks the current
  // run of flat pieces, since a long level stretch may consist of several segments.
  float x = stage.originX, y = stage.originY;
  float runStart = x, runY = y;
  bool inRun = false;
  for (const Segment& s : stage.track) {
    const float x1 = x + s.length;
    if (s.kind == SegmentKind::kFlat) {
      if (!inRun || y != runY) {
        runStart = x;
        runY = y;
        inRun = true;
      }
      // The spot is the first place in the run with enough room behind; it is taken once the run
      // also reaches far enough ahead. For a flat from 0 to 30 with from = 5, before = 8 and after
      // = 10, the spot is 8, as 18 is within 30.
      const float spot = std::max(from, runStart + before);
      if (spot + after <= x1) return spot;
    } else {
      // A bump ends the run too, although the height after it is the same.
      inRun = false;
    }
    if (s.kind == SegmentKind::kRamp || s.kind == SegmentKind::kGap) y += s.rise;
    x = x1;
  }
  return from;
}

// The ground's height where the finish stands, from the track's profile.
float groundAtFinishOf(const Stage& stage) {
  // Unlike groundAt, the height is advanced before the test, so a finish on a ramp or over a gap
  // gets the far end's height, and at a seam the later segment wins. A finish off the track keeps
  // its own y.
  float x = stage.originX, y = stage.originY;
  float groundAtFinish = stage.finish.y;
  for (const Segment& s : stage.track) {
    const float x1 = x + s.length;
    if (s.kind == SegmentKind::kRamp || s.kind == SegmentKind::kGap) y += s.rise;
    if (stage.finish.x >= x && stage.finish.x <= x1) groundAtFinish = y;
    x = x1;
  }
  return groundAtFinish;
}

// The lowest top of the track or of a pit's floor, as a whole build finds it
// while building (for an outline, which builds no pits).
float lowestGroundOf(const Stage& stage, const Look& look) {
  // Has to give the same number as fillStage does with content, because users of an outline get it
  // before any ground exists. The first walk takes the track's own heights, the second the pit
  // floors, which depend on both rims.
  float lowest = stage.originY;
  {
    float y = stage.originY;
    for (const Segment& s : stage.track) {
      y += s.kind == SegmentKind::kBump ? 0 : s.rise;
      lowest = std::min(lowest, y);
    }
  }
  float x = stage.originX, y = stage.originY;
  for (const Segment& s : stage.track) {
    const float x1 = x + s.length;
    if (s.kind == SegmentKind::kGap)
      lowest = std::min(lowest, pitEnding(look, x, x1, std::min(y, y + s.rise)).floor);
    if (s.kind == SegmentKind::kRamp || s.kind == SegmentKind::kGap) y += s.rise;
    x = x1;
  }
  return lowest;
}

// Bits that can be combined; a whole stage asks for both.
enum StageParts : unsigned {
  kOutline = 1,  // the start and the finish volume
  kContent = 2,  // the ground, zones, items, obstacles and scenery
};

// Fills `root` with the parts asked for, in the one order a whole stage is
// built in (the physics meets its bodies in this order).
void fillStage(World& world, GameObject& root, const Stage& stage, const Look& look,
               unsigned parts, BuiltStage& out) {
  Log& log = world.engine().log();
  // Worked out before either part, since the finish gate belongs to the outline and the fireworks
  // to the content.
  const float groundAtFinish = groundAtFinishOf(stage);
  if (parts & kContent) {
    // The ground profile, walked left to right.
    float lowest = stage.originY;
    {
      // A separate walk before building, because all pieces share one bottom and the first can't
      // be made until the lowest point is known.
      float y = stage.originY;
      for (const Segment& s : stage.track) {
        y += s.kind == SegmentKind::kBump ? 0 : s.rise;
        lowest = std::min(lowest, y);
      }
    }
    // Every piece reaches below the plain, so the track stands on it like an embankment.
    const float bottom = std::min(pitTop(look), lowest - 2.f) - 1.f;
    // With the plain and the lowest track at 0, the bottom is min(−4, −2) − 1 = −5, one below the
    // pit floor at −4, so a gap's side walls reach down past its floor.
    out.lowestGround = lowest;
    // White, so that the turf and earth colours stored in the mesh's vertices come through. All
    // ground pieces share this one material.
    auto material = lit(Color::white(), 0.15f, 0.08f);
    material->setMainTexture(generatedTexture(look.groundTexture, log));

    float x = stage.originX, y = stage.originY;
    // Ground pieces and pits draw from the same count, so names can run Ground0, Pit1, Ground2.
    int serial = 0;
    for (const Segment& s : stage.track) {
      const float x1 = x + s.length;
      switch (s.kind) {
        case SegmentKind::kFlat:
          // Long flats are cut into pieces of at most kMaxPieceLength, the last one shorter. The
          // 1e-3 keeps rounding in the repeated sum from adding a sliver at the end.
          for (float from = x; from < x1 - 1e-3f; from += kMaxPieceLength)
            groundPiece(world, root.transform(),
                        {{from, y}, {std::min(from + kMaxPieceLength, x1), y}}, bottom, look,
                        material, serial++);
          break;
        case SegmentKind::kRamp:
          groundPiece(world, root.transform(), {{x, y}, {x1, y + s.rise}}, bottom, look, material,
                      serial++);
          y += s.rise;
          break;
        case SegmentKind::kBump: {
          std::vector<Point> top;
          // Eight steps follow half a sine wave: 0 at both ends and the full rise in the middle,
          // at i = 4. The track goes on at the old height, so y is left alone.
          constexpr int kSteps = 8;
          for (int i = 0; i <= kSteps; ++i) {
            const float t = static_cast<float>(i) / kSteps;
            top.push_back({x + t * s.length, y + s.rise * std::sin(kPi * t)});
          }
          groundPiece(world, root.transform(), top, bottom, look, material, serial++);
          break;
        }
        case SegmentKind::kGap:
          // The pit's floor can lie below every track top, so it lowers the reported value. This
          // comes before y changes, because the lower rim is the smaller of the heights on either
          // side.
          out.lowestGround =
              std::min(out.lowestGround, pit(world, root.transform(), x, x1,
                                             std::min(y, y + s.rise), look, serial++));
          y += s.rise;
          break;
      }
      x = x1;
    }
  }

  if (parts & kOutline) {
    out.start = &child(world, "Start", &root.transform(), stage.start);
    finishGate(world, root.transform(), stage.finish, groundAtFinish);
    // finishGate returns nothing, so the object it made is looked up by its name; renaming it
    // there would leave out.finish null.
    Transform* finish = root.transform().find("Finish");
    out.finish = finish ? &finish->gameObject() : nullptr;
  }
  // An outline ends here, with nothing to ride on yet.
  if (!(parts & kContent)) return;
  buildStageTrim(world, root.transform(), stage, look);
  // Just before the line the camera turns to the finish view and the fireworks go up.
  GameObject& fireworks =
      buildFireworks(world, {stage.finish.x, groundAtFinish, 0}, &root.transform());
  // The volume is 1 long and centred 3 before the finish, so it ends 2.5 before it, while the
  // finish trigger begins only 1.5 before. The bike therefore reaches the camera change first.
  buildCompleteCameraVolume(world, {stage.finish - Vector3{3, 0, 0}, {1, 8, kTrackWidth}}, &fireworks)
      .transform()
      .setParent(&root.transform());
  for (size_t i = 0; i < stage.zones.size(); ++i)
    zone(world, root.transform(), stage.zones[i], static_cast<int>(i));
  for (size_t i = 0; i < stage.obstacles.size(); ++i)
    obstacle(world, root.transform(), stage.obstacles[i], static_cast<int>(i));
  for (size_t i = 0; i < stage.items.size(); ++i) {
    // A copy, because the helicopter's target is filled in below and the stage itself is const.
    Item it = stage.items[i];
    if (it.kind == ItemKind::kHeli && !it.toGiven) {
      // The search starts one flight's length ahead and asks for half a cradle plus 1 m behind and
      // plus 3 m ahead. If the track has no such stretch, the target is simply the starting x at
      // whatever height the ground has there.
      const float x = flatSpotFrom(stage, it.at.x + kHeliFlight, kCradleLength / 2 + 1, kCradleLength / 2 + 3);
      it.to = {x, groundAt(stage, x), it.at.z};
    }
    item(world, root.transform(), it, static_cast<int>(i));
  }
  GameObject& scenery = world.create("Scenery", &root.transform());
  for (const Prop& p : stage.props) buildProp(world, p, &scenery.transform());
  // Comes after the items, since it works on the water surfaces they have added to the root.
  makeWaterItemsReflective(root, look);
}

}  // namespace

// The root is switched off before anything is added and comes back that way; the caller activates
// it when the stage is to run.
BuiltStage buildStage(World& world, const Stage& stage, const Look& look, int index) {
  BuiltStage out;
  GameObject& root = world.create("Stage" + std::to_string(index));
  root.setActive(false);
  out.root = &root;
  fillStage(world, root, stage, look, kOutline | kContent, out);
  return out;
}

BuiltStage buildStageOutline(World& world, const Stage& stage, const Look& look, int index) {
  BuiltStage out;
  GameObject& root = world.create("Stage" + std::to_string(index));
  root.setActive(false);
  out.root = &root;
  // Computed separately because fillStage sets this field only when it builds content.
  out.lowestGround = lowestGroundOf(stage, look);
  fillStage(world, root, stage, look, kOutline, out);
  // Keeps the stage and the look with the root, so the ground and the rest can be built later from
  // the same data.
  StageContent& content = root.addComponent<StageContent>();
  content.stage = stage;
  content.look = look;
  return out;
}

// Expects a root made by buildStageOutline with the same stage and look; it adds no start or
// finish. The result is dropped because the outline has already reported the lowest ground.
void buildStageContent(World& world, GameObject& root, const Stage& stage, const Look& look) {
  BuiltStage unused;
  // Has to be alive during the whole fill, so it is declared first and ends with the function.
  World::Batch batch(world);  // fields first, then the hooks, as in a whole build
  fillStage(world, root, stage, look, kContent, unused);
}

void applyLook(Renderer& renderer, const Look& look) {
  RenderSettings& s = renderer.settings();
  s.skyTop = look.skyTop;
  s.skyHorizon = look.skyHorizon;
  s.skyBottom = look.skyBottom;
  s.ambientColor = look.ambient;
  s.ambientGroundFactor = 0.6f;
  // Fog is off, but its mode, colour and density are still filled in, so switching it on shows the
  // values of this look.
  s.fog = false;
  s.fogMode = FogMode::kExponentialSquared;
  s.fogColor = look.fogColor;
  s.fogDensity = look.fogDensity;
  s.shadowDistance = 60.f;
  s.sunSize = 0.025f;
}

void buildBackdrop(World& world, const Look& look) {
  GameObject& backdrop = world.create("Backdrop");
  // The plain (visual only): a band in front of the track and one behind it,
  // leaving the gaps open down to their floors.
  auto plain = lit(look.plainColor, 0.3f, 0.15f);
  // Both bands start at the track's edges, so the plain never covers the strip in which the pits
  // lie.
  const float edge = kTrackWidth / 2;
  // A mirror plain is one surface (one reflection pass), not eight pieces.
  // Only open water mirrors the whole plain: on ice the plain is snow round
  // the frozen pools (the water items), which keep their mirrors.
  const bool mirror = look.reflective == ReflectiveKind::kWater;
  if (mirror) buildReflectivePlain(world, backdrop.transform(), look);
  for (int i = 0; i < (mirror ? 0 : 8); ++i) {
    // Centres from −150 to 550 with pieces 100 wide cover x from −200 to 600. The band behind the
    // track is 300 deep, the one towards the camera 100.
    const float x = -150.f + 100.f * static_cast<float>(i);
    visual(world, "Plain", &backdrop.transform(), Mesh::plane(100, 300, 4), plain,
           {x, look.plainHeight, edge + 150.f});
    visual(world, "Plain", &backdrop.transform(), Mesh::plane(100, 100, 2), plain,
           {x, look.plainHeight, -edge - 50.f});
  }
  // Backdrop props use the same builder as the stage's scenery, but belong to the look and stay
  // outside any stage's root.
  for (const Prop& p : look.backdrop) buildProp(world, p, &backdrop.transform());
}

}  // namespace rr::stages
