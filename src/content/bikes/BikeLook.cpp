#include "content/bikes/BikeLook.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace rr::bikes {

namespace {

// Light riders (14 kg) on light frames: the jump's 170 N·s lifts the pair
// about 1.5 m. The controller's ground factors are raised for such a light
// bike (so lean back lifts the front) and the wheelie factor lowered (so a
// lean forward at rest only dips the nose).
constexpr BikeSpec kBikes[] = {
    // model, style, look, radius, wheelbase, rear wheel, front wheel, fork, rider,
    // suspension, front spring, front preload, front drag,
    // speed, grounded, in air, wheelie, lean speed, measured {top speed, wheelie rise, air spin}
    {"Razor", FrameStyle::kSport, {0xd8342c, 0xf2f2f2, 0x202020}, 0.33f, 1.45f, 3.f, 5.f, 2.f, 14.f,
     4000, 0, 0, 8.f, 88, 60, 110, 1.0f, 2, {18.1f, 0.65f, 519}},
    {"Mudlark", FrameStyle::kDirt, {0xf07c1c, 0x1d4fa8, 0x1a1a1a}, 0.36f, 1.50f, 3.f, 5.f, 2.f, 14.f,
     3200, 0, 0, 7.5f, 84, 60, 125, 1.0f, 2.4f, {16.9f, 0.63f, 528}},
    {"Ironhorse", FrameStyle::kChopper, {0x1e1e24, 0xc9a227, 0x5a3a22}, 0.34f, 1.70f, 3.f, 5.f, 2.f,
     14.f, 4500, 0, 0, 7.5f, 80, 75, 100, 1.0f, 1.6f, {17.3f, 0.78f, 432}},
    {"Goatee", FrameStyle::kTrial, {0x2f9e44, 0xf5d90a, 0x111111}, 0.35f, 1.35f, 3.f, 5.f, 2.f, 14.f,
     3000, 0, 0, 7.5f, 76, 52, 118, 0.7f, 2.8f, {16.2f, 0.60f, 542}},
    // The two strongest bikes stand on a soft, preloaded front: a hard launch
    // unloads it and the nose rises.
    {"Ton-Up", FrameStyle::kCafe, {0x1f6f78, 0xe8e1cf, 0x6b3b1f}, 0.33f, 1.50f, 3.f, 5.f, 2.f, 14.f,
     4200, 1800, -0.035f, 8.f, 90, 60, 115, 1.0f, 2, {18.5f, 0.67f, 504}},
    {"Brute", FrameStyle::kMuscle, {0x6a2ca8, 0xb8bcc4, 0x151515}, 0.34f, 1.60f, 3.f, 5.f, 2.f, 14.f,
     4800, 1500, -0.04f, 8.5f, 96, 65, 105, 1.0f, 1.8f, {17.9f, 0.88f, 466}},
};

std::shared_ptr<Material> paint(unsigned rgb, float gloss) {
  return Material::lit(Color::hex(rgb), gloss, 0.4f);
}

}  // namespace

std::span<const BikeSpec> specs() { return kBikes; }

Paints::Paints(const Colours& c)
    : frame(paint(c.frame, 0.75f)),
      accent(paint(c.accent, 0.6f)),
      seat(paint(c.seat, 0.2f)),
      rubber(paint(0x161616, 0.1f)),
      metal(paint(0x9aa0a8, 0.9f)),
      light(paint(0xfff4c8, 0.9f)) {}

Layout layoutOf(const BikeSpec& s) {
  const float r = s.wheelRadius, half = s.wheelbase * 0.5f;
  return {.body = {0, r + 0.38f, 0},
          .frontFork = {half - 0.04f, r + 0.3f, 0},
          .rearFork = {-half * 0.55f, r + 0.08f, 0},
          .frontWheel = {half, r, 0},
          .rearWheel = {-half, r, 0}};
}

