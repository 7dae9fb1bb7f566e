/*
 * Builds the stage props from simple meshes, colliders, animation clips and gameplay components,
 * with one public function for each kind of prop. The track runs along x and z is the direction
 * across it. A builder creates its object tree under an optional parent and returns the objects
 * its caller may need. Parts are linked by direct pointers, as from a trigger to the wall it
 * removes, or marked by tags and child order, so a renamed tag or a reordered child can break a
 * prop without a compile error. Several props are built in a held state, with a kinematic body, a
 * disabled animator or an inactive root.
 */
#include "content/PropTemplates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "props/Audience.h"
#include "props/CoinsCollectable.h"
#include "props/EnableAnimation.h"
#include "props/EnableRigidbody.h"
#include "props/Fireworks.h"
#include "props/MakeChild.h"
#include "props/RotatePlatform.h"
#include "props/TNTExplosion.h"
#include "props/Unchild.h"
#include "content/SoundBank.h"

namespace rr {
namespace {

constexpr float kTrackWidth = 4;  // trigger volumes span the track along z

std::shared_ptr<Material> lit(Color c, float gloss = 0.3f, float specular = 0.2f) {
  return Material::lit(c, gloss, specular);
}

std::shared_ptr<Material> glow(Color c) { return Material::unlit(c); }

// Position and angles are relative to the parent, so with a null parent they are world values. The
// builders pass their own position arguments through here, which makes those relative to the
// parent too.
GameObject& node(World& world, std::string name, Transform* parent, Vector3 localPosition,
                 Vector3 euler = {}) {
  GameObject& o = world.create(std::move(name), parent);
  o.transform().setLocalPosition(localPosition);
  o.transform().setLocalEulerAngles(euler);
  return o;
}

// Draws only: no collider is added. A solid prop adds its own, so the mesh size is repeated in
// setSize and the two have to be changed together. The scale also reaches children attached later.
GameObject& visual(World& world, std::string name, Transform* parent, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> material, Vector3 localPosition, Vector3 euler = {},
                   Vector3 scale = Vector3::one()) {
  GameObject& o = node(world, std::move(name), parent, localPosition, euler);
  o.transform().setLocalScale(scale);
  o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

// The volume carries kPropVolumeTag unless the builder sets another tag afterwards, as the
// helicopter's gate, the stones and the falling crate do.
GameObject& triggerVolume(World& world, std::string name, Transform* parent, Vector3 localPosition,
                          Vector3 size) {
  GameObject& o = node(world, std::move(name), parent, localPosition);
  o.setTag(kPropVolumeTag);
  auto& c = o.addComponent<BoxCollider>();
  c.setSize(size);
  c.setTrigger(true);
  return o;
}

// A looping clip of the object itself, keyed on one property.
Animator& loopingAnimator(GameObject& o, const std::string& name, AnimatedProperty property,
                          std::vector<VectorKey> keys) {
  auto clip = std::make_shared<AnimationClip>(name, true);
  // Whatever is not kRotation is keyed as a position.
  if (property == AnimatedProperty::kRotation)
    clip->rotation("", std::move(keys));
  else
    clip->position("", std::move(keys));
  auto& animator = o.addComponent<Animator>();
  animator.baseLayer().state(name, clip);
  return animator;
}

// An audio source on `o` with a generated sound, heard near it.
void sound(GameObject& o, std::string_view name, float volume = 1) {
  auto& source = o.addComponent<AudioSource>();
  source.clip = soundClip(name, o.world().engine().log());
  source.setVolume(volume);
}

// Three rows of two crates. The TNT gate uses the same layout twice, fixed for the standing wall
// and with bodies for the loose debris, so both versions match.
void crateStack(World& world, Transform* parent, bool dynamic) {
  const auto wood = lit(Color::hex(0xb07a3c), 0.2f, 0.05f);
  const auto band = lit(Color::hex(0x6b4522), 0.2f, 0.05f);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 2; ++col) {
      // Row centres are at 0.5, 1.5 and 2.5, and the columns at z -0.525 and 0.525. The crates are
      // turned by 0, 4 or 8 degrees; even a 4 and an 8 side by side need about 1.04 of the 1.05
      // spacing, so loose crates do not start out overlapping.
      const Vector3 at{0, 0.5f + static_cast<float>(row), (static_cast<float>(col) - 0.5f) * 1.05f};
      GameObject& crate = visual(world, "Crate", parent, Mesh::box({0.95f, 0.95f, 0.95f}), wood, at,
                                 {0, static_cast<float>((row * 2 + col) % 3) * 4.f, 0});
      visual(world, "Band", &crate.transform(), Mesh::box({1.0f, 0.18f, 1.0f}), band, {});
      crate.addComponent<BoxCollider>().setSize({0.95f, 0.95f, 0.95f});
      if (dynamic) crate.addComponent<Rigidbody>().setMass(4);
    }
}

}  // namespace

GameObject& buildCoin(World& world, Vector3 at, Transform* parent) {
  World::Batch batch(world);
  // The volume spans the track, so the coin counts as reached wherever across it the bike rides.
  GameObject& coin = triggerVolume(world, "Coin", parent, at, {0.9f, 0.9f, kTrackWidth});
  coin.addComponent<CoinsCollectable>();
  // The spin turns about the vertical: the pivot's own forward points up.
  GameObject& spin = node(world, "Spin", &coin.transform(), {}, {-90, 0, 0});
  spin.addComponent<RotatePlatform>().speed = 180;
  const auto gold = lit(Color::hex(0xffc83a), 0.85f, 0.9f);
  // A cylinder's axis is its y, which the tilted pivot lays across the track: the coin stands on
  // edge and shows its face to the side. The star is 0.12 thick against the disc's 0.08, so it
  // stands out by 0.02 on both faces.
  visual(world, "Disc", &spin.transform(), Mesh::cylinder(0.4f, 0.08f, 28), gold, {}, {0, 0, 0});
  visual(world, "Rim", &spin.transform(), Mesh::torus(0.4f, 0.05f, 28, 8), lit(Color::hex(0xe0a21c), 0.9f, 1),
         {}, {0, 0, 0});
  visual(world, "Star", &spin.transform(), Mesh::box({0.22f, 0.12f, 0.22f}), lit(Color::hex(0xfff1a8), 0.9f, 1),
         {}, {0, 45, 0});
  return coin;
}

// The wall and the debris are separate trees under one root. The trigger's TNTExplosion gets the
// first to destroy, the second to enable, and the lamp's animator. The barrel and its label hang
// under the wall, so they go with it.
TntGate buildTntGate(World& world, Vector3 at, Transform* parent) {
  World::Batch batch(world);
  GameObject& root = node(world, "TntGate", parent, at);
  GameObject& wall = node(world, "Wall", &root.transform(), {});
  crateStack(world, &wall.transform(), false);
  GameObject& barrel = visual(world, "TNT", &wall.transform(), Mesh::cylinder(0.35f, 0.9f, 20),
                              lit(Color::hex(0xd3261c), 0.5f, 0.4f), {-0.9f, 0.45f, -0.9f});
  visual(world, "Label", &barrel.transform(), Mesh::cylinder(0.36f, 0.3f, 20), lit(Color::hex(0xf2e6c8)), {});

  // Blown off to the far side of the track.
  GameObject& debris = node(world, "Debris", &root.transform(), {0.6f, 0, 3.4f});
  crateStack(world, &debris.transform(), true);
  // The tilt points the emitter's forward upwards, as with the coin's pivot. It sits under the
  // debris, so enabling the debris brings the blast along.
  GameObject& blast = node(world, "Blast", &debris.transform(), {0, 1.2f, 0}, {-90, 0, 0});
  auto& fire = blast.addComponent<ParticleSystem>();
  fire.emissionRate = 60;
  fire.lifetime = 0.9f;
  fire.startSpeed = 4;
  fire.spreadAngle = 60;
  fire.startSize = 0.6f;
  fire.endSize = 2.2f;
  fire.startColor = Color::hex(0xffb030);
  // Alpha 0 at the end fades the particles out while they grow from 0.6 to 2.2; the positive
  // gravity below makes them rise like smoke.
  fire.endColor = Color{0.25f, 0.22f, 0.2f, 0};
  fire.gravity = {0, 1.5f, 0};
  fire.drag = 1.5f;

  GameObject& lamp = visual(world, "WarningLamp", &root.transform(), Mesh::box({0.2f, 0.2f, 0.6f}),
                            glow(Color::hex(0xffa21a)), {0, 3.4f, 0});
  Animator& spin = loopingAnimator(lamp, "Spin", AnimatedProperty::kRotation,
                                   {{0, {0, 0, 0}}, {0.6f, {0, 360, 0}}});

  // Centred 3 before the wall and 1 long, so the bike meets it from x -3.5 to -2.5, ahead of the
  // crates. Its height runs from 0 to 4 above the gate's base.
  GameObject& trigger = triggerVolume(world, "TntTrigger", &root.transform(), {-3, 2, 0}, {1, 4, kTrackWidth});
  auto& tnt = trigger.addComponent<TNTExplosion>();
  tnt.toDestroy = &wall;
  tnt.toEnable = &debris;
  tnt.animatedHurdle = &spin;
  return {&root, &trigger, &wall, &debris};
}

FallingDrums buildFallingDrums(World& world, Vector3 triggerAt, Vector3 drumsAt, int count, Transform* parent) {
  World::Batch batch(world);
  // Each drum takes 1.05 of length, plus 0.6 to spare: four drums give a ledge of 4.8. A count of
  // 0 still leaves a short ledge and a trigger with an empty list.
  const Vector3 ledgeSize{static_cast<float>(count) * 1.05f + 0.6f, 0.3f, 3.2f};
  // The ledge is 0.3 thick and centred 0.15 below drumsAt, so drumsAt.y is the height of its top.
  GameObject& ledge = visual(world, "Ledge", parent, Mesh::box(ledgeSize), lit(Color::hex(0x7d7f86), 0.2f, 0.1f),
                             drumsAt - Vector3{0, 0.15f, 0});
  ledge.addComponent<BoxCollider>().setSize(ledgeSize);
  GameObject& trigger = triggerVolume(world, "DrumTrigger", parent, triggerAt, {1, 4, kTrackWidth});
  auto& release = trigger.addComponent<EnableRigidbody>();
  release.multipleRigidbody = true;
  const Color paints[] = {Color::hex(0x2f6fb5), Color::hex(0xd8452b), Color::hex(0x3c9a4a)};
  // The drums lie in a row along the track on the ledge's edge nearest the
  // track, their middles just past it: held, they hang there; released, they
  // tip off at once, drop onto the track and roll across the bike's line.
  const float towardTrack = drumsAt.z > 0 ? -1.f : 1.f;
  const float edge = drumsAt.z + towardTrack * 1.6f;
  for (int i = 0; i < count; ++i) {
    // Centres the row on drumsAt.x: with four drums the offsets are -1.575, -0.525, 0.525 and
    // 1.575. The drums are 1.0 long, which leaves 0.05 between them.
    const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * 1.05f;
    GameObject& drum = visual(world, "Drum" + std::to_string(i), parent, Mesh::cylinder(0.4f, 1.0f, 22),
                              lit(paints[i % 3], 0.6f, 0.5f),
                              Vector3{drumsAt.x + x, drumsAt.y + 0.41f, edge + towardTrack * 0.15f}, {0, 0, 90});
    for (float ring : {-0.3f, 0.3f})
      visual(world, "Ring", &drum.transform(), Mesh::cylinder(0.41f, 0.06f, 22), lit(Color::hex(0x3a3a3a)),
             {0, ring, 0});
    auto& shape = drum.addComponent<CylinderCollider>();
    shape.setRadius(0.4f);
    shape.setHeight(1.0f);
    auto& body = drum.addComponent<Rigidbody>();
    body.setMass(6);
    body.setKinematic(true);  // released by the trigger
    release.bodies.push_back(&body);
  }
  return {&trigger, &ledge};
}

// RotatePlatform turns about the object's own forward, as the coin's pivot shows. The hub is not
// tilted, so its axis runs across the track and the plank turns end over end in the side view.
// `at` is the middle of the plank, and `length` reaches half to each side.
GameObject& buildRotatingPlatform(World& world, Vector3 at, float length, float speed, Transform* parent) {
  World::Batch batch(world);
  GameObject& hub = node(world, "RotatingPlatform", parent, at);
  auto& turn = hub.addComponent<RotatePlatform>();
  turn.speed = speed;
  // The body is on the hub while the collider is on the plank below it, so the plank moves as part
  // of a kinematic body that contacts cannot push.
  hub.addComponent<Rigidbody>().setKinematic(true);
  GameObject& plank = visual(world, "Plank", &hub.transform(), Mesh::box({length, 0.35f, 3.0f}),
                             lit(Color::hex(0x4f8fd0), 0.5f, 0.3f), {});
  plank.addComponent<BoxCollider>().setSize({length, 0.35f, 3.0f});
  // The stripes are 0.02 larger than the plank in height and depth, so their faces do not coincide
  // with it and flicker.
  for (float x : {-length / 2 + 0.3f, length / 2 - 0.3f})
    visual(world, "Stripe", &plank.transform(), Mesh::box({0.3f, 0.37f, 3.02f}), lit(Color::hex(0xf4d03f)),
           {x, 0, 0});
  visual(world, "Axle", &hub.transform(), Mesh::cylinder(0.3f, 4.0f, 20), lit(Color::hex(0x9aa0a8), 0.8f, 0.8f),
         {}, {90, 0, 0});
  return hub;
}

namespace {

// The looks are drawn for a deck 6 long whose riding surface is at y 0: the hull, the platform and
// the floor all have their top there. The caller stretches them to the real length. They have no
// colliders, so a new look changes nothing in the ride.
void dressDeck(World& world, CarrierLook look, Transform& deck) {
  switch (look) {
    case CarrierLook::kBoat:
      visual(world, "Hull", &deck, Mesh::box({6, 0.9f, 3.2f}), lit(Color::hex(0xf5f3ee), 0.5f, 0.3f), {0, -0.45f, 0});
      visual(world, "Stripe", &deck, Mesh::box({6.02f, 0.18f, 3.22f}), lit(Color::hex(0x1f5fa8)), {0, -0.6f, 0});
      // The hull ends at x 3, and a wedge 1.4 long centred at 3.7 starts exactly there.
      visual(world, "Bow", &deck, Mesh::wedge({1.4f, 0.9f, 3.2f}), lit(Color::hex(0xf5f3ee), 0.5f, 0.3f),
             {3.7f, -0.45f, 0});
      break;
    case CarrierLook::kLift:
      visual(world, "Platform", &deck, Mesh::box({6, 0.4f, 3.2f}), lit(Color::hex(0x5c6470), 0.4f, 0.4f),
             {0, -0.2f, 0});
      for (float x : {-2.9f, 2.9f})
        visual(world, "Rail", &deck, Mesh::box({0.12f, 1.0f, 3.2f}), lit(Color::hex(0xf0b423)), {x, 0.5f, 0});
      break;
    case CarrierLook::kCableCar:
      visual(world, "Floor", &deck, Mesh::box({6, 0.3f, 3.2f}), lit(Color::hex(0xc0392b), 0.5f, 0.3f), {0, -0.15f, 0});
      visual(world, "Roof", &deck, Mesh::box({6.2f, 0.25f, 3.4f}), lit(Color::hex(0xc0392b), 0.5f, 0.3f),
             {0, 3.2f, 0});
      for (float x : {-2.95f, 2.95f})
        visual(world, "Post", &deck, Mesh::box({0.12f, 3.2f, 0.12f}), lit(Color::hex(0xd9d9d9), 0.7f, 0.6f),
               {x, 1.6f, 1.5f});
      visual(world, "Hanger", &deck, Mesh::cylinder(0.08f, 2.0f, 10), lit(Color::hex(0x444444)), {0, 4.3f, 0});
      break;
  }
}

}  // namespace

Carrier buildCarrier(World& world, CarrierLook look, Vector3 boardAt, Vector3 leaveAt, float seconds,
                     Transform* parent, float deckLength) {
  World::Batch batch(world);
  GameObject& deck = node(world, "Carrier", parent, boardAt);
  deck.addComponent<BoxCollider>().setSize({deckLength, 0.3f, 3.2f});
  // Lowered by half its thickness, so the top of the collider is at the deck's origin and boardAt
  // and leaveAt are points on the riding surface.
  deck.getComponent<BoxCollider>()->setCenter({0, -0.15f, 0});
  deck.addComponent<Rigidbody>().setKinematic(true);
  GameObject& dress = node(world, "Dress", &deck.transform(), {});
  // The stretch is on a node of its own, so it leaves the collider alone: a deck 9 long scales the
  // looks by 1.5, while the box already has its true size.
  dress.transform().setLocalScale({deckLength / 6.f, 1, 1});
  dressDeck(world, look, dress.transform());
  // The deck rides low on the way and comes up level with the far side only
  // at the end, so the bike reaches the leaving volume once it has arrived.
  const Vector3 low{0, -kCarrierDip, 0};
  // At most a quarter of the trip, so the two settling parts take no more than half of it and the
  // middle keys stay in order. A trip of 10 seconds settles for 1.2 at each end, one of 2 seconds
  // for 0.5.
  const float settle = std::min(1.2f, seconds / 4);
  auto trip = std::make_shared<AnimationClip>("Trip");
  // The keys replace the deck's local position, so they use the same space as boardAt, relative to
  // the parent.
  trip->position("", {{0, boardAt},
                      {settle, boardAt + low},
                      {seconds - settle, leaveAt + low},
                      {seconds, leaveAt}});
  auto& animator = deck.addComponent<Animator>();
  animator.baseLayer().state("Trip", trip);
  animator.animatePhysics = true;

  // Places the boarding volume 1.5 in from the deck's back edge, at -1.5 for a deck 6 long. Both
  // volumes hang under the parent and not under the deck, so they stay where they are while it
  // travels.
  const float rear = -deckLength / 2 + 1.5f;
  GameObject& board = triggerVolume(world, "MakeChild", parent, boardAt + Vector3{rear, 1.5f, 0}, {1, 3, kTrackWidth});
  board.addComponent<MakeChild>().makeChildOf = &deck;
  board.addComponent<EnableAnimation>().animatedObject = &animator;
  // Over the whole deck where it stops, above where it rides on the way.
  GameObject& leave = triggerVolume(world, "Unchild", parent, leaveAt + Vector3{0, 1.8f, 0},
                                    {deckLength, 2.4f, kTrackWidth});
  leave.addComponent<Unchild>();
  return {&deck, &board, &leave};
}

GameObject& buildCrowd(World& world, Vector3 at, int people, Transform* parent) {
  World::Batch batch(world);
  GameObject& crowd = node(world, "Crowd", parent, at);
  const Color shirts[] = {Color::hex(0xe74c3c), Color::hex(0x3498db), Color::hex(0xf1c40f),
                          Color::hex(0x2ecc71), Color::hex(0x9b59b6)};
  const Color skins[] = {Color::hex(0xf1c7a5), Color::hex(0xc68a5e), Color::hex(0x8d5a3b)};
  // Like loopingAnimator, but returns just the clip, because a fan has several states on one
  // animator.
  const auto cheer = [](std::string name, AnimatedProperty p, std::vector<VectorKey> keys) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), true);
    if (p == AnimatedProperty::kRotation)
      clip->rotation("", std::move(keys));
    else
      clip->position("", std::move(keys));
    return clip;
  };
  for (int i = 0; i < people; ++i) {
    // Centres the row on the crowd's origin: four people stand at -1.35, -0.45, 0.45 and 1.35. Odd
    // ones stand 0.35 further along z, so the row looks less regular.
    const float x = (static_cast<float>(i) - static_cast<float>(people - 1) / 2) * 0.9f;
    const Vector3 spot{x, 0, 0.35f * static_cast<float>(i % 2)};
    GameObject& fan = node(world, "Fan" + std::to_string(i), &crowd.transform(), spot);
    const auto shirt = lit(shirts[i % 5], 0.2f, 0.1f);
    visual(world, "Legs", &fan.transform(), Mesh::box({0.3f, 0.7f, 0.25f}), lit(Color::hex(0x2c3e50)), {0, 0.35f, 0});
    visual(world, "Torso", &fan.transform(), Mesh::capsule(0.22f, 0.8f, 14), shirt, {0, 1.05f, 0});
    visual(world, "Head", &fan.transform(), Mesh::sphere(0.17f, 16, 10), lit(skins[i % 3]), {0, 1.62f, 0});
    for (float side : {-1.f, 1.f})
      visual(world, "Arm", &fan.transform(), Mesh::capsule(0.07f, 0.6f, 8), shirt, {0.27f * side, 1.45f, 0},
             {0, 0, -20 * side});
    auto& animator = fan.addComponent<Animator>();
    animator.addParameter("index", ParameterKind::kInt);
    AnimatorLayer& layer = animator.baseLayer();
    layer.state("Idle", nullptr);
    // A position clip sets the local position outright, so its keys start from the fan's own spot.
    // Keyed from zero, the jumping and bouncing fans would gather at the crowd's origin. First and
    // last keys are equal in all three clips, so the loops close without a jerk.
    layer.state("Jump", cheer("Jump", AnimatedProperty::kPosition, {{0, spot}, {0.25f, spot + Vector3{0, 0.35f, 0}}, {0.5f, spot}}));
    layer.state("Sway", cheer("Sway", AnimatedProperty::kRotation, {{0, {0, 0, -8}}, {0.6f, {0, 0, 8}}, {1.2f, {0, 0, -8}}}));
    layer.state("Bounce", cheer("Bounce", AnimatedProperty::kPosition,
                                {{0, spot}, {0.15f, spot + Vector3{0, 0.12f, 0}}, {0.3f, spot}}));
    const char* states[] = {"Jump", "Sway", "Bounce"};
    // State s is entered when "index" equals s. The order of this list therefore has to match
    // MyAnimationNumber, which runs through 0, 1 and 2: fan 0 jumps, fan 1 sways, fan 2 bounces,
    // fan 3 jumps again.
    for (int s = 0; s < 3; ++s)
      layer.transition("Idle", states[s],
                       {AnimatorCondition{"index", AnimatorCondition::Mode::kEquals, static_cast<float>(s)}});
    fan.addComponent<Audience>().MyAnimationNumber = i % 3;
  }
  return crowd;
}

