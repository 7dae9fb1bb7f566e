/*
 * Carries out the vector, quaternion and angle arithmetic that is not inline in the header.
 * Rotations are built from angles, directions or pairs of vectors, and input too short to give a
 * direction falls back to the zero vector or the identity instead of a division by zero. The
 * interpolations clamp t before they use it, and the angle wrappers share one modulo step with the
 * Euler read-back.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <ostream>

namespace rr {

Vector3 Vector3::normalized() const {
  const float m = magnitude();
  // Lengths up to 1e-5 count as zero; angleAxis and lookRotation test for that exact zero vector
  // to detect a missing direction.
  return m > 1e-5f ? *this / m : Vector3::zero();
}

Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * clamp01(t); }

bool approxEqual(Vector3 a, Vector3 b, float epsilon) {
  return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon &&
         std::fabs(a.z - b.z) <= epsilon;
}

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
  const Quaternion qx = angleAxis(xDeg, Vector3::right());
  const Quaternion qy = angleAxis(yDeg, Vector3::up());
  const Quaternion qz = angleAxis(zDeg, Vector3::forward());
  // The rightmost factor acts on a vector first, hence z, x, y. eulerAngles takes apart this same
  // product, so the two must change together.
  return qy * qx * qz;
}

Quaternion Quaternion::angleAxis(float deg, Vector3 axis) {
  const Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.f) return identity();
  // Quaternions store half the angle: 90 degrees about up gives about (0, 0.707, 0, 0.707).
  const float half = deg * kDeg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.f) return identity();
  // Up (0,1,0) and forward (0,0,1) give right (1,0,0). Swapping the operands would roll the result
  // half a turn about forward.
  Vector3 r = cross(up, f);
  if (r.sqrMagnitude() < 1e-10f) {
    // `up` is parallel to `forward`: pick any perpendicular right axis.
    r = cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f);
  }
  r = r.normalized();
  const Vector3 u = cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by a root that is well away from zero in its case: the trace when
  // positive, otherwise the largest diagonal entry. Forward (0,0,-1) with up (0,1,0) has diagonal
  // -1, 1, -1, so the m11 branch gets s = 4 and yields (0,1,0,0), a half turn about y.
  if (trace > 0.f) {
    const float s = std::sqrt(trace + 1.f) * 2.f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  const float d = dot(a, b);
  if (d > 0.999999f) return identity();
  // Opposite vectors have no usable cross product, so the half turn goes about an axis
  // perpendicular to a, found with up when a lies along x.
  if (d < -0.999999f) {
    Vector3 axis = cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = cross(Vector3::up(), a);
    return angleAxis(180.f, axis);
  }
  const Vector3 c = cross(a, b);
  // Normalising (cross, 1 + dot) gives the half-angle form without trigonometry: perpendicular
  // unit vectors have a cross of length 1 and w = 1, which become 0.707 each, a 90 degree turn.
  return Quaternion{c.x, c.y, c.z, 1.f + d}.normalized();
}

Vector3 Quaternion::eulerAngles() const {
  const Quaternion q = normalized();
  // Rotation matrix entries needed for R = Ry * Rx * Rz.
  const float m02 = 2.f * (q.x * q.z + q.w * q.y);
  const float m22 = 1.f - 2.f * (q.x * q.x + q.y * q.y);
  const float m10 = 2.f * (q.x * q.y + q.w * q.z);
  const float m11 = 1.f - 2.f * (q.x * q.x + q.z * q.z);
  const float m12 = 2.f * (q.y * q.z - q.w * q.x);
  const float m00 = 1.f - 2.f * (q.y * q.y + q.z * q.z);
  const float m20 = 2.f * (q.x * q.z - q.w * q.y);
  // In this product m12 is -sin(x). Rounding can push it just past 1, where asin would return NaN.
  const float sx = std::clamp(-m12, -1.f, 1.f);
  float ex, ey, ez;
  if (std::fabs(sx) > 0.99999f) {
    // Gimbal lock: x is ±90 and only y − z (or y + z) is defined; put it all in y.
    ex = std::asin(sx);
    ey = std::atan2(-m20, m00);
    ez = 0.f;
  } else {
    ex = std::asin(sx);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  }
  return {wrapAngle360(ex * kRad2Deg), wrapAngle360(ey * kRad2Deg), wrapAngle360(ez * kRad2Deg)};
}

float angle(Quaternion a, Quaternion b) {
  // The absolute value makes q and -q count as one rotation; the min keeps rounding errors out of
  // acos.
  const float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.f);
  return 2.f * std::acos(d) * kRad2Deg;
}

Quaternion lerp(Quaternion a, Quaternion b, float t) {
  t = clamp01(t);
  // Negating b leaves its rotation unchanged but puts it on the nearer side, so the blend takes
  // the shorter arc.
  if (dot(a, b) < 0.f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
      .normalized();
}

Quaternion slerp(Quaternion a, Quaternion b, float t) {
  t = clamp01(t);
  float d = dot(a, b);
  if (d < 0.f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // As theta nears zero so does the divisor s below, and a straight blend is close enough at such
  // small angles.
  if (d > 0.9995f) return lerp(a, b, t);
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  const float wa = std::sin((1.f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                    a.w * wa + b.w * wb}
      .normalized();
}

bool approxEqual(Quaternion a, Quaternion b, float epsilon) {
  // The tolerance applies to the cosine of half the angle between them, so the default 1e-4 admits
  // about 1.6 degrees.
  return std::fabs(dot(a.normalized(), b.normalized())) >= 1.f - epsilon;
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float clampf(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
float lerpf(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float wrapAngle360(float deg) {
  float r = std::fmod(deg, 360.f);
  // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
  if (r < 0.f) r += 360.f;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which must read as 0.
  if (r >= 360.f) r -= 360.f;
  return r + 0.f;  // never -0
}

float wrapAngle180(float deg) {
  const float r = wrapAngle360(deg);
  return r > 180.f ? r - 360.f : r;
}

std::ostream& operator<<(std::ostream& os, Vector3 v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
std::ostream& operator<<(std::ostream& os, Quaternion q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace rr
