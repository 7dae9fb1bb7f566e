#include "content/PropTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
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
#include "props/MakeChild.h"
#include "props/RotatePlatform.h"
#include "props/TNTExplosion.h"
#include "props/Unchild.h"

namespace rr {
namespace {

constexpr float kTrackWidth = 4;  // trigger volumes span the track along z

std::shared_ptr<Material> lit(Color c, float gloss = 0.3f, float specular = 0.2f) {
  return Material::lit(c, gloss, specular);
}

std::shared_ptr<Material> glow(Color c) { return Material::unlit(c); }

GameObject& node(World& world, std::string name, Transform* parent, Vector3 localPosition,
                 Vector3 euler = {}) {
  GameObject& o = world.create(std::move(name), parent);
  o.transform().setLocalPosition(localPosition);
  o.transform().setLocalEulerAngles(euler);
  return o;
}

GameObject& visual(World& world, std::string name, Transform* parent, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> material, Vector3 localPosition, Vector3 euler = {},
                   Vector3 scale = Vector3::one()) {
  GameObject& o = node(world, std::move(name), parent, localPosition, euler);
  o.transform().setLocalScale(scale);
  o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

GameObject& triggerVolume(World& world, std::string name, Transform* parent, Vector3 localPosition,
                          Vector3 size) {
  GameObject& o = node(world, std::move(name), parent, localPosition);
  auto& c = o.addComponent<BoxCollider>();
  c.setSize(size);
  c.setTrigger(true);
  return o;
}

// A looping clip of the object itself, keyed on one property.
Animator& loopingAnimator(GameObject& o, const std::string& name, AnimatedProperty property,
                          std::vector<VectorKey> keys) {
  auto clip = std::make_shared<AnimationClip>(name, true);
  if (property == AnimatedProperty::kRotation)
    clip->rotation("", std::move(keys));
  else
    clip->position("", std::move(keys));
  auto& animator = o.addComponent<Animator>();
  animator.baseLayer().state(name, clip);
  return animator;
}

void crateStack(World& world, Transform* parent, bool dynamic) {
  const auto wood = lit(Color::hex(0xb07a3c), 0.2f, 0.05f);
  const auto band = lit(Color::hex(0x6b4522), 0.2f, 0.05f);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 2; ++col) {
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
  GameObject& coin = triggerVolume(world, "Coin", parent, at, {0.9f, 0.9f, kTrackWidth});
  coin.addComponent<CoinsCollectable>();
  // The spin turns about the vertical: the pivot's own forward points up.
  GameObject& spin = node(world, "Spin", &coin.transform(), {}, {-90, 0, 0});
  spin.addComponent<RotatePlatform>().speed = 180;
  const auto gold = lit(Color::hex(0xffc83a), 0.85f, 0.9f);
  visual(world, "Disc", &spin.transform(), Mesh::cylinder(0.4f, 0.08f, 28), gold, {}, {0, 0, 0});
  visual(world, "Rim", &spin.transform(), Mesh::torus(0.4f, 0.05f, 28, 8), lit(Color::hex(0xe0a21c), 0.9f, 1),
         {}, {0, 0, 0});
  visual(world, "Star", &spin.transform(), Mesh::box({0.22f, 0.12f, 0.22f}), lit(Color::hex(0xfff1a8), 0.9f, 1),
         {}, {0, 45, 0});
  return coin;
}

TntGate buildTntGate(World& world, Vector3 at, Transform* parent) {
  World::Batch batch(world);
  GameObject& root = node(world, "TntGate", parent, at);
  GameObject& wall = node(world, "Wall", &root.transform(), {});
  crateStack(world, &wall.transform(), false);
  GameObject& barrel = visual(world, "TNT", &wall.transform(), Mesh::cylinder(0.35f, 0.9f, 20),
                              lit(Color::hex(0xd3261c), 0.5f, 0.4f), {-0.9f, 0.45f, -0.9f});
  visual(world, "Label", &barrel.transform(), Mesh::cylinder(0.36f, 0.3f, 20), lit(Color::hex(0xf2e6c8)), {});

  GameObject& debris = node(world, "Debris", &root.transform(), {});
  crateStack(world, &debris.transform(), true);
  GameObject& blast = node(world, "Blast", &debris.transform(), {0, 1.2f, 0}, {-90, 0, 0});
  auto& fire = blast.addComponent<ParticleSystem>();
  fire.emissionRate = 60;
  fire.lifetime = 0.9f;
  fire.startSpeed = 4;
  fire.spreadAngle = 60;
  fire.startSize = 0.6f;
  fire.endSize = 2.2f;
  fire.startColor = Color::hex(0xffb030);
  fire.endColor = Color{0.25f, 0.22f, 0.2f, 0};
  fire.gravity = {0, 1.5f, 0};
  fire.drag = 1.5f;

  GameObject& lamp = visual(world, "WarningLamp", &root.transform(), Mesh::box({0.2f, 0.2f, 0.6f}),
                            glow(Color::hex(0xffa21a)), {0, 3.4f, 0});
  Animator& spin = loopingAnimator(lamp, "Spin", AnimatedProperty::kRotation,
                                   {{0, {0, 0, 0}}, {0.6f, {0, 360, 0}}});

  GameObject& trigger = triggerVolume(world, "TntTrigger", &root.transform(), {-3, 2, 0}, {1, 4, kTrackWidth});
  auto& tnt = trigger.addComponent<TNTExplosion>();
  tnt.toDestroy = &wall;
  tnt.toEnable = &debris;
  tnt.animatedHurdle = &spin;
  return {&root, &trigger, &wall, &debris};
}

FallingDrums buildFallingDrums(World& world, Vector3 triggerAt, Vector3 drumsAt, int count, Transform* parent) {
  World::Batch batch(world);
  GameObject& ledge = visual(world, "Ledge", parent, Mesh::box({1.4f, 0.3f, 3.2f}),
                             lit(Color::hex(0x7d7f86), 0.2f, 0.1f), drumsAt - Vector3{0, 0.15f, 0});
  ledge.addComponent<BoxCollider>().setSize({1.4f, 0.3f, 3.2f});
  GameObject& trigger = triggerVolume(world, "DrumTrigger", parent, triggerAt, {1, 4, kTrackWidth});
  auto& release = trigger.addComponent<EnableRigidbody>();
  release.multipleRigidbody = true;
  const Color paints[] = {Color::hex(0x2f6fb5), Color::hex(0xd8452b), Color::hex(0x3c9a4a)};
  for (int i = 0; i < count; ++i) {
    const float z = (static_cast<float>(i % 3) - 1) * 1.0f;
    const float y = 0.5f + static_cast<float>(i / 3) * 1.02f;
    GameObject& drum = visual(world, "Drum" + std::to_string(i), parent, Mesh::cylinder(0.4f, 1.0f, 22),
                              lit(paints[i % 3], 0.6f, 0.5f), drumsAt + Vector3{0, y, z});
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

GameObject& buildRotatingPlatform(World& world, Vector3 at, float length, float speed, Transform* parent) {
  World::Batch batch(world);
  GameObject& hub = node(world, "RotatingPlatform", parent, at);
  auto& turn = hub.addComponent<RotatePlatform>();
  turn.speed = speed;
  hub.addComponent<Rigidbody>().setKinematic(true);
  GameObject& plank = visual(world, "Plank", &hub.transform(), Mesh::box({length, 0.35f, 3.0f}),
                             lit(Color::hex(0x4f8fd0), 0.5f, 0.3f), {});
  plank.addComponent<BoxCollider>().setSize({length, 0.35f, 3.0f});
  for (float x : {-length / 2 + 0.3f, length / 2 - 0.3f})
    visual(world, "Stripe", &plank.transform(), Mesh::box({0.3f, 0.37f, 3.02f}), lit(Color::hex(0xf4d03f)),
           {x, 0, 0});
  visual(world, "Axle", &hub.transform(), Mesh::cylinder(0.3f, 4.0f, 20), lit(Color::hex(0x9aa0a8), 0.8f, 0.8f),
         {}, {90, 0, 0});
  return hub;
}

namespace {

void dressDeck(World& world, CarrierLook look, Transform& deck) {
  switch (look) {
    case CarrierLook::kBoat:
      visual(world, "Hull", &deck, Mesh::box({6, 0.9f, 3.2f}), lit(Color::hex(0xf5f3ee), 0.5f, 0.3f), {0, -0.45f, 0});
      visual(world, "Stripe", &deck, Mesh::box({6.02f, 0.18f, 3.22f}), lit(Color::hex(0x1f5fa8)), {0, -0.6f, 0});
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
                     Transform* parent) {
  World::Batch batch(world);
  GameObject& deck = node(world, "Carrier", parent, boardAt);
  deck.addComponent<BoxCollider>().setSize({6, 0.3f, 3.2f});
  deck.getComponent<BoxCollider>()->setCenter({0, -0.15f, 0});
  deck.addComponent<Rigidbody>().setKinematic(true);
  dressDeck(world, look, deck.transform());
  auto trip = std::make_shared<AnimationClip>("Trip");
  trip->position("", {{0, boardAt}, {seconds, leaveAt}});
  auto& animator = deck.addComponent<Animator>();
  animator.baseLayer().state("Trip", trip);

  GameObject& board = triggerVolume(world, "MakeChild", parent, boardAt + Vector3{0, 1.5f, 0}, {1, 3, kTrackWidth});
  board.addComponent<MakeChild>().makeChildOf = &deck;
  board.addComponent<EnableAnimation>().animatedObject = &animator;
  GameObject& leave = triggerVolume(world, "Unchild", parent, leaveAt + Vector3{2.5f, 1.5f, 0}, {1, 3, kTrackWidth});
  leave.addComponent<Unchild>();
  return {&deck, &board, &leave};
}

GameObject& buildCrowd(World& world, Vector3 at, int people, Transform* parent) {
  World::Batch batch(world);
  GameObject& crowd = node(world, "Crowd", parent, at);
  const Color shirts[] = {Color::hex(0xe74c3c), Color::hex(0x3498db), Color::hex(0xf1c40f),
                          Color::hex(0x2ecc71), Color::hex(0x9b59b6)};
  const Color skins[] = {Color::hex(0xf1c7a5), Color::hex(0xc68a5e), Color::hex(0x8d5a3b)};
  const auto cheer = [](std::string name, AnimatedProperty p, std::vector<VectorKey> keys) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), true);
    if (p == AnimatedProperty::kRotation)
      clip->rotation("", std::move(keys));
    else
      clip->position("", std::move(keys));
    return clip;
  };
  for (int i = 0; i < people; ++i) {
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
    layer.state("Jump", cheer("Jump", AnimatedProperty::kPosition, {{0, spot}, {0.25f, spot + Vector3{0, 0.35f, 0}}, {0.5f, spot}}));
    layer.state("Sway", cheer("Sway", AnimatedProperty::kRotation, {{0, {0, 0, -8}}, {0.6f, {0, 0, 8}}, {1.2f, {0, 0, -8}}}));
    layer.state("Bounce", cheer("Bounce", AnimatedProperty::kPosition,
                                {{0, spot}, {0.15f, spot + Vector3{0, 0.12f, 0}}, {0.3f, spot}}));
    const char* states[] = {"Jump", "Sway", "Bounce"};
    for (int s = 0; s < 3; ++s)
      layer.transition("Idle", states[s],
                       {AnimatorCondition{"index", AnimatorCondition::Mode::kEquals, static_cast<float>(s)}});
    fan.addComponent<Audience>().MyAnimationNumber = i % 3;
  }
  return crowd;
}

}  // namespace rr