GameObject& buildPunch(World& world, Vector3 at, Transform* parent) {
  World::Batch batch(world);
  GameObject& trap = node(world, "PunchTrap", parent, at);
  const auto red = lit(Color::hex(0xd0202a), 0.6f, 0.4f);
  const auto steel = lit(Color::hex(0x8d939b), 0.7f, 0.6f);
  // Children 0 and 1: the gloves, swinging in across the track when struck.
  for (int side = 0; side < 2; ++side) {
    const float z = side == 0 ? -kTrackWidth - 0.6f : kTrackWidth + 0.6f;
    GameObject& arm = node(world, side == 0 ? "GloveNear" : "GloveFar", &trap.transform(), {0, 1.6f, z});
    visual(world, "Spring", &arm.transform(), Mesh::cylinder(0.12f, 1.8f, 12), steel,
           {0, 0, side == 0 ? 0.9f : -0.9f}, {90, 0, 0});
    visual(world, "Glove", &arm.transform(), Mesh::sphere(0.45f, 18, 12), red,
           {0, 0, side == 0 ? 1.9f : -1.9f}, {}, {1.1f, 0.9f, 1.2f});
    auto swing = std::make_shared<AnimationClip>("Swing", true);
    // The arms point towards each other, so opposite angles carry both gloves the same way along
    // x, by 1.9 * sin 35, about 1.09. The swing out takes 0.15 seconds and the return 0.25.
    swing->rotation("", {{0, {0, 0, 0}}, {0.15f, {0, side == 0 ? -35.f : 35.f, 0}}, {0.4f, {0, 0, 0}}});
    auto& animator = arm.addComponent<Animator>();
    animator.baseLayer().state("Swing", swing);
    // Held at rest until the animator is enabled.
    animator.setEnabled(false);
  }
  for (float z : {-kTrackWidth - 0.6f, kTrackWidth + 0.6f})
    visual(world, "Post", &trap.transform(), Mesh::box({0.3f, 2.2f, 0.3f}), steel, {0, 1.1f, z});
  // The striker plate the wheels roll onto.
  GameObject& plate = visual(world, "Striker", &trap.transform(), Mesh::box({1.2f, 0.12f, 2 * kTrackWidth}),
                             lit(Color::hex(0xffd21f), 0.5f, 0.3f), {0, 0.06f, 0});
  plate.setTag("punch");
  // A solid box and not a trigger, so the wheels really ride over it; its top is 0.12 above the
  // track.
  plate.addComponent<BoxCollider>().setSize({1.2f, 0.12f, 2 * kTrackWidth});
  return trap;
}

