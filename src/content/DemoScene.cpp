/*
 * Fills a world with a fixed set of primitives, a sun, a camera and a smoke emitter, and sets sky,
 * ambient light and fog on the renderer. buildDemoScene applies the look first when a renderer
 * exists, then creates the solid shapes through the shape and litMaterial helpers. The look lives
 * in the renderer's settings, not in the world, so applyDemoLook can also be called alone.
 */
#include "content/DemoScene.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace rr {

namespace {
std::shared_ptr<Material> litMaterial(Color c, float gloss = 0.4f, float specular = 0.3f) {
  return Material::lit(c, gloss, specular);
}

GameObject& shape(World& world, const char* name, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> material, Vector3 position, Vector3 euler = {}) {
  GameObject& o = world.create(name);
  o.transform().setPosition(position);
  o.transform().setEulerAngles(euler);
  o.addComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}
}  // namespace

void applyDemoLook(Renderer& renderer) {
  RenderSettings& s = renderer.settings();
  s.skyTop = Color::hex(0x2f6fc8);
  s.skyHorizon = Color::hex(0xd6e6f2);
  s.skyBottom = Color::hex(0xc4d2dc);
  s.ambientColor = Color::hex(0x5a6a86);
  s.ambientGroundFactor = 0.55f;
  s.fog = true;
  s.fogMode = FogMode::kExponentialSquared;
  s.fogDensity = 0.012f;
  // Fog takes the horizon's colour, so distant things fade into the sky; skyHorizon must be set
  // first. By the usual formula FarTower, about 120 units from the camera, keeps exp(-(0.012 ×
  // 120)²), roughly an eighth, of its own colour.
  s.fogColor = s.skyHorizon;
  s.shadowDistance = 50.f;
}

void buildDemoScene(World& world) {
  // A world without a renderer still gets its objects, just not the look.
  if (Renderer* r = Renderer::of(world.engine())) applyDemoLook(*r);

  GameObject& cam = world.create("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({-2.5f, 3.4f, -8.5f});
  cam.transform().lookAt(Vector3{0.5f, 1.2f, 4.f});
  Camera& camera = cam.addComponent<Camera>();
  camera.fieldOfView = 55.f;
  camera.farClipPlane = 400.f;

  GameObject& sun = world.create("Sun");
  sun.transform().setEulerAngles({36.f, -50.f, 0.f});
  Light& light = sun.addComponent<Light>();
  light.color = Color::hex(0xfff1dc);
  light.intensity = 1.25f;
  light.shadowStrength = 0.9f;
  light.shadows = LightShadows::kSoft;

  auto floorTex = Texture2D::checker(256, 8, Color::hex(0x86a86c), Color::hex(0x76975e));
  auto floorMat = litMaterial(Color::white(), 0.2f, 0.05f);
  floorMat->setMainTexture(floorTex);
  floorMat->setVector("_MainTex_ST", {30, 30, 0, 0});
  // Centred at z 60, the floor runs from -60 to 180 and so reaches under both the camera and
  // FarTower.
  shape(world, "Floor", Mesh::plane(240, 240, 12), floorMat, {0, 0, 60});

  // The height is half the mesh's own, so the shape rests on the floor: the ramp is 1.6 tall and
  // sits at 0.8.
  shape(world, "Ramp", Mesh::wedge({4.f, 1.6f, 3.f}), litMaterial(Color::hex(0xe8793a), 0.5f),
        {-4.5f, 0.8f, 3.f});
  shape(world, "Ball", Mesh::sphere(0.9f), litMaterial(Color::hex(0xd8342c), 0.8f, 0.6f),
        {0.2f, 0.9f, 1.5f});
  auto crateMat = litMaterial(Color::white(), 0.3f, 0.1f);
  crateMat->setMainTexture(Texture2D::checker(64, 4, Color::hex(0xc0904e), Color::hex(0xa67a3e)));
  shape(world, "Crate", Mesh::box({1.6f, 1.6f, 1.6f}), crateMat, {3.2f, 0.8f, 3.5f}, {0, 25, 0});
  shape(world, "Pillar", Mesh::cylinder(0.5f, 3.5f), litMaterial(Color::hex(0x3a78d8), 0.6f),
        {5.5f, 1.75f, 8.f});
  shape(world, "Ring", Mesh::torus(1.1f, 0.25f), litMaterial(Color::hex(0xf2c230), 0.9f, 0.8f),
        {1.5f, 2.6f, 7.f}, {70, 20, 0});
  shape(world, "Capsule", Mesh::capsule(0.45f, 1.8f), litMaterial(Color::hex(0x8e5bd0), 0.7f),
        {-1.8f, 0.9f, 6.5f});
  shape(world, "FarTower", Mesh::box({6.f, 30.f, 6.f}), litMaterial(Color::hex(0x404850), 0.2f),
        {18.f, 15.f, 110.f});

  GameObject& smoke = world.create("Smoke");
  smoke.transform().setPosition({-4.5f, 1.7f, 3.f});
  smoke.transform().setEulerAngles({-80.f, 0, 0});
  ParticleSystem& ps = smoke.addComponent<ParticleSystem>();
  // At 40 particles a second living 2.2 s, about 88 are alive at once.
  ps.emissionRate = 40.f;
  ps.lifetime = 2.2f;
  ps.startSpeed = 1.6f;
  ps.spreadAngle = 18.f;
  ps.startSize = 0.35f;
  ps.endSize = 1.6f;
  ps.startColor = Color(0.92f, 0.92f, 0.95f, 0.7f);
  // Alpha reaches zero at the end of life, so puffs fade out instead of popping.
  ps.endColor = Color(0.7f, 0.72f, 0.78f, 0.f);
  // The y part is positive, so this gravity lifts the smoke while x drifts it sideways.
  ps.gravity = {0.6f, 0.25f, 0};
  ps.drag = 0.4f;
}

}  // namespace rr
