/*
 * Renders the scene from a camera mirrored about the surface into a texture, and gives the
 * surface's material that texture and the matrix to look it up with. onAboutToBeDrawn() does this
 * for the camera now drawing: it readies the texture and mirror camera, sets the mirrored view and
 * clipped projection, renders, and restores the renderer's state. Each viewing camera has its own
 * mirror camera, but they share one texture. onDisabled() drops both, and a later draw makes them
 * anew.
 */
#include "props/PlanarRealtimeReflection.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlareLayer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Skybox.h"
#include "platform/render/Texture.h"

namespace rr {

// Static, so it stops recursion across all surfaces: two facing mirrors would otherwise keep
// rendering each other.
bool PlanarRealtimeReflection::s_InsideRendering = false;

namespace {
constexpr int kMinResolution = 16;
constexpr int kMaxResolution = 4096;
}  // namespace

void PlanarRealtimeReflection::onAboutToBeDrawn() {
  MeshRenderer* rend = getComponent<MeshRenderer>();
  Camera* cam = Camera::current();
  Renderer* renderer = Renderer::of(engine());
  if (!isActiveAndEnabled() || !rend || !rend->sharedMaterial() || !rend->enabled() || !cam || !renderer)
    return;

  // A mesh without a first vertex counts as none; the normal then falls back to the object's up
  // and the offset to `m_clipPlaneOffset`.
  const Mesh* mesh = rend->mesh() && rend->mesh()->firstVertex() ? rend->mesh().get() : nullptr;
  if (m_NormalsFromMesh && mesh) m_calculatedNormal = transform().rotation() * *mesh->firstNormal();
  const Matrix4 localToWorld = localToWorldMatrix(transform());
  // World distance from the pivot to the first vertex. At 2, with `m_clipPlaneOffset` 0.07, the
  // final offset is 2.07, or -1.93 when inverted.
  const float toFirstVertex =
      mesh ? (transformPoint(localToWorld, *mesh->firstVertex()) - transform().position()).magnitude() : 0.f;
  if (m_BaseClipOffsetFromMesh && mesh)
    m_finalClipPlaneOffset = toFirstVertex + m_clipPlaneOffset;
  else if (m_BaseClipOffsetFromMeshInverted && mesh)
    m_finalClipPlaneOffset = m_clipPlaneOffset - toFirstVertex;
  else
    m_finalClipPlaneOffset = m_clipPlaneOffset;

  // A surface drawn inside another's (or its own) reflection pass keeps what it has.
  if (s_InsideRendering) return;
  // An early return between here and the end would leave this flag set, and no surface would
  // refresh its reflection again.
  s_InsideRendering = true;

  Camera* reflectionCamera = nullptr;
  CreateSurfaceObjects(*cam, reflectionCamera);

  const Vector3 pos = transform().position();
  const Vector3 normal = m_NormalsFromMesh && mesh ? m_calculatedNormal : transform().up();

  RenderSettings& settings = renderer->settings();
  const int oldPixelLightCount = settings.pixelLightCount;
  if (m_DisablePixelLights) settings.pixelLightCount = 0;

  UpdateCameraModes(*cam, reflectionCamera);

  // The mirror about the surface, pushed up by the offset.
  const float d = -dot(normal, pos) - m_finalClipPlaneOffset;
  // Points p on the mirror satisfy dot(normal, p) + d = 0. With an upward normal, height 2 and
  // offset 0.5, d is -2.5 and the mirror lies at y = 2.5.
  const glm::vec4 reflectionPlane(normal.x, normal.y, normal.z, d);
  Matrix4 reflection(1.f);
  CalculateReflectionMatrix(reflection, reflectionPlane);
  const Vector3 oldpos = cam->transform().position();
  const Vector3 newpos = transformPoint(reflection, oldpos);
  // The product acts right to left: the world is mirrored, then seen through the viewer's camera.
  // It must be set before CameraSpacePlane() reads it below.
  reflectionCamera->setWorldToCameraMatrix(cam->worldToCameraMatrix() * reflection);

  // Everything below the surface falls behind the near plane.
  const glm::vec4 clipPlane = CameraSpacePlane(*reflectionCamera, pos, normal, 1.f);
  Matrix4 projection = cam->projectionMatrix();
  CalculateObliqueMatrix(projection, clipPlane);
  reflectionCamera->setProjectionMatrix(projection);

  // Objects on the water layer are left out of the reflection whatever `m_ReflectLayers` says.
  reflectionCamera->cullingMask = m_ReflectLayers & ~(1u << layer::kWater);
  reflectionCamera->targetTexture = m_ReflectionTexture;
  // The mirrored view turns every face around.
  const bool oldCulling = renderer->invertCulling();
  // Flipped from the current value, not forced to true, so a pass that is already inverted comes
  // out right.
  renderer->setInvertCulling(!oldCulling);
  reflectionCamera->transform().setPosition(newpos);
  const Vector3 euler = cam->transform().eulerAngles();
  reflectionCamera->transform().setEulerAngles({0, euler.y, euler.z});
  reflectionCamera->render();
  reflectionCamera->transform().setPosition(oldpos);
  renderer->setInvertCulling(oldCulling);

  const std::shared_ptr<Material>& material = rend->sharedMaterial();
  if (material->hasProperty("_ReflectionTex")) material->setTexture("_ReflectionTex", m_ReflectionTexture);

  // Mesh space → the texture's projective coordinates, as the viewing camera saw it.
  // The model matrix keeps its scale: the shader feeds in the mesh's own vertices.
  Matrix4 scaleOffset = glm::translate(Matrix4(1.f), glm::vec3(0.5f));
  scaleOffset = glm::scale(scaleOffset, glm::vec3(0.5f));
  // Right to left: mesh to world, to view, to clip space, then halved and shifted. After the
  // divide by w, -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
  material->setMatrix("_ProjMatrix",
                      scaleOffset * cam->projectionMatrix() * cam->worldToCameraMatrix() * localToWorld);

  if (m_DisablePixelLights) settings.pixelLightCount = oldPixelLightCount;
  s_InsideRendering = false;
}

void PlanarRealtimeReflection::onDisabled() {
  if (m_ReflectionTexture) {
    // The surface shows its plain self again rather than a stale picture.
    if (MeshRenderer* rend = getComponent<MeshRenderer>(); rend && rend->sharedMaterial()) {
      Material& m = *rend->sharedMaterial();
      // Cleared only while the material still holds this surface's texture; one set by something
      // else stays.
      if (m.getTexture("_ReflectionTex") == m_ReflectionTexture) m.setTexture("_ReflectionTex", nullptr);
    }
    m_ReflectionTexture.reset();
  }
  for (auto& [view, reflection] : m_ReflectionCameras)
    if (Camera* c = reflection.get()) world().destroyImmediate(c->gameObject());
  m_ReflectionCameras.clear();
}

// Hands back the mirror camera paired with the viewing camera, making it on first use, and
// rebuilds the texture when the wanted resolution has changed.
void PlanarRealtimeReflection::CreateSurfaceObjects(Camera& currentCamera, Camera*& reflectionCamera) {
  reflectionCamera = nullptr;
  if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureResolution) {
    m_ReflectionTexture.reset();
    const int size = std::clamp(m_TextureResolution, kMinResolution, kMaxResolution);
    if (size != m_TextureResolution)
      log().error("PlanarRealtimeReflection on '" + gameObject().path() + "': m_TextureResolution " +
                  std::to_string(m_TextureResolution) + " is outside " + std::to_string(kMinResolution) +
                  " to " + std::to_string(kMaxResolution) + "; using " + std::to_string(size));
    m_ReflectionTexture = std::make_shared<RenderTexture>(size, size, 16);
    m_ReflectionTexture->name = "__SurfaceReflection" + std::to_string(m_ReflectionTexture->instanceId());
    m_ReflectionTexture->wrap = TextureWrap::kClamp;
    // The size asked for is stored, not the clamped one. For 5000 the texture is 4096 wide;
    // storing 4096 would rebuild it and log the error on every draw.
    m_OldReflectionTextureSize = m_TextureResolution;
  }