Helicopter buildHelicopter(World& world, Vector3 at, Vector3 to, float seconds, Transform* parent) {
  World::Batch batch(world);
  constexpr float kHover = 5.5f;
  const float half = kCradleLength / 2;
  // `at` and `to` are points for the base of the cradle. The helicopter itself flies kHover above
  // them, and the cradle hangs the same distance below it.
  const Vector3 hover = at + Vector3{0, kHover, 0};
  GameObject& heli = node(world, "Helicopter", parent, hover);
  const auto paint = lit(Color::hex(0x2c6e49), 0.6f, 0.4f);
  const auto dark = lit(Color::hex(0x22272e), 0.5f, 0.4f);
  const auto orange = lit(Color::hex(0xe8a21a), 0.5f, 0.3f);
  // Child 0: the sling, ending in the cradle on the track.
  GameObject& sling = node(world, "Sling", &heli.transform(), {});
  for (float x : {-half + 0.3f, half - 0.3f})
    visual(world, "Rope", &sling.transform(), Mesh::cylinder(0.04f, kHover - 1.f, 6), dark,
           {x * 0.5f, -(kHover - 1.f) / 2 - 0.6f, 0}, {0, 0, x < 0 ? -22.f : 22.f});
  // The cradle: a low deck the bike rides onto, a body the helicopter's
  // flight moves (kinematic) so the bike held on it goes along.
  GameObject& cradle = node(world, "Cradle", &sling.transform(), {0, -kHover, 0});
  BoxCollider& deck = cradle.addComponent<BoxCollider>();
  deck.setSize({kCradleLength, kCradleDeck, 3.2f});
  // Raised by half its thickness, so the deck stands on the cradle's origin and its top is at
  // kCradleDeck.
  deck.setCenter({0, kCradleDeck / 2, 0});
  cradle.addComponent<Rigidbody>().setKinematic(true);
  visual(world, "Deck", &cradle.transform(), Mesh::box({kCradleLength, kCradleDeck, 3.2f}), orange,
         {0, kCradleDeck / 2, 0});
  for (float z : {-1.55f, 1.55f})
    visual(world, "Rail", &cradle.transform(), Mesh::box({kCradleLength, 0.12f, 0.1f}), dark,
           {0, kCradleDeck + 0.06f, z});
  // The gate over the deck's back edge: the rear wheel leaving it means the
  // whole bike is on the deck. It then turns solid (a stop behind the wheel)
  // and the helicopter's flight starts.
  GameObject& gate = triggerVolume(world, "TakeAway", &sling.transform(),
                                   {-half + 0.3f, -kHover + kCradleDeck + 0.25f, 0},
                                   {0.6f, 0.5f, 2 * kTrackWidth});
  gate.setTag("heliTakeAway");
  // Over the deck's front part, low: a bike on the deck is held to it (and
  // out of the player's hands) for the flight; one jumping over is not.
  const float holdFrom = -half + 2.2f;
  GameObject& hold = triggerVolume(world, "Hold", &sling.transform(),
                                   {(holdFrom + half) / 2, -kHover + kCradleDeck + 0.6f, 0},
                                   {half - holdFrom, 1.2f, kTrackWidth});
  hold.addComponent<MakeChild>().makeChildOf = &cradle;
  visual(world, "Cabin", &heli.transform(), Mesh::capsule(1.1f, 4.f, 18), paint, {0, 0.4f, 0}, {0, 0, 90});
  visual(world, "Glass", &heli.transform(), Mesh::sphere(0.9f, 16, 10), lit(Color::hex(0x9fd3f0), 0.9f, 0.8f),
         {1.5f, 0.6f, 0});
  visual(world, "Tail", &heli.transform(), Mesh::box({4.f, 0.35f, 0.35f}), paint, {-3.6f, 0.8f, 0});
  for (float z : {-0.8f, 0.8f})
    visual(world, "Skid", &heli.transform(), Mesh::box({3.f, 0.1f, 0.1f}), dark, {0, -0.9f, z});
  // Tilted so that its forward points up: the blades lie flat in the pivot's own xy plane and turn
  // about the vertical.
  GameObject& rotor = node(world, "Rotor", &heli.transform(), {0, 1.7f, 0}, {-90, 0, 0});
  rotor.addComponent<RotatePlatform>().speed = 900;
  visual(world, "Blade", &rotor.transform(), Mesh::box({7.f, 0.3f, 0.05f}), dark, {});
  visual(world, "Blade", &rotor.transform(), Mesh::box({0.3f, 7.f, 0.05f}), dark, {});
  // Held until the rear wheel has left the gate: a moment to settle, up
  // clear of the track, across, and down slowly onto the ground at `to`.
  const Vector3 dest = to + Vector3{0, kHover, 0};
  // Measured from the higher of the two ends, so at the top of the flight the cradle is at least
  // kHeliClimb above both.
  const float top = std::max(at.y, to.y) + kHover + kHeliClimb;
  // Times of the keys: 2 seconds to climb after settling, `seconds` to cross, and 2 to come down
  // to 1 above the goal. The last key lowers that final 1 over kHeliSetDown. With `seconds` at 5,
  // the descent ends 9 seconds after the settling.
  const float up = kHeliSettle + 2.f, across = up + seconds, down = across + 2.f;
  auto away = std::make_shared<AnimationClip>("FlyAway");
  away->position("", {{0, hover},
                      {kHeliSettle, hover},
                      {up, {at.x, top, at.z}},
                      {across, {dest.x, top, dest.z}},
                      {down, dest + Vector3{0, 1.f, 0}},
                      {down + kHeliSetDown, dest}});
  auto& animator = heli.addComponent<Animator>();
  animator.baseLayer().state("FlyAway", away);
  animator.animatePhysics = true;
  // Disabled, so the clip's clock does not run before the flight is started and the settling time
  // is kept in full.
  animator.setEnabled(false);
  // Where the cradle comes down the bike is let go: its controls back, on its own again.
  GameObject& leave = triggerVolume(world, "SetDown", parent, to + Vector3{0, kCradleDeck + 0.6f, 0},
                                    {kCradleLength + 6.f, 1.2f, kTrackWidth});
  leave.addComponent<Unchild>();
  return {&heli, &cradle, &gate, &hold, &leave};
}

