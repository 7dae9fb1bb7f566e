/*
 * Builds display models of the bikes and riders and answers simple queries about the bike list. A
 * bike is assembled from its spec: empty pieces are placed at the points layoutOf gives, and the
 * look functions dress them with one shared set of paints. A rider is a jointed figure of
 * primitive meshes whose Animator switches between a standing and a dancing clip on the "Dance"
 * flag. The clips address joints by path, such as "Hips/Spine/LeftArm", so the names and nesting
 * in the figure and in the clips must change together.
 */
#include "content/bikes/BikeDisplay.h"

#include <cassert>
#include <memory>
#include <string>

#include "content/LevelScenes.h"
#include "content/bikes/BikeLook.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace rr {

namespace {

// Position and heading go through the plain setters, not the local one that piece uses, so a
// parent does not turn `at` into a local offset.
GameObject& root(World& world, std::string name, Vector3 at, float headingDeg, Transform* parent) {
  GameObject& o = world.create(std::move(name), parent);
  o.transform().setPosition(at);
  o.transform().setRotation(Quaternion::euler(0, headingDeg, 0));
  return o;
}

// Makes an empty joint: the meshes hang below it, so rotating it swings everything attached around
// its origin.
GameObject& piece(World& world, Transform& parent, const char* name, Vector3 localPos) {
  GameObject& o = world.create(name, &parent);
  o.transform().setLocalPosition(localPos);
  return o;
}

// ---- the rider --------------------------------------------------------------

struct RiderPaint {
  // One set is shared by all parts of a rider, so changing a material recolours every part using
  // it; `boots` also covers the gloves and the neck.
  std::shared_ptr<Material> suit, helmet, visor, boots;
};

// The helmet's colour, read from the look's picture: its top rows are the
// helmet (rows are stored bottom-up).
Color helmetColour(const std::shared_ptr<Texture>& look) {
  // Samples the fourth row from the top, a third of the way across: in a 128-high picture that is
  // row 124. A null look or a texture of another type falls through to the grey.
  if (const auto* picture = dynamic_cast<const Texture2D*>(look.get()))
    return picture->pixel(picture->width() / 3, picture->height() - 4);
  return Color::hex(0xd8d8d8);
}

RiderPaint riderPaint(World& world, int look) {
  const std::vector<std::shared_ptr<Texture>> looks = riderLooks(world);
  // An index outside the list, such as -1 or the list's own size, gives no picture, and the rider
  // then gets a plain grey suit and helmet.
  const std::shared_ptr<Texture> picture = look >= 0 && static_cast<size_t>(look) < looks.size()
                                               ? looks[static_cast<size_t>(look)]
                                               : nullptr;
  RiderPaint p;
  // The base colour tints the texture, so white leaves the picture's own colours unchanged.
  p.suit = Material::lit(picture ? Color::white() : Color::hex(0x9a9ea6), 0.35f, 0.3f);
  if (picture) p.suit->setMainTexture(picture);
  p.helmet = Material::lit(helmetColour(picture), 0.85f, 0.7f);
  p.visor = Material::lit(Color::hex(0x1b2230), 0.95f, 0.9f);
  p.boots = Material::lit(Color::hex(0x18181a), 0.2f, 0.2f);
  return p;
}

// A limb hanging down from its pivot: `length` between the joints.
void limb(World& world, Transform& pivot, const char* name, float radius, float length,
          const std::shared_ptr<Material>& material) {
  // The mesh is centred half a length below the pivot, and the added radius carries it past both
  // joints so that a bent limb shows no gap. A thigh of length 0.42 and radius 0.08 gets 0.5,
  // centred at -0.21, and reaches past the knee at -0.44.
  bikes::part(world, pivot, name, Mesh::capsule(radius, length + radius), material,
              {0, -length * 0.5f, 0});
}

// One side's arm and leg; `side` is +1 for the rider's left (+x, as the rider faces −z).
void sideLimbs(World& world, Transform& hips, Transform& spine, float side, const RiderPaint& p) {
  const bool left = side > 0;
  // Arms hang from the spine and legs from the hips, so leaning the torso carries the arms along
  // and leaves the legs in place.
  GameObject& arm = piece(world, spine, left ? "LeftArm" : "RightArm", {0.25f * side, 0.5f, 0});
  limb(world, arm.transform(), "UpperArm", 0.06f, 0.28f, p.suit);
  GameObject& fore =
      piece(world, arm.transform(), left ? "LeftForeArm" : "RightForeArm", {0, -0.3f, 0});
  limb(world, fore.transform(), "ForeArm", 0.055f, 0.26f, p.suit);
  bikes::part(world, fore.transform(), "Glove", Mesh::sphere(0.065f), p.boots, {0, -0.3f, 0});

  // The offsets down the leg put the sole just above the root's origin: 1.0 - 0.06 - 0.44 - 0.42,
  // less half the boot's height of 0.12, leaves 0.02.
  GameObject& leg = piece(world, hips, left ? "LeftLeg" : "RightLeg", {0.11f * side, -0.06f, 0});
  limb(world, leg.transform(), "Thigh", 0.08f, 0.42f, p.suit);
  GameObject& shin = piece(world, leg.transform(), left ? "LeftShin" : "RightShin", {0, -0.44f, 0});
  limb(world, shin.transform(), "Shin", 0.07f, 0.4f, p.suit);
  // The boot is shifted towards −z, the way the rider faces, so it reaches 0.16 in front of the
  // ankle and 0.08 behind it.
  bikes::part(world, shin.transform(), "Boot", Mesh::box({0.13f, 0.12f, 0.24f}), p.boots,
              {0, -0.42f, -0.04f});
}

// Standing: hands by the hips, a slow breath.
std::shared_ptr<AnimationClip> standClip() {
  auto clip = std::make_shared<AnimationClip>("Stand", true);
  // Each track begins and ends on the same value, so the clip repeats without a jump. The constant
  // tracks matter too: Stand covers every joint that Dance moves, so a pose left by the dance is
  // overwritten. Hip heights are relative to the rider's root and match the 1.0 used in
  // buildRiderDisplay.
  clip->position("Hips", {{0, {0, 1.0f, 0}}, {1.5f, {0, 0.99f, 0}}, {3, {0, 1.0f, 0}}})
      .rotation("Hips", {{0, {0, 0, 0}}, {3, {0, 0, 0}}})
      .rotation("Hips/Spine", {{0, {0, 0, 0}}, {1.5f, {-2, 0, 0}}, {3, {0, 0, 0}}})
      .rotation("Hips/Spine/Head", {{0, {0, 0, 0}}, {3, {0, 0, 0}}});
  for (const char* arm : {"Hips/Spine/LeftArm", "Hips/Spine/RightArm"}) {
    // The side is read from the path; its sign mirrors the 8 degree tilt so that both arms lean
    // away from the body.
    const float side = std::string_view(arm).find("Left") != std::string_view::npos ? 1.f : -1.f;
    clip->rotation(arm, {{0, {0, 0, 8 * side}}, {3, {0, 0, 8 * side}}});
    clip->rotation(std::string(arm) + (side > 0 ? "/LeftForeArm" : "/RightForeArm"),
                   {{0, {10, 0, 0}}, {3, {10, 0, 0}}});
  }
  for (const char* leg :
       {"Hips/LeftLeg", "Hips/RightLeg", "Hips/LeftLeg/LeftShin", "Hips/RightLeg/RightShin"})
    clip->rotation(leg, {{0, {0, 0, 0}}, {3, {0, 0, 0}}});
  return clip;
}

// Dancing: a bounce on the beat, hips swaying, the arms pumping in turn.
std::shared_ptr<AnimationClip> danceClip() {
  // All key times are multiples of this, so changing it alters the tempo and keeps the parts in
  // step; the whole clip lasts two beats, 1 s.
  constexpr float b = 0.5f;  // one beat, seconds
  auto clip = std::make_shared<AnimationClip>("Dance", true);
  // The hips are lowest at 0.25 s and 0.75 s, the same moments at which the legs bend, so those
  // keys belong together. The thigh turns 18 degrees and the shin -34 relative to it, which leaves
  // the shin at -16 and the foot nearly under the hip. An arm at 160 degrees about z points almost
  // straight up, and the right arm uses the negative angle.
  clip->position("Hips", {{0, {0, 1.0f, 0}},
                          {b * 0.5f, {0, 0.93f, 0}},
                          {b, {0, 1.0f, 0}},
                          {b * 1.5f, {0, 0.93f, 0}},
                          {b * 2, {0, 1.0f, 0}}})
      .rotation("Hips", {{0, {0, -14, 0}}, {b, {0, 14, 0}}, {b * 2, {0, -14, 0}}})
      .rotation("Hips/Spine", {{0, {-6, 8, 4}}, {b, {-6, -8, -4}}, {b * 2, {-6, 8, 4}}})
      .rotation("Hips/Spine/Head", {{0, {10, 0, 0}},
                                    {b * 0.5f, {-8, 0, 0}},
                                    {b, {10, 0, 0}},
                                    {b * 1.5f, {-8, 0, 0}},
                                    {b * 2, {10, 0, 0}}})
      // Left arm up on the first beat, right arm on the second.
      .rotation("Hips/Spine/LeftArm", {{0, {0, 0, 160}}, {b, {30, 0, 35}}, {b * 2, {0, 0, 160}}})
      .rotation("Hips/Spine/LeftArm/LeftForeArm",
                {{0, {0, 0, 10}}, {b, {90, 0, 0}}, {b * 2, {0, 0, 10}}})
      .rotation("Hips/Spine/RightArm",
                {{0, {30, 0, -35}}, {b, {0, 0, -160}}, {b * 2, {30, 0, -35}}})
      .rotation("Hips/Spine/RightArm/RightForeArm",
                {{0, {90, 0, 0}}, {b, {0, 0, -10}}, {b * 2, {90, 0, 0}}})
      // Knees give on each bounce.
      .rotation("Hips/LeftLeg", {{0, {0, 0, 0}},
                                 {b * 0.5f, {18, 0, 0}},
                                 {b, {0, 0, 0}},
                                 {b * 1.5f, {18, 0, 0}},
                                 {b * 2, {0, 0, 0}}})
      .rotation("Hips/RightLeg", {{0, {0, 0, 0}},
                                  {b * 0.5f, {18, 0, 0}},
                                  {b, {0, 0, 0}},
                                  {b * 1.5f, {18, 0, 0}},
                                  {b * 2, {0, 0, 0}}})
      .rotation("Hips/LeftLeg/LeftShin", {{0, {0, 0, 0}},
                                          {b * 0.5f, {-34, 0, 0}},
                                          {b, {0, 0, 0}},
                                          {b * 1.5f, {-34, 0, 0}},
                                          {b * 2, {0, 0, 0}}})
      .rotation("Hips/RightLeg/RightShin", {{0, {0, 0, 0}},
                                            {b * 0.5f, {-34, 0, 0}},
                                            {b, {0, 0, 0}},
                                            {b * 1.5f, {-34, 0, 0}},
                                            {b * 2, {0, 0, 0}}});
  return clip;
}

void addDanceController(GameObject& rider) {
  // The clips are built on the first call and shared by all riders, while each rider has its own
  // Animator and flag and so can dance independently.
  static const std::shared_ptr<AnimationClip> stand = standClip();
  static const std::shared_ptr<AnimationClip> dance = danceClip();
  Animator& animator = rider.addComponent<Animator>();
  // "Dance" names the flag, a state and a clip; the conditions below test the flag.
  animator.addParameter("Dance", ParameterKind::kBool);
  // The two transitions test opposite values, so the rider keeps dancing for as long as the flag
  // stays set and goes back to standing once it is cleared.
  animator.baseLayer()
      .state("Stand", stand)
      .state("Dance", dance)
      .transition("Stand", "Dance", {{"Dance", AnimatorCondition::Mode::kIf}})
      .transition("Dance", "Stand", {{"Dance", AnimatorCondition::Mode::kIfNot}});
}

}  // namespace

