/*
 * Builds and combines rotation and transform matrices. A new matrix is the identity, and the
 * builders count on that for the cells they don't write. Matrices act on column vectors, so the
 * right factor of a product applies first. The projections look down negative z and map the near
 * plane to -1 and the far plane to 1 after division by w, which MultiplyPoint doesn't do.
 */
#include "platform/core/Math.h"

namespace platform {

Mat3 Mat3::FromEuler(Vec3 d) {
  const float x = d.x * kDegToRad, y = d.y * kDegToRad, z = d.z * kDegToRad;
  const float cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y), cz = std::cos(z),
              sz = std::sin(z);
  Mat3 rx, ry, rz;
  rx.m[1][1] = cx;
  rx.m[1][2] = -sx;
  rx.m[2][1] = sx;
  rx.m[2][2] = cx;
  ry.m[0][0] = cy;
  ry.m[0][2] = sy;
  ry.m[2][0] = -sy;
  ry.m[2][2] = cy;
  rz.m[0][0] = cz;
  rz.m[0][1] = -sz;
  rz.m[1][0] = sz;
  rz.m[1][1] = cz;
  return ry * (rx * rz);
}

Vec3 Mat3::operator*(Vec3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Mat3 Mat3::operator*(const Mat3& o) const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  return r;
}

Mat3 Mat3::Transposed() const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
  return r;
}

// Row 1 is (cos x sin z, cos x cos z, -sin x) and column 2 holds cos x times the sine and cosine
// of y, so ratios give y and z. asin keeps x within -90 to 90 degrees: (100, 0, 0) comes back as
// (80, 180, 180), the same rotation.
Vec3 Mat3::ToEuler() const {
  // R = Ry * Rx * Rz: m[1][2] = -sin(x).
  auto wrap = [](float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle left by rounding, such as -0.0001, would otherwise come out as nearly
    // 360 instead of 0.
    if (r >= 359.9995f) r = 0;
    return r;
  };
  const float sx = -m[1][2];
  float x, y, z;
  if (std::fabs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(m[0][2], m[2][2]);
    z = std::atan2(m[1][0], m[1][1]);
  } else {
    // Near 90 degrees cos x is almost 0 and the ratios above lose meaning. Only y - z (y + z at
    // -90) can be told, so y takes all of it.
    x = sx > 0 ? 1.5707963f : -1.5707963f;
    y = std::atan2(-m[2][0], m[0][0]);
    z = 0;
  }
  return {wrap(x * kRadToDeg), wrap(y * kRadToDeg), wrap(z * kRadToDeg)};
}

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Mat4 Mat4::Scaling(Vec3 s) {
  Mat4 r;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

Mat4 Mat4::Rotation(const Mat3& rot) {
  Mat4 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = rot.m[i][j];
  return r;
}

Mat4 Mat4::TRS(Vec3 p, const Mat3& rot, Vec3 s) {
  Mat4 r;
  const float scale[3] = {s.x, s.y, s.z};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = rot.m[i][j] * scale[j];
  r.m[0][3] = p.x;
  r.m[1][3] = p.y;
  r.m[2][3] = p.z;
  return r;
}

Mat4 Mat4::TS(Vec3 p, Vec3 s) {
  Mat4 r;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  r.m[0][3] = p.x;
  r.m[1][3] = p.y;
  r.m[2][3] = p.z;
  return r;
}

Mat4 Mat4::Perspective(float fovDegrees, float aspect, float n, float f) {
  Mat4 r;
  const float t = 1.0f / std::tan(fovDegrees * kDegToRad * 0.5f);
  r.m[0][0] = aspect != 0 ? t / aspect : t;
  r.m[1][1] = t;
  // With n = 1 and f = 3 the two terms are -2 and -3: z = -1 gives -1 over w = 1, and z = -3 gives
  // 3 over w = 3. n and f must differ.
  r.m[2][2] = (f + n) / (n - f);
  r.m[2][3] = 2 * f * n / (n - f);
  r.m[3][2] = -1;
  r.m[3][3] = 0;
  return r;
}

Mat4 Mat4::Orthographic(float halfHeight, float aspect, float n, float f) {
  Mat4 r;
  const float h = halfHeight != 0 ? halfHeight : 1;
  r.m[0][0] = 1 / (h * (aspect != 0 ? aspect : 1));
  r.m[1][1] = 1 / h;
  r.m[2][2] = -2 / (f - n);
  r.m[2][3] = -(f + n) / (f - n);
  return r;
}

Mat4 Mat4::PerspectiveOffCenter(float l, float r, float b, float t, float n, float f) {
  Mat4 p;
  // A degenerate frustum would divide by zero.
  if (r == l || t == b || f == n) return p;
  p.m[0][0] = 2 * n / (r - l);
  // Zero when the rectangle is centred. For l = -1, r = 3, n = 1 both x terms are 0.5, so x = 3 at
  // z = -1 gives 1.5 - 0.5 = 1, the right edge.
  p.m[0][2] = (r + l) / (r - l);
  p.m[1][1] = 2 * n / (t - b);
  p.m[1][2] = (t + b) / (t - b);
  p.m[2][2] = -(f + n) / (f - n);
  p.m[2][3] = -(2 * f * n) / (f - n);
  p.m[3][2] = -1;
  p.m[3][3] = 0;
  return p;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
  return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// A column length carries no sign, so an axis scaled by -2 reads as 2.
Vec3 Mat4::GetScale() const {
  auto column = [&](int j) { return Vec3{m[0][j], m[1][j], m[2][j]}.Length(); };
  return {column(0), column(1), column(2)};
}

bool Mat4::operator==(const Mat4& o) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (m[i][j] != o.m[i][j]) return false;
  return true;
}

}  // namespace platform