GameObject& buildJumpingBall(World& world, Vector3 at, Transform* parent) {
  World::Batch batch(world);
  constexpr float kRadius = 0.5f;
  // The centre is sunk 0.2 below `at`, so the ball shows a dome 0.3 high above that point.
  GameObject& ball = visual(world, "JumpingBall", parent, Mesh::sphere(kRadius, 24, 14),
                            lit(Color::hex(0xff5fa2), 0.8f, 0.6f), at + Vector3{0, -kRadius * 0.4f, 0});
  ball.setTag("jumpingBall");
  ball.addComponent<SphereCollider>().setRadius(kRadius);
  visual(world, "Band", &ball.transform(), Mesh::torus(kRadius, 0.05f, 24, 6), lit(Color::hex(0xffffff)),
         {}, {90, 0, 0});
  return ball;
}

GameObject& buildBreakableBridge(World& world, Vector3 from, float length, Transform* parent) {
  World::Batch batch(world);
  GameObject& bridge = node(world, "Bridge", parent, from);
  // Rounds to the nearest number of planks about 1.6 long, with at least one. A length of 10 gives
  // 6.25, so 6 planks, and the step is then recomputed to 1.67 so that they fill the span exactly.
  const int planks = std::max(1, static_cast<int>(length / 1.6f + 0.5f));
  const float step = length / static_cast<float>(planks);
  const Color woods[] = {Color::hex(0xa0703f), Color::hex(0x8c5f34), Color::hex(0xb07d48)};
  for (int i = 0; i < planks; ++i) {
    // `from` is the starting edge of the bridge at riding height: the first plank's centre is half
    // a step in, and the tops are at y 0. The 0.06 taken off leaves a gap between planks, so the
    // step has to be larger than that.
    GameObject& plank = visual(world, "Plank" + std::to_string(i), &bridge.transform(),
                               Mesh::box({step - 0.06f, 0.25f, 2 * kTrackWidth}),
                               lit(woods[i % 3], 0.2f, 0.05f),
                               {(static_cast<float>(i) + 0.5f) * step, -0.125f, 0});
    // Tag and collider are on the single plank, not on the bridge, so a contact identifies the
    // plank that was hit.
    plank.setTag("Breakable");
    plank.addComponent<BoxCollider>().setSize({step - 0.06f, 0.25f, 2 * kTrackWidth});
  }
  for (float z : {-kTrackWidth - 0.2f, kTrackWidth + 0.2f})
    visual(world, "Rope", &bridge.transform(), Mesh::box({length, 0.06f, 0.06f}), lit(Color::hex(0xd8c8a0)),
           {length / 2, 0.8f, z});
  return bridge;
}

