/*
 * Turns a camera's settings into view and projection matrices, and those into pixel positions. A
 * view, projection or aspect set by code wins over the computed one, and viewPosition() and
 * worldToScreenPoint() go through the getters, so they follow it too. The camera being drawn is
 * held in one process-wide pointer, swapped by exchangeCurrentCamera().
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace rr {

namespace {
Camera* gCurrent = nullptr;
}

// Returns the camera it replaces, so a caller can put it back after a nested draw.
Camera* exchangeCurrentCamera(Camera* camera) {
  Camera* previous = gCurrent;
  gCurrent = camera;
  return previous;
}

Camera* Camera::current() { return gCurrent; }

Camera* Camera::main(const World& world) {
  for (Camera* c : world.componentsOf<Camera>())
    if (c && c->enabled() && c->gameObject().compareTag("MainCamera") &&
        c->gameObject().activeInHierarchy())
      return c;
  return nullptr;
}

int Camera::pixelWidth() const {
  return targetTexture ? targetTexture->width() : engine().screen().width;
}

int Camera::pixelHeight() const {
  return targetTexture ? targetTexture->height() : engine().screen().height;
}

float Camera::aspect() const {
  if (aspect_) return *aspect_;
  const int h = pixelHeight();
  // A target of zero height gives 1 instead of a division by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.f;
}

Matrix4 Camera::worldToCameraMatrix() const {
  if (view_) return *view_;
  return cameraViewMatrix(transform().position(), transform().rotation());
}

Matrix4 Camera::projectionMatrix() const {
  if (projection_) return *projection_;
  if (orthographic) {
    const float h = orthographicSize, w = orthographicSize * aspect();
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::viewPosition() const {
  return fromGlm(glm::vec3(glm::inverse(worldToCameraMatrix())[3]));
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
  const glm::vec4 eye = worldToCameraMatrix() * glm::vec4(toGlm(world), 1.f);
  const glm::vec4 clip = projectionMatrix() * eye;
  // A point in the camera's own plane has w 0; the floor keeps the division finite.
  const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  // In view, x/w runs from -1 to 1, so 0 lands on half the width.
  return {(clip.x / w * 0.5f + 0.5f) * static_cast<float>(pixelWidth()),
          (clip.y / w * 0.5f + 0.5f) * static_cast<float>(pixelHeight()), -eye.z};
}

void Camera::render() {
  if (Renderer* r = Renderer::of(engine())) r->render(*this);
}

}  // namespace rr