  // Dead pairs go first, so the search below meets only pairs with both cameras alive.
  forgetCamerasOfDestroyedViews();
  for (const auto& [view, reflection] : m_ReflectionCameras)
    if (view.get() == &currentCamera) reflectionCamera = reflection.get();
  if (reflectionCamera) return;

  GameObject& go = world().create("Surface Refl Camera id" + std::to_string(instanceId()) + " for " +
                                  std::to_string(currentCamera.instanceId()));
  go.setHideFlags(HideFlags::kHideAndDontSave);
  reflectionCamera = &go.addComponent<Camera>();
  go.addComponent<Skybox>();
  reflectionCamera->setEnabled(false);  // drawn by hand only
  go.transform().setPosition(transform().position());
  go.transform().setRotation(transform().rotation());
  go.addComponent<LensFlareLayer>();
  m_ReflectionCameras.emplace_back(currentCamera, *reflectionCamera);
}

void PlanarRealtimeReflection::forgetCamerasOfDestroyedViews() {
  // A pair stays only while both cameras live. If the viewer is gone, its mirror camera's object
  // is destroyed too; if the mirror camera is gone, the viewer gets a new one at its next
  // reflection.
  std::erase_if(m_ReflectionCameras, [this](const std::pair<Ref<Camera>, Ref<Camera>>& entry) {
    if (entry.first && entry.second) return false;
    if (Camera* c = entry.second.get()) world().destroyImmediate(c->gameObject());
    return true;
  });
}