FallingDrums buildRollingDrums(World& world, Vector3 triggerAt, Vector3 drumsAt, int count, Transform* parent) {
  World::Batch batch(world);
  // For show only, as it has no collider: what holds the drums is their kinematic flag.
  GameObject& chock = visual(world, "Chock", parent, Mesh::wedge({0.6f, 0.5f, 2 * kTrackWidth}),
                             lit(Color::hex(0x6b4a2a)), drumsAt + Vector3{-0.9f, 0.25f, 0});
  GameObject& trigger = triggerVolume(world, "RollTrigger", parent, triggerAt, {1, 4, 2 * kTrackWidth});
  auto& release = trigger.addComponent<EnableRigidbody>();
  release.multipleRigidbody = true;
  const Color paints[] = {Color::hex(0xe0b020), Color::hex(0x3a7d44), Color::hex(0xb8322a)};
  for (int i = 0; i < count; ++i) {
    // Turned about x, so the axis lies across the track and the drum rolls along it, unlike the
    // falling drums. The spacing of 0.85 clears the diameter of 0.8, and z repeats as -1.1, 0 and
    // 1.1.
    GameObject& drum = visual(world, "RollingDrum" + std::to_string(i), parent, Mesh::cylinder(0.4f, 1.0f, 22),
                              lit(paints[i % 3], 0.6f, 0.5f),
                              drumsAt + Vector3{static_cast<float>(i) * 0.85f, 0.41f,
                                                (static_cast<float>(i % 3) - 1) * 1.1f},
                              {90, 0, 0});
    drum.setTag("RollingDrums");
    for (float ring : {-0.3f, 0.3f})
      visual(world, "Ring", &drum.transform(), Mesh::cylinder(0.41f, 0.06f, 22), lit(Color::hex(0x3a3a3a)),
             {0, ring, 0});
    auto& shape = drum.addComponent<CylinderCollider>();
    shape.setRadius(0.4f);
    shape.setHeight(1.0f);
    auto& body = drum.addComponent<Rigidbody>();
    body.setMass(5);
    body.setKinematic(true);
    release.bodies.push_back(&body);
    sound(drum, "drop", 0.8f);
  }
  return {&trigger, &chock};
}

