#pragma once
// Matrices for rendering. World space keeps the game's convention (x right,
// y up, z forward, left-handed). Camera space is OpenGL's: right-handed, the
// camera looking along −z; projection matrices map camera space to GL clip
// space (z in −1..1). A camera's world-to-camera matrix is therefore
// flipZ × inverse(camera pose), and code that sets these matrices by hand
// (mirror cameras) works in the same convention.

#include <glm/glm.hpp>

#include "platform/core/Math.h"

namespace rr {

class Transform;

using Matrix4 = glm::mat4;

inline glm::vec3 toGlm(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 fromGlm(glm::vec3 v) { return {v.x, v.y, v.z}; }

Matrix4 rotationMatrix(Quaternion q);
Matrix4 trsMatrix(Vector3 position, Quaternion rotation, Vector3 scale);
// The object's local-to-world matrix (position, rotation and lossy scale).
Matrix4 localToWorldMatrix(const Transform& t);
// flipZ × inverse(rotation and position): the view matrix of a camera at this pose.
Matrix4 cameraViewMatrix(Vector3 position, Quaternion rotation);
// Point and direction transforms.
Vector3 transformPoint(const Matrix4& m, Vector3 p);
Vector3 transformVector(const Matrix4& m, Vector3 v);

}  // namespace rr
