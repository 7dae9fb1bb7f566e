#include "content/ReflectiveSurface.h"

#include <memory>
#include <string>

#include "content/stages/StageBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "props/PlanarRealtimeReflection.h"

namespace rr::stages {
namespace {

// The plain's extent along x and its two bands across z (metres), as the plain pieces lie.
constexpr float kPlainFromX = -200.f, kPlainToX = 600.f;
constexpr float kFrontDepth = 300.f, kBackDepth = 100.f;

std::shared_ptr<Material> mirrorMaterial(ReflectiveKind kind, Color tint) {
  auto m = std::make_shared<Material>("Reflective");
  m->setColor(tint);
  if (kind == ReflectiveKind::kWater) {
    // Deep water: mostly colour looking down, mostly sky and shore towards the horizon.
    m->setFloat("_Glossiness", 0.85f);
    m->setFloat("_SpecularStrength", 0.6f);
    m->setFloat("_ReflectionStrength", 0.3f);
    m->setFloat("_Fresnel", 1.f);
    m->setFloat("_RippleStrength", 1.f);
  } else {
    // Polished ice: a clear, still image over a pale surface.
    m->setFloat("_Glossiness", 0.9f);
    m->setFloat("_SpecularStrength", 0.4f);
    m->setFloat("_ReflectionStrength", 0.4f);
    m->setFloat("_Fresnel", 0.6f);
    m->setFloat("_RippleStrength", 0.f);
  }
  // Until the first pass the surface shows its own colour.
  m->setTexture("_ReflectionTex", nullptr);
  return m;
}

}  // namespace

void makeReflective(GameObject& surface, ReflectiveKind kind, Color tint) {
  if (kind == ReflectiveKind::kNone) return;
  surface.setLayer(layer::kWater);
  MeshRenderer* r = surface.getComponent<MeshRenderer>();
  if (!r) r = &surface.addComponent<MeshRenderer>();
  r->setSharedMaterial(mirrorMaterial(kind, tint));
  auto& mirror = surface.addComponent<PlanarRealtimeReflection>();
  mirror.m_TextureResolution = kSurfaceReflectionResolution;
}

GameObject& buildReflectivePlain(World& world, Transform& parent, const Look& look) {
  const float edge = kTrackWidth / 2;
  const float mid = (kPlainFromX + kPlainToX) / 2, half = (kPlainToX - kPlainFromX) / 2;
  MeshBuilder b;
  const Vector3 up = Vector3::up();
  for (const auto& [z0, z1] : {std::pair{edge, edge + kFrontDepth}, std::pair{-edge - kBackDepth, -edge}})
    b.quad({-half, 0, z0}, {half, 0, z0}, {half, 0, z1}, {-half, 0, z1}, up);
  GameObject& plain = world.create("Plain", &parent);
  plain.transform().setPosition({mid, look.plainHeight, 0});
  plain.addComponent<MeshRenderer>(b.build("Plain"), nullptr).castShadows = false;
  makeReflective(plain, look.reflective, look.plainColor);
  return plain;
}

void makeWaterItemsReflective(GameObject& stageRoot, const Look& look) {
  if (look.reflective == ReflectiveKind::kNone) return;
  for (Transform* child : stageRoot.transform().children()) {
    GameObject& item = child->gameObject();
    if (!item.compareTag("Water")) continue;
    Transform* surface = child->find("Surface");
    MeshRenderer* r = surface ? surface->gameObject().getComponent<MeshRenderer>() : nullptr;
    if (!r || !r->mesh()) continue;
    // The thin box becomes its own top face, where the mirror plane lies.
    const Bounds box = r->mesh()->bounds();
    const Vector3 scale = surface->localScale();
    surface->setLocalPosition(surface->localPosition() + Vector3{0, box.max.y * scale.y, 0});
    surface->setLocalScale({scale.x, 1, scale.z});
    r->setMesh(Mesh::plane(box.size().x, box.size().z, 1));
    const Color tint = r->sharedMaterial() ? r->sharedMaterial()->color() : look.plainColor;
    makeReflective(surface->gameObject(), look.reflective, tint);
  }
}

}  // namespace rr::stages