// Runs for each reflection, so changes to the viewer's settings carry over. The caller sets the
// culling mask, target and final projection afterwards.
void PlanarRealtimeReflection::UpdateCameraModes(const Camera& source, Camera* destination) {
  if (!destination) return;
  destination->clearFlags = source.clearFlags;
  destination->backgroundColor = source.backgroundColor;
  if (source.clearFlags == CameraClear::kSkybox) {
    const Skybox* sky = source.getComponent<Skybox>();
    if (Skybox* mysky = destination->getComponent<Skybox>()) {
      // A switched-off sky of the source draws nothing of its own either.
      if (!sky || !sky->enabled() || !sky->material) {
        mysky->setEnabled(false);
      } else {
        mysky->setEnabled(true);
        mysky->material = sky->material;
      }
    }
  }
  destination->farClipPlane = source.farClipPlane;
  destination->nearClipPlane = source.nearClipPlane;
  destination->orthographic = source.orthographic;
  destination->fieldOfView = source.fieldOfView;
  destination->setAspect(source.aspect());
  destination->orthographicSize = source.orthographicSize;
}

// Mirrors a point about the plane; the normal must have length 1. For (0, 1, 0, -2.5) y becomes 5
// - y, so height 4 lands at 1.
void PlanarRealtimeReflection::CalculateReflectionMatrix(Matrix4& m, glm::vec4 plane) {
  // glm is column-major: m[column][row].
  const float a = plane.x, b = plane.y, c = plane.z, d = plane.w;
  m[0][0] = 1.f - 2.f * a * a;
  m[1][0] = -2.f * a * b;
  m[2][0] = -2.f * a * c;
  m[3][0] = -2.f * a * d;
  m[0][1] = -2.f * b * a;
  m[1][1] = 1.f - 2.f * b * b;
  m[2][1] = -2.f * b * c;
  m[3][1] = -2.f * b * d;
  m[0][2] = -2.f * c * a;
  m[1][2] = -2.f * c * b;
  m[2][2] = 1.f - 2.f * c * c;
  m[3][2] = -2.f * c * d;
  m[0][3] = 0.f;
  m[1][3] = 0.f;
  m[2][3] = 0.f;
  m[3][3] = 1.f;
}

// Gives the surface's plane in the camera's space, pushed by the same offset as the mirror so that
// clipping and mirroring agree. A `sideSign` of -1 would face the plane the other way.
glm::vec4 PlanarRealtimeReflection::CameraSpacePlane(const Camera& cam, Vector3 pos, Vector3 normal,
                                                     float sideSign) const {
  const Vector3 offsetPos = pos + normal * m_finalClipPlaneOffset;
  const Matrix4 m = cam.worldToCameraMatrix();
  const Vector3 cpos = transformPoint(m, offsetPos);
  const Vector3 cnormal = transformVector(m, normal).normalized() * sideSign;  // zero below 1e-5
  return {cnormal.x, cnormal.y, cnormal.z, -dot(cpos, cnormal)};
}

void PlanarRealtimeReflection::CalculateObliqueMatrix(Matrix4& projection, glm::vec4 clipPlane) {
  // The view-space point that projects to the far corner on the clip plane's side.
  const glm::vec4 q = glm::inverse(projection) * glm::vec4(sgn(clipPlane.x), sgn(clipPlane.y), 1.f, 1.f);
  const float along = glm::dot(clipPlane, q);
  // A plane through the eye (a camera on the surface) leaves the projection as it is.
  if (std::abs(along) < 1e-8f) return;
  // Scaled so that dot(c, q) is 2. The fourth row gives 1 for q, so the new third row gives 2 - 1
  // = 1, the far limit. Points on the clip plane get -w, the near limit.
  const glm::vec4 c = clipPlane * (2.f / along);
  // Third row = c − fourth row.
  for (int column = 0; column < 4; ++column) projection[column][2] = c[column] - projection[column][3];
}

}  // namespace rr
