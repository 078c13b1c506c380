// Small value types of the engine: 2- and 3-vectors, rotations, colours and rectangles.
//
// The game is 2D, but positions carry a z (depth) and rotations are full quaternions so that a
// transform can be copied, stored and restored exactly as authored.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gumdrop::engine {

// Provides the plain value arithmetic for positions, directions, rotations, colours and
// rectangles, with operations returning new values except the compound assignments. Vec2 widens
// into Vec3 implicitly and comes back through xy(), which drops the depth. Angles enter and leave
// in degrees, and the two factors here convert them for the trigonometric calls. A rotation is
// built by AxisAngle, combined by quaternion multiplication, applied by Rotate and read back by
// ZDegrees; these steps rely on quaternions of unit length.
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  // Exact comparison of each component, without tolerance; use Approximately per component for
  // values that went through arithmetic.
  constexpr bool operator==(const Vec2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrLength() const { return x * x + y * y; }
  Vec2 Normalized() const {
    float l = Length();
    // Vectors of length 1e-6 or less become zero, which avoids dividing by zero, so a caller must
    // not assume a unit result.
    return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
  }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }

  static constexpr Vec2 Zero() { return {0, 0}; }
  static constexpr Vec2 One() { return {1, 1}; }
  static constexpr Vec2 Up() { return {0, 1}; }
  static constexpr Vec2 Down() { return {0, -1}; }
  static constexpr Vec2 Left() { return {-1, 0}; }
  static constexpr Vec2 Right() { return {1, 0}; }
};

constexpr Vec2 operator*(float s, Vec2 v) {
  return v * s;
}

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: as in the game, a 2-vector widens

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;

  constexpr Vec2 xy() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrLength() const { return x * x + y * y + z * z; }
  Vec3 Normalized() const {
    float l = Length();
    return l > 1e-6f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters: swapping a and b negates the result. X cross Y gives Z.
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
  // t is not clamped, so values outside 0 to 1 extrapolate beyond a or b.
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  /// Moves `from` towards `to` by at most `maxStep`, never overshooting.
  static Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float l = d.Length();
    // Returning `to` itself makes arrival exact, so callers may compare with ==. The second test
    // keeps a negative maxStep from dividing by a zero length.
    if (l <= maxStep || l < 1e-9f) return to;
    // From (0,0,0) to (3,4,0) with maxStep 2, l is 5 and the result is (1.2, 1.6, 0).
    return from + d / l * maxStep;
  }

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}

struct Quat {
  // The defaults form the identity rotation, which Identity() relies on.
  float x = 0, y = 0, z = 0, w = 1;

  // Compares components, so q and its negation differ although they describe the same rotation.
  constexpr bool operator==(const Quat&) const = default;

  static constexpr Quat Identity() { return {}; }
  /// Rotation from Euler angles in degrees, applied z, then x, then y (the usual 2D-engine order).
  static Quat Euler(float ex, float ey, float ez) {
    Quat qx = AxisAngle({1, 0, 0}, ex), qy = AxisAngle({0, 1, 0}, ey),
         qz = AxisAngle({0, 0, 1}, ez);
    // The right-hand factor acts first, so reordering this product changes the resulting rotation.
    return qy * qx * qz;
  }
  static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
  static Quat AxisAngle(Vec3 axis, float degrees) {
    // A quaternion stores half the angle: 90 degrees about z gives z and w of about 0.707.
    float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
    Vec3 a = axis.Normalized();
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  constexpr Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  // Gives the same result as q * v * inverse(q) for a unit quaternion, using two cross products.
  // With 90 degrees about z and v = (1,0,0), t is (0,1.414,0), t * w adds (0,1,0) and the last
  // term adds (-1,0,0), leaving (0,1,0).
  constexpr Vec3 Rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
  }
  // Negating the vector part inverts a unit quaternion only; there is no division by the squared
  // length.
  constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
  /// Rotation about z in degrees, the one angle a 2D game usually reads.
  float ZDegrees() const {
    // Matches the z angle of Euler's order while the x angle stays within 90 degrees either way.
    // The result lies between -180 and 180, so an authored 270 reads back as about -90.
    return std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
  }
  Vec3 EulerAngles() const;
  static Quat Slerp(Quat a, Quat b, float t);
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Lerp(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
  }
  /// From a "#rrggbb" or "#rrggbbaa" text; false when the text is not such a colour.
  static bool FromHex(const char* text, Color& out);
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner
  constexpr bool Contains(Vec2 p) const {
    // All four edges count as inside, so a point on a border shared by two rectangles is in both.
    // A negative width or height contains nothing.
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

inline float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
inline bool Approximately(float a, float b, float eps = 1e-5f) {
  // The tolerance is absolute. From 128 upwards neighbouring floats lie further apart than the
  // default eps, so only equal values pass; give a larger eps there.
  return std::fabs(a - b) <= eps;
}

}  // namespace gumdrop::engine
