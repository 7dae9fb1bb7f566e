#pragma once
// A flat surface (floor, water, ice) that mirrors the scene. Whenever a camera
// is about to draw the surface, the scene is drawn once more from the mirror
// image of that camera into a texture, with an oblique near plane along the
// surface so that nothing below it shows; the surface's materials get the
// texture as "_ReflectionTex" and the matrix that maps their mesh onto it as
// "_ProjMatrix" (the "Reflective" shader reads both).
//
// Each viewing camera gets its own hidden reflection camera; the texture is
// shared and holds the last pass. While any surface renders its reflection, no
// surface starts another (s_InsideRendering), so mirrors never show mirrors
// being updated. Disabling the behaviour frees the texture and the cameras.
// Main thread only, inside the frame's drawing.

#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderMath.h"

namespace rr {

class Camera;
class Mesh;
class RenderTexture;

class PlanarRealtimeReflection : public BehaviourOf<PlanarRealtimeReflection> {
 public:
  // Settings the scene content may change.
  bool m_DisablePixelLights = true;  // the pass runs with no per-pixel lights
  int m_TextureResolution = 1024;    // pixels along each side of the square texture
  float m_clipPlaneOffset = 0.07f;   // metres the clipping plane is pushed along the normal
  float m_finalClipPlaneOffset = 0;  // the offset the last pass used (computed)
  bool m_NormalsFromMesh = false;    // the normal is the mesh's first one, not the object's up
  bool m_BaseClipOffsetFromMesh = false;          // add the origin's distance to the first vertex
  bool m_BaseClipOffsetFromMeshInverted = false;  // subtract it (only when the flag above is clear)
  Vector3 m_calculatedNormal;                     // world-space normal taken from the mesh
  unsigned m_ReflectLayers = ~0u;                 // layers drawn in the reflection ("Water" never is)

  // Lazily made state, kept until the behaviour is disabled.
  std::vector<std::pair<Ref<Camera>, Ref<Camera>>> m_ReflectionCameras;  // viewing → reflection
  std::shared_ptr<RenderTexture> m_ReflectionTexture;
  int m_OldReflectionTextureSize = 0;

  static bool s_InsideRendering;

  void onAboutToBeDrawn() override;
  void onDisabled() override;

  // Makes the texture (again, when the resolution changed) and the reflection
  // camera for `currentCamera` if it has none yet.
  void CreateSurfaceObjects(Camera& currentCamera, Camera*& reflectionCamera);
  // Clear mode, sky and lens settings of `source` copied to `destination`.
  static void UpdateCameraModes(const Camera& source, Camera* destination);
  // The mirror about `plane` (a, b, c, d with a unit normal): x' = x − 2 (n·x + d) n.
  static void CalculateReflectionMatrix(Matrix4& reflectionMat, glm::vec4 plane);
  // The plane through `pos` + normal × m_finalClipPlaneOffset in `cam`'s space,
  // facing along `normal` × `sideSign`.
  glm::vec4 CameraSpacePlane(const Camera& cam, Vector3 pos, Vector3 normal, float sideSign) const;
  // Replaces the projection's near plane by `clipPlane` (camera space).
  static void CalculateObliqueMatrix(Matrix4& projection, glm::vec4 clipPlane);
  static float sgn(float a) { return a > 0 ? 1.f : a < 0 ? -1.f : 0.f; }

 private:
  void forgetCamerasOfDestroyedViews();
};

}  // namespace rr
