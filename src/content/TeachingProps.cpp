/*
 * Builds the props that teach the rider: signs with their trigger volumes, camera switches, a
 * following drone, a boom gate and a spinning bar. Small helpers create the nodes, meshes and
 * trigger boxes, and each builder hangs its parts under one another so that they move together.
 * Gameplay reaches a prop through the tag on its volume or through a component that points at the
 * object to act on, so tags and parent links matter as much as positions. Sign faces are painted
 * on the CPU, and their pixels are kept in a cache shared by all threads.
 */
#include "content/TeachingProps.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "cameras/CameraFollow2D.h"
#include "cameras/FollowBikeBody.h"
#include "cameras/SwitchTarget.h"
#include "content/PropTemplates.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "props/EnableObject.h"
#include "props/flipDisable.h"

namespace rr {
namespace {

// The props stand beside the track by this width: z from -2 to 2 is the track, and larger z lies
// behind it, away from the camera.
constexpr float kTrackWidth = 4;
// Keep the face and its texture in proportion: 700 by 220 pixels over 7 by 2.2 metres is 100
// pixels per metre both ways, so letters are not stretched.
constexpr float kSignWidth = 7.f, kSignHeight = 2.2f;  // metres
constexpr int kSignPixelsX = 700, kSignPixelsY = 220;   // its face's texture

// `at` is local to `parent`, so a child of a volume is placed from the volume's centre and not
// from the prop's foot.
GameObject& node(World& world, std::string name, Transform* parent, Vector3 at) {
  GameObject& o = world.create(std::move(name), parent);
  o.transform().setLocalPosition(at);
  return o;
}

// Adds looks only, with no collider; whatever the bike should touch needs a volume or a collider
// of its own.
GameObject& visual(World& world, std::string name, Transform* parent, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> material, Vector3 at, Vector3 euler = {}) {
  GameObject& o = node(world, std::move(name), parent, at);
  o.transform().setLocalEulerAngles(euler);
  o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

// A trigger box centred on `at`, so one standing on the ground needs `at` half its height up. The
// default tag lets the rider pass unharmed; callers pass another tag only where that tag has a
// job.
GameObject& volume(World& world, std::string name, Transform* parent, Vector3 at, Vector3 size,
                   const char* tag = kPropVolumeTag) {
  GameObject& o = node(world, std::move(name), parent, at);
  o.setTag(tag);
  o.setLayer(layer::kIgnoreRaycast);
  BoxCollider& box = o.addComponent<BoxCollider>();
  box.setTrigger(true);
  box.setSize(size);
  return o;
}

// A flat quad in the x-y plane facing -z (towards the camera), uv 0..1 left
// to right and bottom to top.
std::shared_ptr<Mesh> face(float w, float h) {
  // The normals and the winding of both triangles have to agree on -z, or the face would be lit or
  // culled as if seen from behind.
  MeshBuilder b;
  const Vector3 n{0, 0, -1};
  const uint32_t v0 = b.vertex({-w / 2, -h / 2, 0}, n, {0, 0}, Color::white());
  const uint32_t v1 = b.vertex({w / 2, -h / 2, 0}, n, {1, 0}, Color::white());
  const uint32_t v2 = b.vertex({w / 2, h / 2, 0}, n, {1, 1}, Color::white());
  const uint32_t v3 = b.vertex({-w / 2, h / 2, 0}, n, {0, 1}, Color::white());
  b.triangle(v0, v2, v1);
  b.triangle(v0, v3, v2);
  return b.build("SignFace");
}

// Blends a colour over one pixel by coverage `a` (0 to 1) and makes the pixel opaque. Points
// outside the image are dropped, so glyphs may overhang the edge. Half coverage of black over a
// channel of 200 gives 100.
void put(std::vector<uint8_t>& px, int x, int y, Color c, float a) {
  if (x < 0 || y < 0 || x >= kSignPixelsX || y >= kSignPixelsY) return;
  uint8_t* p = &px[(static_cast<size_t>(y) * kSignPixelsX + static_cast<size_t>(x)) * 4];
  const auto mix = [a](uint8_t under, float over) {
    return static_cast<uint8_t>(std::clamp(under * (1 - a) + over * 255.f * a, 0.f, 255.f));
  };
  p[0] = mix(p[0], c.r);
  p[1] = mix(p[1], c.g);
  p[2] = mix(p[2], c.b);
  p[3] = 255;
}

// Paints the board and its border, then the text centred in both directions. Without a font the
// board stays blank but is still a valid image.
std::vector<uint8_t> signPixels(const std::string& text, Color border) {
  std::vector<uint8_t> px(static_cast<size_t>(kSignPixelsX) * kSignPixelsY * 4);
  const Color board = Color::hex(0xfdf6e3), ink = Color::hex(0x1b1b1b);
  for (int y = 0; y < kSignPixelsY; ++y)
    for (int x = 0; x < kSignPixelsX; ++x) {
      // The border is 14 pixels wide, 0.14 m on the finished sign.
      const bool edge = x < 14 || y < 14 || x >= kSignPixelsX - 14 || y >= kSignPixelsY - 14;
      put(px, x, y, edge ? border : board, 1);
    }
  Font* font = Font::bold();
  if (font) {
    // The largest size at which the words fit in three lines.
    float size = 96;
    std::vector<TextLine> lines;
    // Tries sizes from 96 down in steps of 4. The words get 640 by 176 pixels, which keeps them
    // clear of the border.
    for (; size > 20; size -= 4) {
      lines = layoutLines(*font, text, size, kSignPixelsX - 60.f);
      const float w = std::max_element(lines.begin(), lines.end(), [](const TextLine& a, const TextLine& b) {
                        return a.width < b.width;
                      })->width;
      if (lines.size() <= 3 && w <= kSignPixelsX - 60.f &&
          font->lineHeight(size) * static_cast<float>(lines.size()) <= kSignPixelsY - 44.f)
        break;
    }
    // The sizes are whole numbers, so the cast loses nothing, and glyphs from an atlas of this
    // size can be copied pixel for pixel without scaling.
    const int pixelSize = static_cast<int>(size);
    Font::Atlas& atlas = font->atlas(pixelSize);
    const float lineHeight = font->lineHeight(size);
    const float block = lineHeight * static_cast<float>(lines.size());
    // Rows from the top of the image; the texture's rows go bottom up.
    float top = (kSignPixelsY - block) / 2;
    for (const TextLine& line : lines) {
      float pen = (kSignPixelsX - line.width) / 2;
      const float baseline = top + font->ascent(size);
      for (char32_t c : line.glyphs) {
        const Font::Glyph* g = atlas.find(c);
        // A character the atlas does not hold is skipped and leaves no gap, as the pen does not
        // move.
        if (!g) continue;
        const int gx0 = static_cast<int>(std::lround(g->u0 * atlas.width));
        // uv v runs up from the atlas's bottom; its coverage rows run down from the top.
        const int gy0 = static_cast<int>(std::lround((1 - g->v1) * atlas.height));
        const int gw = static_cast<int>(std::lround((g->x1 - g->x0)));
        const int gh = static_cast<int>(std::lround((g->y1 - g->y0)));
        for (int j = 0; j < gh; ++j)
          for (int i = 0; i < gw; ++i) {
            const int ax = gx0 + i, ay = gy0 + j;
            // Rounding the uv back to texels may land just outside the atlas, so every read is
            // checked.
            if (ax < 0 || ay < 0 || ax >= atlas.width || ay >= atlas.height) continue;
            const float cover = atlas.coverage[static_cast<size_t>(ay) * atlas.width + ax] / 255.f;
            if (cover <= 0) continue;
            const int x = static_cast<int>(pen + g->x0) + i;
            const int yFromTop = static_cast<int>(baseline - g->y1) + j;
            // Turns a row counted from the top into a texture row counted from the bottom: row 0
            // goes to 219.
            put(px, x, kSignPixelsY - 1 - yFromTop, ink, cover);
          }
        pen += g->advance;
      }
      top += lineHeight;
    }
  }
  return px;
}

}  // namespace

// Every load of a stage paints its signs again: the pixels of each text and
// border are painted once (the font is the process's one bold face) and each
// sign gets its own texture of them.
std::shared_ptr<Texture2D> signTexture(const std::string& text, Color border) {
  using Key = std::pair<std::string, std::array<uint32_t, 4>>;
  // The colour is compared by the bits of its floats, which gives the map a strict order and tells
  // apart even the slightest difference in shade.
  const Key key{text, {std::bit_cast<uint32_t>(border.r), std::bit_cast<uint32_t>(border.g),
                       std::bit_cast<uint32_t>(border.b), std::bit_cast<uint32_t>(border.a)}};
  static std::mutex lock;  // stages are built on several threads by the tools
  static std::map<Key, std::vector<uint8_t>> painted;
  std::vector<uint8_t> px;
  bool found = false;
  {
    // The pixels are copied out while the lock is held, since another thread may clear the map
    // straight afterwards.
    const std::lock_guard<std::mutex> hold(lock);
    if (auto it = painted.find(key); it != painted.end()) {
      px = it->second;
      found = true;
    }
  }
  if (!found) {
    // Painting happens outside the lock so that other threads need not wait for it. Two threads
    // may then paint the same sign; emplace keeps the first copy, and both are alike.
    px = signPixels(text, border);
    const std::lock_guard<std::mutex> hold(lock);
    // Texts come from stage files (a handful today); a board is 0.6 MB, so few are kept.
    if (painted.size() >= 16) painted.clear();
    // Stores a copy, because `px` itself is moved into the texture below.
    painted.emplace(key, px);
  }
  auto t = std::make_shared<Texture2D>(kSignPixelsX, kSignPixelsY, std::move(px));
  t->name = "Sign";
  t->wrap = TextureWrap::kClamp;
  return t;
}

// The words for a prompt with a known name; any other prompt is returned unchanged and so becomes
// its own text.
std::string defaultPromptText(const std::string& prompt) {
  if (prompt == "brake") return "BRAKE!";
  if (prompt == "tilt") return "LEAN BACK TO LAND LEVEL";
  if (prompt == "jump") return "TAP JUMP AT THE LIP";
  return prompt;
}

// The marker and both reveals are separate volumes of the same place and size, so the bike enters
// them together: one carries the "tutorial" tag and is named by the prompt, the others show the
// board and the arrow.
TutorialPrompt buildTutorialPrompt(World& world, Vector3 at, Vector3 size, const std::string& prompt,
                                   const std::string& text, Vector3 signAt, Transform* parent) {
  World::Batch batch(world);
  const Color accent = prompt == "brake" ? Color::hex(0xd8342c)
                       : prompt == "jump" ? Color::hex(0x1f8fff)
                                          : Color::hex(0xf0a020);
  GameObject& marker = volume(world, prompt, parent, at, size, "tutorial");
  GameObject& reveal = volume(world, "Reveal" + prompt, parent, at, size);
  GameObject& sign = node(world, "Sign" + prompt, parent, signAt);
  auto faceMaterial = Material::unlit(Color::white());
  faceMaterial->setMainTexture(signTexture(text, accent));
  // The backing is 0.1 thick with its front at -0.05, so the face sits 0.01 before it and does not
  // flicker against it.
  visual(world, "Face", &sign.transform(), face(kSignWidth, kSignHeight), faceMaterial, {0, 0, -0.06f});
  auto post = Material::lit(Color::hex(0x50565e), 0.5f, 0.3f);
  visual(world, "Back", &sign.transform(), Mesh::box({kSignWidth + 0.2f, kSignHeight + 0.2f, 0.1f}), post, {});
  const float foot = at.y - signAt.y;  // the posts reach down to the volume's ground
  for (float x : {-kSignWidth / 2 + 0.5f, kSignWidth / 2 - 0.5f}) {
    // The distance from the board's lower edge to the volume's bottom, at least 0.2. With `at.y`
    // 3, `size.y` 6 and `signAt.y` 4, the volume's bottom is at 0, the board's edge at 2.9, and
    // the posts are 2.9 long.
    const float length = std::max(0.2f, -foot - kSignHeight / 2 + size.y / 2);
    visual(world, "Post", &sign.transform(), Mesh::cylinder(0.08f, length, 8), post,
           {x, -kSignHeight / 2 - length / 2, 0.1f});
  }
  // An arrow before the board, pointing on along the track, that flashes up
  // with it and goes out again.
  GameObject& flash = node(world, "Flash", &sign.transform(), {-kSignWidth / 2 - 0.9f, 0, -0.1f});
  auto glow = Material::unlit(accent);
  // Three sides make the cylinder a triangle; the quarter turn about x shows its flat end to the
  // camera.
  visual(world, "Arrow", &flash.transform(), Mesh::cylinder(0.6f, 0.1f, 3), glow, {}, {90, 0, 0});
  flash.addComponent<flipDisable>();
  reveal.addComponent<EnableObject>().objecttoEnable = &sign;
  // The arrow has a reveal of its own: hidden with the board, its own
  // showing is what starts its 0.98 s (a showing only through the board's
  // would find it already gone out since the stage was built).
  volume(world, "Flash" + prompt, parent, at, size).addComponent<EnableObject>().objecttoEnable = &flash;
  return {&marker, &reveal, &sign, &flash};
}

// `bike` picks both the volume's name and the target its SwitchTarget asks for: true for the bike,
// false for the view ahead.
GameObject& buildCameraTarget(World& world, Vector3 at, Vector3 size, bool bike, Transform* parent) {
  GameObject& o = volume(world, bike ? "CameraOnBike" : "CameraAhead", parent, at, size);
  o.addComponent<SwitchTarget>().mainTarget = bike;
  return o;
}

// The follow components sit on the outer node and the craft hangs below it, so the craft keeps its
// offset (1.5 back, `height` up) however the follower is moved.
Drone buildDrone(World& world, Vector3 at, float height, Transform* parent) {
  World::Batch batch(world);
  constexpr float kBehind = kTrackWidth / 2 + 2.5f;
  GameObject& follower = node(world, "Drone", parent, {at.x, at.y, kBehind});
  follower.addComponent<CameraFollow2D>();
  follower.addComponent<FollowBikeBody>();
  GameObject& craft = node(world, "Craft", &follower.transform(), {-1.5f, height, 0});
  const auto shell = Material::lit(Color::hex(0xf2f2f2), 0.7f, 0.5f);
  const auto dark = Material::lit(Color::hex(0x22272e), 0.5f, 0.4f);
  visual(world, "Shell", &craft.transform(), Mesh::sphere(0.35f, 16, 10), shell, {});
  for (float x : {-0.6f, 0.6f})
    for (float z : {-0.6f, 0.6f}) {
      // The turn's sign follows the diagonal: where x and z have the same sign it is -45 degrees,
      // otherwise 45, so each arm points from the shell to its rotor.
      visual(world, "Arm", &craft.transform(), Mesh::box({0.6f, 0.06f, 0.06f}), dark, {x / 2, 0, z / 2},
             {0, x * z > 0 ? -45.f : 45.f, 0});
      visual(world, "Rotor", &craft.transform(), Mesh::cylinder(0.25f, 0.02f, 12), dark, {x, 0.08f, z});
    }
  visual(world, "Lens", &craft.transform(), Mesh::sphere(0.12f, 10, 8), Material::unlit(Color::hex(0xff3030)),
         {0, -0.1f, -0.3f});
  // Reaches from 1 below `at` to 7 above it and twice the track's width, so a jumping bike still
  // passes through it.
  GameObject& reveal = volume(world, "DroneJoins", parent, {at.x, at.y + 3, 0}, {1, 8, kTrackWidth * 2});
  reveal.addComponent<EnableObject>().objecttoEnable = &follower;
  return {&follower, &reveal};
}

GameObject& buildBoomGate(World& world, Vector3 at, Transform* parent) {
  World::Batch batch(world);
  constexpr float kArmHeight = 1.9f;  // at the rider's chest, over the bike
  GameObject& gate = node(world, "BoomGate", parent, at);
  const auto post = Material::lit(Color::hex(0x3a3f46), 0.6f, 0.5f);
  visual(world, "Post", &gate.transform(), Mesh::box({0.4f, kArmHeight + 0.4f, 0.4f}), post,
         {0, (kArmHeight + 0.4f) / 2, kTrackWidth / 2 + 0.4f});
  // The volume before the gate: its first child is the arm it swings up.
  GameObject& start = volume(world, "GateOpens", &gate.transform(), {-4, 3, 0}, {1, 6, kTrackWidth}, "rotatenow");
  // The hinge is a child of the volume, so its offset undoes the volume's (-4, 3, 0): seen from
  // the gate it lies at (0, 1.9, 2.4), on the post. Moving the volume means changing this too.
  GameObject& hinge = node(world, "Arm", &start.transform(), {4, kArmHeight - 3, kTrackWidth / 2 + 0.4f});
  auto swing = std::make_shared<AnimationClip>("Swing");
  // The empty path turns the hinge itself: 80 degrees about x in half a second, which lifts a bar
  // lying along -z.
  swing->rotation("", {{0, {0, 0, 0}}, {0.5f, {80, 0, 0}}});
  auto& animator = hinge.addComponent<Animator>();
  animator.baseLayer().state("Swing", swing);
  // Switched off at the start, so the arm stays level across the track until the animator is
  // enabled.
  animator.setEnabled(false);
  // The bar runs across the track from the hinge, striped red and white.
  const auto red = Material::lit(Color::hex(0xd8342c), 0.5f, 0.3f);
  const auto white = Material::lit(Color::hex(0xf4f4f4), 0.5f, 0.3f);
  // From the hinge at z 2.4 the bar's 5.2 metres reach to z -2.8, past the track's near edge at
  // -2. Its six stripes are about 0.87 long each, laid end to end.
  constexpr float kBar = kTrackWidth + 1.2f;
  for (int i = 0; i < 6; ++i)
    visual(world, "Stripe", &hinge.transform(), Mesh::box({0.16f, 0.16f, kBar / 6}), i % 2 ? white : red,
           {0, 0, -kBar / 12 - kBar / 6 * static_cast<float>(i)});
  // Hangs from the hinge, so it swings up with the stripes and leaves the way free. It is a little
  // thicker than they are.
  GameObject& bar = volume(world, "Bar", &hinge.transform(), {0, 0, -kBar / 2}, {0.3f, 0.3f, kBar}, "rotater");
  (void)bar;
  return gate;
}

GameObject& buildSpinner(World& world, Vector3 at, float height, float length, float speed,
                         Transform* parent) {
  World::Batch batch(world);
  GameObject& spinner = node(world, "Spinner", parent, at);
  // Child 0: the bar, a body free to turn about z only, set spinning.
  GameObject& bar = node(world, "Bar", &spinner.transform(), {0, height, 0});
  BoxCollider& box = bar.addComponent<BoxCollider>();
  // The collider and the paddle drawn below share one size; change them together.
  box.setSize({length, 0.3f, 1.6f});
  auto& body = bar.addComponent<Rigidbody>();
  body.setMass(200);
  body.setUseGravity(false);
  // With no gravity and no angular drag the bar keeps its speed until something touches or stops
  // it.
  body.setAngularDrag(0);
  // Only the turn about z is left free, so a hit can change the spin but can't push the bar off
  // its hub.
  body.setConstraints(RigidbodyConstraints::kFreezePosition | RigidbodyConstraints::kFreezeRotationX |
                      RigidbodyConstraints::kFreezeRotationY);
  // Degrees become radians, and the minus sign makes the bar's top move towards +x for a positive
  // `speed`: 90 gives about -1.57.
  body.setAngularVelocity({0, 0, -speed * 3.14159265f / 180.f});
  const auto yellow = Material::lit(Color::hex(0xffc21a), 0.6f, 0.4f);
  const auto dark = Material::lit(Color::hex(0x22272e), 0.5f, 0.4f);
  visual(world, "Paddle", &bar.transform(), Mesh::box({length, 0.3f, 1.6f}), yellow, {});
  // The hub and the stand belong to the spinner and not to the bar, so they stay still while it
  // turns. They stand at z 2.3, just behind the track.
  visual(world, "Hub", &spinner.transform(), Mesh::cylinder(0.3f, 0.5f, 12), dark,
         {0, height, kTrackWidth / 2 + 0.3f}, {90, 0, 0});
  visual(world, "Stand", &spinner.transform(), Mesh::box({0.3f, height, 0.3f}), dark,
         {0, height / 2, kTrackWidth / 2 + 0.3f});
  // Child 1: the volume where the rider's arrival stops the spin.
  volume(world, "SpinStops", &spinner.transform(), {-6, 3, 0}, {1, 6, kTrackWidth}, "rotateroff");
  return spinner;
}

}  // namespace rr
