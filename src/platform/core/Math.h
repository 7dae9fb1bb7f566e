#pragma once
// Vectors and rotations in the game's conventions: x right, y up, z forward
// (left-handed); Euler angles in degrees, applied z, then x, then y, read back
// within [0, 360). A positive rotation about z turns +x towards +y.

#include <cmath>
#include <iosfwd>

namespace rr {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vector3&) const = default;

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const;
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
inline constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline constexpr Vector3 cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
// Linear interpolation with t clamped to [0, 1].
Vector3 lerp(Vector3 a, Vector3 b, float t);
bool approxEqual(Vector3 a, Vector3 b, float epsilon = 1e-4f);

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float inX, float inY, float inZ, float inW)
      : x(inX), y(inY), z(inZ), w(inW) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Rotation by the Euler angles (degrees): z first, then x, then y.
  static Quaternion euler(float xDeg, float yDeg, float zDeg);
  static Quaternion euler(Vector3 deg) { return euler(deg.x, deg.y, deg.z); }
  static Quaternion angleAxis(float deg, Vector3 axis);
  // The rotation whose +z points along `forward` and whose +y is as close to `up` as possible.
  static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion fromToRotation(Vector3 from, Vector3 to);

  // Euler angles in degrees, each within [0, 360).
  Vector3 eulerAngles() const;
  Quaternion inverse() const { return {-x, -y, -z, w}; }
  Quaternion normalized() const;
  constexpr bool operator==(const Quaternion&) const = default;
};

// Inline: the transform chains and the physics write-back run these for every
// body and bone every step.
inline Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
inline Vector3 operator*(Quaternion q, Vector3 v) {
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = cross(u, v) * 2.f;
  return v + t * q.w + cross(u, t);
}
inline Quaternion Quaternion::normalized() const {
  const float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-8f) return identity();
  return {x / m, y / m, z / m, w / m};
}
inline float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Angle in degrees between two rotations.
float angle(Quaternion a, Quaternion b);
// Normalised interpolation along the shorter arc, t clamped to [0, 1].
Quaternion lerp(Quaternion a, Quaternion b, float t);
// Spherical interpolation along the shorter arc, t clamped to [0, 1].
Quaternion slerp(Quaternion a, Quaternion b, float t);
// True when both describe the same rotation (q and -q are the same rotation).
bool approxEqual(Quaternion a, Quaternion b, float epsilon = 1e-4f);

float clamp01(float v);
float clampf(float v, float lo, float hi);
float lerpf(float a, float b, float t);
// Angle in degrees brought into [0, 360).
float wrapAngle360(float deg);
// Angle in degrees brought into (-180, 180].
float wrapAngle180(float deg);

std::ostream& operator<<(std::ostream& os, Vector3 v);
std::ostream& operator<<(std::ostream& os, Quaternion q);

}  // namespace rr