GameObject& part(World& w, Transform& parent, const char* name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, Vector3 localPos, Vector3 euler) {
  GameObject& o = w.create(name, &parent);
  o.setLayer(parent.gameObject().layer());
  o.transform().setLocalPosition(localPos);
  o.transform().setLocalEulerAngles(euler);
  o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

void frameLook(World& w, Transform& body, const BikeSpec& s, const Paints& p) {
  const float L = s.wheelbase;
  switch (s.style) {
    case FrameStyle::kSport:  // full fairing, low screen, tail hump
      part(w, body, "Fairing", Mesh::wedge({0.75f, 0.42f, 0.34f}), p.frame, {0.3f, 0.02f, 0}, {0, 180, 0});
      part(w, body, "Tank", Mesh::box({0.5f, 0.22f, 0.3f}), p.frame, {-0.05f, 0.16f, 0});
      part(w, body, "Stripe", Mesh::box({0.52f, 0.05f, 0.31f}), p.accent, {-0.05f, 0.2f, 0});
      part(w, body, "Tail", Mesh::wedge({0.5f, 0.2f, 0.26f}), p.frame, {-0.55f, 0.14f, 0});
      part(w, body, "Screen", Mesh::box({0.04f, 0.2f, 0.24f}), p.light, {0.55f, 0.28f, 0}, {0, 0, -30});
      break;
    case FrameStyle::kDirt:  // tall and thin, long seat, high front fender
      part(w, body, "Tank", Mesh::box({0.38f, 0.2f, 0.26f}), p.frame, {0.1f, 0.2f, 0});
      part(w, body, "Seat", Mesh::box({0.7f, 0.07f, 0.22f}), p.seat, {-0.3f, 0.24f, 0});
      part(w, body, "SidePanel", Mesh::box({0.36f, 0.18f, 0.28f}), p.accent, {-0.4f, 0.12f, 0});
      part(w, body, "FrontFender", Mesh::box({0.45f, 0.04f, 0.16f}), p.accent, {L * 0.5f, 0.05f, 0}, {0, 0, -8});
      part(w, body, "Plate", Mesh::box({0.05f, 0.22f, 0.2f}), p.frame, {L * 0.5f - 0.12f, 0.25f, 0}, {0, 0, -20});
      break;
    case FrameStyle::kChopper:  // low long frame, teardrop tank, sissy bar
      part(w, body, "Tank", Mesh::sphere(0.2f), p.frame, {0.15f, 0.14f, 0});
      part(w, body, "Backbone", Mesh::cylinder(0.045f, 1.3f), p.metal, {0.1f, 0.05f, 0}, {0, 0, 80});
      part(w, body, "Seat", Mesh::box({0.4f, 0.08f, 0.3f}), p.seat, {-0.3f, 0.02f, 0});
      part(w, body, "SissyBar", Mesh::cylinder(0.03f, 0.6f), p.metal, {-0.6f, 0.25f, 0}, {0, 0, 15});
      part(w, body, "Stripe", Mesh::box({0.2f, 0.04f, 0.41f}), p.accent, {0.15f, 0.14f, 0});
      break;
    case FrameStyle::kTrial:  // tiny tank, no seat to speak of, open frame tubes
      part(w, body, "Tank", Mesh::box({0.3f, 0.16f, 0.22f}), p.accent, {0.15f, 0.2f, 0});
      part(w, body, "TubeTop", Mesh::cylinder(0.035f, 0.9f), p.frame, {-0.05f, 0.14f, 0}, {0, 0, 75});
      part(w, body, "TubeDown", Mesh::cylinder(0.035f, 0.7f), p.frame, {0.15f, -0.06f, 0}, {0, 0, 40});
      part(w, body, "Seat", Mesh::box({0.3f, 0.05f, 0.18f}), p.seat, {-0.45f, 0.2f, 0});
      break;
    case FrameStyle::kCafe:  // round lamp, long flat tank, humped single seat
      part(w, body, "Tank", Mesh::capsule(0.14f, 0.7f), p.frame, {0.05f, 0.16f, 0}, {0, 0, 90});
      part(w, body, "Stripe", Mesh::capsule(0.145f, 0.3f), p.accent, {0.05f, 0.16f, 0}, {0, 0, 90});
      part(w, body, "Seat", Mesh::box({0.4f, 0.08f, 0.26f}), p.seat, {-0.38f, 0.14f, 0});
      part(w, body, "Hump", Mesh::wedge({0.2f, 0.14f, 0.26f}), p.frame, {-0.62f, 0.18f, 0}, {0, 180, 0});
      part(w, body, "Lamp", Mesh::sphere(0.12f), p.metal, {L * 0.5f - 0.05f, 0.3f, 0});
      break;
    case FrameStyle::kMuscle:  // big block, fat tank, twin pipes
      part(w, body, "Tank", Mesh::box({0.6f, 0.28f, 0.38f}), p.frame, {0.05f, 0.16f, 0});
      part(w, body, "Scoop", Mesh::wedge({0.3f, 0.14f, 0.4f}), p.accent, {0.38f, 0.08f, 0}, {0, 180, 0});
      part(w, body, "Seat", Mesh::box({0.5f, 0.1f, 0.34f}), p.seat, {-0.45f, 0.1f, 0});
      part(w, body, "PipeL", Mesh::cylinder(0.05f, 0.9f), p.metal, {-0.3f, -0.2f, 0.2f}, {0, 0, 85});
      part(w, body, "PipeR", Mesh::cylinder(0.05f, 0.9f), p.metal, {-0.3f, -0.2f, -0.2f}, {0, 0, 85});
      break;
  }
  // Every bike has a frame rail, an engine block under it and a headlight.
  part(w, body, "Rail", Mesh::box({L * 0.62f, 0.1f, 0.14f}), p.frame, {0.05f, 0.0f, 0}, {0, 0, -6});
  part(w, body, "Engine", Mesh::box({0.4f, 0.3f, 0.28f}), p.metal, {0.0f, -0.18f, 0});
  part(w, body, "Headlight", Mesh::sphere(0.06f), p.light, {L * 0.5f - 0.12f, 0.18f, 0});
  part(w, body, "Handlebar", Mesh::cylinder(0.02f, 0.86f), p.metal, {L * 0.5f - 0.25f, 0.3f, 0}, {90, 0, 0});
  part(w, body, "Pipe", Mesh::cylinder(0.05f, 0.5f), p.metal, {-L * 0.5f + 0.3f, -0.15f, 0.16f}, {0, 0, 85});
}

void frontForkLook(World& w, Transform& fork, const BikeSpec&, const Paints& p) {
  part(w, fork, "Tubes", Mesh::box({0.06f, 0.62f, 0.22f}), p.metal, {0.03f, -0.02f, 0}, {0, 0, 12});
}

void rearForkLook(World& w, Transform& fork, const BikeSpec& s, const Paints& p) {
  const float half = s.wheelbase * 0.5f;
  part(w, fork, "Swingarm", Mesh::box({half * 0.95f, 0.07f, 0.2f}), p.frame, {}, {0, 0, 8});
}

void wheelLook(World& w, Transform& wheel, const BikeSpec& s, const Paints& p) {
  const float tube = s.wheelRadius * (s.style == FrameStyle::kDirt || s.style == FrameStyle::kTrial ? 0.3f : 0.26f);
  part(w, wheel, "Tyre", Mesh::torus(s.wheelRadius - tube, tube, 28, 12), p.rubber, {}, {90, 0, 0});
  part(w, wheel, "Hub", Mesh::cylinder(s.wheelRadius * 0.35f, 0.12f), p.accent, {}, {90, 0, 0});
  part(w, wheel, "Spoke", Mesh::box({s.wheelRadius * 1.4f, 0.05f, 0.04f}), p.metal, {});
  part(w, wheel, "Spoke", Mesh::box({0.05f, s.wheelRadius * 1.4f, 0.04f}), p.metal, {});
}

}  // namespace rr::bikes