GameObject& buildTube(World& world, Vector3 from, float length, float height, Transform* parent) {
  World::Batch batch(world);
  // A half-round shell over the track, open at both ends, drawn from inside and out.
  MeshBuilder b;
  constexpr int kSteps = 16;
  // The half-width is at least 5, 1 more than the trigger's half-width, so a low tube becomes a
  // flattened arch: height 4 gives a shell 4 high and 10 wide. From a height of 5 on, the arch is
  // round.
  const float radius = std::max(height, 2 * kTrackWidth / 2 + 1.f);
  const float half = length / 2;
  // The angle goes from 0 to 180 degrees in 16 strips, from the positive z side over the top to
  // the negative one.
  for (int i = 0; i < kSteps; ++i) {
    const float a0 = 3.14159265f * static_cast<float>(i) / kSteps;
    const float a1 = 3.14159265f * static_cast<float>(i + 1) / kSteps;
    const Vector3 p0{0, height * std::sin(a0), radius * std::cos(a0)};
    const Vector3 p1{0, height * std::sin(a1), radius * std::cos(a1)};
    const Vector3 n = Vector3{0, std::sin((a0 + a1) / 2), std::cos((a0 + a1) / 2)};
    // Two passes make the outer and the inner face. Each has its own vertices, because a vertex
    // carries one normal, and the opposite winding turns the triangles to the other side.
    for (float sign : {1.f, -1.f}) {
      const Vector3 nn = n * sign;
      const uint32_t v0 = b.vertex(p0 + Vector3{-half, 0, 0}, nn);
      const uint32_t v1 = b.vertex(p0 + Vector3{half, 0, 0}, nn);
      const uint32_t v2 = b.vertex(p1 + Vector3{half, 0, 0}, nn);
      const uint32_t v3 = b.vertex(p1 + Vector3{-half, 0, 0}, nn);
      if (sign > 0) {
        b.triangle(v0, v2, v1);
        b.triangle(v0, v3, v2);
      } else {
        b.triangle(v0, v1, v2);
        b.triangle(v0, v2, v3);
      }
    }
  }
  // The mesh is centred on its own origin, so it is moved on by half its length to make `from` the
  // entrance.
  GameObject& tube = visual(world, "Tube", parent, b.build("Tube"), lit(Color::hex(0x7f8c99), 0.5f, 0.3f),
                            from + Vector3{half, 0, 0});
  tube.setTag("tube");
  auto& box = tube.addComponent<BoxCollider>();
  // The only collider here is this trigger: it reports a bike inside, while the shell itself is
  // not solid.
  box.setTrigger(true);
  box.setSize({length, height, 2 * kTrackWidth});
  box.setCenter({0, height / 2, 0});
  for (float x : {-half, half})
    visual(world, "Ring", &tube.transform(), Mesh::torus(radius, 0.18f, 32, 8), lit(Color::hex(0xf0b423)),
           {x, 0, 0}, {0, 0, 90}, {height / radius, 1, 1});
  return tube;
}