int bikeCount() {
  return static_cast<int>(bikes::specs().size());
}

std::string_view bikeName(int bike) {
  // Valid indices run from 0 to bikeCount() - 1; keeping to them is the caller's duty, as assert
  // checks it only in builds without NDEBUG.
  assert(bike >= 0 && bike < bikeCount());
  return bikes::specs()[static_cast<size_t>(bike)].model;
}

BikeStats bikeStats(int bike) {
  assert(bike >= 0 && bike < bikeCount());
  const bikes::BikeSpec& s = bikes::specs()[static_cast<size_t>(bike)];
  // The reciprocal turns a smaller wheelieRise into a larger figure: 0.5 gives 2 and 2 gives 0.5.
  // The spec's value must therefore not be zero.
  return {s.road.topSpeed, 1 / s.road.wheelieRise, s.road.airSpin};
}

GameObject& buildBikeDisplay(World& world, int bike, Vector3 at, float headingDeg,
                             Transform* parent) {
  assert(bike >= 0 && bike < bikeCount() && "bike index outside the bike list");
  const bikes::BikeSpec& spec = bikes::specs()[static_cast<size_t>(bike)];
  const bikes::Paints paints(spec.look);
  const bikes::Layout layout = bikes::layoutOf(spec);
  GameObject& o = root(world, std::string("Bike") + spec.model, at, headingDeg, parent);
  Transform& t = o.transform();
  // Each look function receives its piece's own transform, so moving a point in the layout moves
  // that whole part with it.
  bikes::frameLook(world, piece(world, t, "Body", layout.body).transform(), spec, paints);
  bikes::frontForkLook(world, piece(world, t, "FrontFork", layout.frontFork).transform(), spec,
                       paints);
  bikes::rearForkLook(world, piece(world, t, "RearFork", layout.rearFork).transform(), spec,
                      paints);
  // Both wheels use the same look and differ only in name and position.
  bikes::wheelLook(world, piece(world, t, "frontWheel", layout.frontWheel).transform(), spec,
                   paints);
  bikes::wheelLook(world, piece(world, t, "rearWheel", layout.rearWheel).transform(), spec, paints);
  return o;
}

