/*
 * Builds the matrices that take points from object space to world space and on to the camera. The
 * glm matrices are stored by column: 0 to 2 hold the turned and scaled axes, 3 the position. In a
 * product the right-hand factor applies first, which is why parents multiply from the left.
 */
#include "platform/render/RenderMath.h"

#include "platform/core/Transform.h"

namespace rr {

Matrix4 rotationMatrix(Quaternion q) {
  const Vector3 x = q * Vector3::right();
  const Vector3 y = q * Vector3::up();
  const Vector3 z = q * Vector3::forward();
  Matrix4 m(1.f);
  m[0] = glm::vec4(x.x, x.y, x.z, 0);
  m[1] = glm::vec4(y.x, y.y, y.z, 0);
  m[2] = glm::vec4(z.x, z.y, z.z, 0);
  return m;
}

Matrix4 trsMatrix(Vector3 position, Quaternion rotation, Vector3 scale) {
  Matrix4 m = rotationMatrix(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = glm::vec4(position.x, position.y, position.z, 1);
  return m;
}

Matrix4 localToWorldMatrix(const Transform& t) {
  // Composed along the parent chain so that non-uniform parent scales shear as they should.
  Matrix4 m = trsMatrix(t.localPosition(), t.localRotation(), t.localScale());
  for (const Transform* p = t.parent(); p; p = p->parent())
    m = trsMatrix(p->localPosition(), p->localRotation(), p->localScale()) * m;
  return m;
}

Matrix4 cameraViewMatrix(Vector3 position, Quaternion rotation) {
  Matrix4 pose = trsMatrix(position, rotation, Vector3::one());
  Matrix4 flip(1.f);
  flip[2][2] = -1.f;
  // A point 5 units ahead of the camera has z = 5 in its pose; the flip makes that -5, as OpenGL
  // expects.
  return flip * glm::inverse(pose);
}

Vector3 transformPoint(const Matrix4& m, Vector3 p) {
  const glm::vec4 r = m * glm::vec4(p.x, p.y, p.z, 1.f);
  return {r.x, r.y, r.z};
}

Vector3 transformVector(const Matrix4& m, Vector3 v) {
  // With w = 0 the translation column drops out.
  const glm::vec4 r = m * glm::vec4(v.x, v.y, v.z, 0.f);
  return {r.x, r.y, r.z};
}

}  // namespace rr