GameObject& buildStones(World& world, Vector3 at, float height, Transform* parent) {
  World::Batch batch(world);
  GameObject& stones =
      triggerVolume(world, "Stones", parent, at + Vector3{0, 1.5f, 0}, {1.5f, 3, 2 * kTrackWidth});
  stones.setTag("stones");
  const auto rock = lit(Color::hex(0x7b756c), 0.2f, 0.1f);
  // The volume's centre is 1.5 above `at`, so subtracting 1.5 puts the boulder at `height` above
  // that point. The rocks have no colliders; contact is reported by the trigger around them.
  visual(world, "Boulder", &stones.transform(), Mesh::sphere(1.1f, 14, 9), rock, {0.4f, height - 1.5f, 0},
         {0, 0, 20}, {1.2f, 0.9f, 1.0f});
  visual(world, "Pebble", &stones.transform(), Mesh::sphere(0.6f, 10, 7), rock, {-0.6f, height - 2.f, 1.2f});
  return stones;
}

GameObject& buildBanner(World& world, Vector3 at, Transform* parent) {
  World::Batch batch(world);
  GameObject& frame = node(world, "BannerGate", parent, at);
  const auto post = lit(Color::hex(0xe9e9e9), 0.5f, 0.3f);
  for (float z : {-kTrackWidth - 0.3f, kTrackWidth + 0.3f})
    visual(world, "Post", &frame.transform(), Mesh::cylinder(0.1f, 3.4f, 10), post, {0, 1.7f, z});
  GameObject& paper = visual(world, "Banner", &frame.transform(), Mesh::box({0.06f, 2.8f, 2 * kTrackWidth}),
                             lit(Color::hex(0xf7f0d8), 0.1f, 0.05f), {0, 1.6f, 0});
  // The tag, the solid collider and the sound share one object, the paper. The posts beside it are
  // only drawn.
  paper.setTag("DontFail");
  paper.addComponent<BoxCollider>().setSize({0.06f, 2.8f, 2 * kTrackWidth});
  sound(paper, "tree", 0.7f);
  visual(world, "Stripe", &paper.transform(), Mesh::box({0.07f, 0.5f, 2 * kTrackWidth}),
         lit(Color::hex(0xe23b3b)), {0, 0.6f, 0});
  return frame;
}

