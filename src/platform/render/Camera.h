#pragma once
// A camera: looks along its object's +z and draws the layers of its culling
// mask, into the screen or a render texture. Enabled cameras draw every frame
// in increasing depth; render() draws one at once, even when it is disabled.
//
// Matrices follow RenderMath.h: worldToCameraMatrix() is OpenGL's view matrix
// (camera looking along −z), projectionMatrix() maps it to GL clip space. Both
// can be set by code (mirrors, oblique clipping) and reset to the computed ones.

#include <memory>
#include <optional>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/RenderMath.h"

namespace rr {

class RenderTexture;

enum class CameraClear { kSkybox, kSolidColor, kDepthOnly, kNothing };

class Camera final : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view's height, world units
  CameraClear clearFlags = CameraClear::kSkybox;
  Color backgroundColor = Color::hex(0x31415a);
  unsigned cullingMask = ~0u;  // bit n draws layer n
  float depth = 0.f;
  std::shared_ptr<RenderTexture> targetTexture;

  // Width over height: the set value, else the target texture's, else the screen's.
  float aspect() const;
  void setAspect(float a) { aspect_ = a; }
  void resetAspect() { aspect_.reset(); }
  // Pixel size of what the camera draws into.
  int pixelWidth() const;
  int pixelHeight() const;

  Matrix4 worldToCameraMatrix() const;
  void setWorldToCameraMatrix(const Matrix4& m) { view_ = m; }
  void resetWorldToCameraMatrix() { view_.reset(); }
  Matrix4 projectionMatrix() const;
  void setProjectionMatrix(const Matrix4& m) { projection_ = m; }
  void resetProjectionMatrix() { projection_.reset(); }
  // Where the camera's view starts (the inverse of the view matrix's origin).
  Vector3 viewPosition() const;

  // Viewport pixel (origin bottom left) of a world point; z is the distance along the view.
  Vector3 worldToScreenPoint(Vector3 world) const;

  // Draws now, whatever the enabled flag says. Does nothing without a renderer or GL context.
  void render();

  // The camera being drawn (its hooks and passes run), or null outside drawing.
  static Camera* current();
  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main(const World& world);

 private:
  std::optional<float> aspect_;
  std::optional<Matrix4> view_;
  std::optional<Matrix4> projection_;
};

}  // namespace rr