GameObject& buildRiderDisplay(World& world, int look, Vector3 at, float headingDeg,
                              Transform* parent) {
  const RiderPaint p = riderPaint(world, look);
  // The name keeps the requested index even when riderPaint falls back to grey, so look -1 is
  // called "Rider-1".
  GameObject& o = root(world, "Rider" + std::to_string(look), at, headingDeg, parent);
  GameObject& hips = piece(world, o.transform(), "Hips", {0, 1.0f, 0});
  bikes::part(world, hips.transform(), "Pelvis", Mesh::box({0.34f, 0.2f, 0.24f}), p.suit, {});
  GameObject& spine = piece(world, hips.transform(), "Spine", {0, 0.08f, 0});
  bikes::part(world, spine.transform(), "Torso", Mesh::capsule(0.16f, 0.62f), p.suit,
              {0, 0.28f, 0});
  // Offsets add up along the chain: hips 1.0, spine 0.08, head 0.6, then the helmet's centre at
  // 0.2 and radius 0.16 put the rider's top at 2.04.
  GameObject& head = piece(world, spine.transform(), "Head", {0, 0.6f, 0});
  bikes::part(world, head.transform(), "Neck", Mesh::cylinder(0.06f, 0.12f), p.boots,
              {0, 0.04f, 0});
  bikes::part(world, head.transform(), "Helmet", Mesh::sphere(0.16f), p.helmet, {0, 0.2f, 0});
  // The visor's front face lies at -0.17, just proud of the helmet's 0.16 radius; set further back
  // it would sink into the sphere.
  bikes::part(world, head.transform(), "Visor", Mesh::box({0.24f, 0.09f, 0.06f}), p.visor,
              {0, 0.21f, -0.14f});
  sideLimbs(world, hips.transform(), spine.transform(), 1, p);
  sideLimbs(world, hips.transform(), spine.transform(), -1, p);
  // The Animator belongs on the root because the clip paths start at its child "Hips"; by now all
  // the joints they name exist.
  addDanceController(o);
  return o;
}

}  // namespace rr