GameObject& buildFallingCrate(World& world, Vector3 at, float height, Transform* parent) {
  World::Batch batch(world);
  GameObject& volume =
      triggerVolume(world, "CrateDrop", parent, at + Vector3{0, 1.5f, 0}, {1.2f, 3, 2 * kTrackWidth});
  volume.setTag("rigidoff");
  // Child 0: the crate, held until the rider passes under it.
  GameObject& crate = visual(world, "Crate", &volume.transform(), Mesh::box({1.2f, 1.2f, 1.2f}),
                             lit(Color::hex(0xb07a3c), 0.2f, 0.05f), {1.5f, height - 1.5f, 0});
  visual(world, "Band", &crate.transform(), Mesh::box({1.25f, 0.2f, 1.25f}), lit(Color::hex(0x6b4522)), {});
  crate.addComponent<BoxCollider>().setSize({1.2f, 1.2f, 1.2f});
  auto& body = crate.addComponent<Rigidbody>();
  body.setMass(8);
  // Kinematic, so gravity does not pull the crate down until this is switched off.
  body.setKinematic(true);
  visual(world, "Hook", &volume.transform(), Mesh::box({2.4f, 0.15f, 0.15f}), lit(Color::hex(0x3a3f46)),
         {1.5f, height - 0.8f, 0});
  return volume;
}

GameObject& buildFireworks(World& world, Vector3 at, Transform* parent) {
  World::Batch batch(world);
  GameObject& show = node(world, "FireWorks", parent, at);
  const Color colours[] = {Color::hex(0xff2a2a), Color::hex(0xffc400), Color::hex(0x2a5cff),
                           Color::hex(0x19c219), Color::hex(0xe020d0)};
  for (int i = 0; i < 5; ++i) {
    const float fi = static_cast<float>(i);
    // Over the run-out past the line, where the bike (and the camera) goes.
    GameObject& shell = node(world, "Shell" + std::to_string(i), &show.transform(),
                             {2.f + 5.f * fi, 5.5f + 1.5f * static_cast<float>(i % 3), 3.f + 1.5f * static_cast<float>(i % 2)});
    auto& sparks = shell.addComponent<ParticleSystem>();
    // With no start on its own and no steady emission, a shell stays dark until it is told to
    // emit.
    sparks.playOnAwake = false;
    sparks.emissionRate = 0;
    sparks.lifetime = 1.6f;
    sparks.lifetimeVariation = 0.3f;
    sparks.startSpeed = 5;
    sparks.spreadAngle = 180;
    sparks.startSize = 0.85f;
    sparks.endSize = 0.3f;
    sparks.startColor = colours[i];
    // The same colour with alpha 0, so the sparks fade without changing hue.
    sparks.endColor = Color{colours[i].r, colours[i].g, colours[i].b, 0};
    sparks.gravity = {0, -2.5f, 0};
    sparks.drag = 0.9f;
    sparks.maxParticles = 400;
    // Seeds 17 to 21: the shells differ from one another, yet use the same seeds on each run.
    sparks.seed(static_cast<uint32_t>(17 + i));
  }
  show.addComponent<Fireworks>();
  sound(show, "explosion", 0.6f);
  // Switched off last, once the show is complete; the caller gets an inactive object and the show
  // waits until it is activated.
  show.setActive(false);
  return show;
}

}  // namespace rr
