#pragma once
// Small value types of the engine: vectors, colours, rectangles, bounds,
// rotations and 4x4 transforms.
#include <cmath>

namespace platform {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  bool operator==(const Vec3&) const = default;
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  bool operator==(const Vec4&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

/// Normalised or pixel rectangle: origin and size.
struct Rect {
  float x = 0, y = 0, w = 1, h = 1;
  bool operator==(const Rect&) const = default;
};

struct Bounds {
  Vec3 min, max;
  Vec3 Extents() const { return (max - min) * 0.5f; }
  Vec3 Center() const { return (min + max) * 0.5f; }
};

/// Rotation as a 3x3 matrix (row-major), built from Euler angles in degrees
/// applied about z, then x, then y.
struct Mat3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  static Mat3 FromEuler(Vec3 degrees);
  Vec3 operator*(Vec3 v) const;
  Mat3 operator*(const Mat3& o) const;
  Mat3 Transposed() const;
  /// Euler angles in degrees in [0, 360), the inverse of FromEuler.
  Vec3 ToEuler() const;
};

/// A 4x4 matrix acting on column vectors, stored by rows (m[row][column]):
/// the translation of an affine matrix is its last column, and A * B applies
/// B first. Model matrices, camera projections and frustums.
struct Mat4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(Vec3 t);
  static Mat4 Scaling(Vec3 s);
  static Mat4 Rotation(const Mat3& r);
  /// Euler degrees, applied about z, then x, then y (as Mat3::FromEuler).
  static Mat4 Euler(Vec3 degrees) { return Rotation(Mat3::FromEuler(degrees)); }
  /// Scale first, then rotation, then translation.
  static Mat4 TRS(Vec3 position, const Mat3& rotation, Vec3 scale);
  static Mat4 TRS(Vec3 position, Vec3 eulerDegrees, Vec3 scale) {
    return TRS(position, Mat3::FromEuler(eulerDegrees), scale);
  }
  /// Translation and scale without rotation: the common case of a drawn plane.
  static Mat4 TS(Vec3 position, Vec3 scale);

  /// Vertical field of view in degrees.
  static Mat4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
  /// `halfHeight` world units from the centre to the top edge.
  static Mat4 Orthographic(float halfHeight, float aspect, float nearPlane, float farPlane);
  /// The frustum through the near-plane rectangle (left, right, bottom, top);
  /// an empty rectangle or depth range gives the identity.
  static Mat4 PerspectiveOffCenter(float left, float right, float bottom, float top, float nearPlane, float farPlane);

  Mat4 operator*(const Mat4& o) const;
  /// An affine point: the last row is taken as (0, 0, 0, 1).
  Vec3 MultiplyPoint(Vec3 p) const;
  Vec3 MultiplyVector(Vec3 v) const;
  Vec3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
  /// Length of each of the first three columns: the scale of an affine matrix.
  Vec3 GetScale() const;
  bool operator==(const Mat4& o) const;
};

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

}  // namespace platform
