#pragma once
// A triangle mesh built at run time: positions, normals, one UV set and a
// triangle list of three indices each, with its bounds. A plain value.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<int> triangles;  ///< three vertex indices per triangle
  Bounds bounds;               ///< kept by RecalculateBounds

  /// The box around every vertex; empty at the origin without vertices.
  void RecalculateBounds() {
    if (vertices.empty()) {
      bounds = {};
      return;
    }
    bounds.min = bounds.max = vertices.front();
    for (const Vec3& v : vertices) {
      bounds.min = {std::min(bounds.min.x, v.x), std::min(bounds.min.y, v.y), std::min(bounds.min.z, v.z)};
      bounds.max = {std::max(bounds.max.x, v.x), std::max(bounds.max.y, v.y), std::max(bounds.max.z, v.z)};
    }
  }

  /// Each vertex gets the normalised sum of the face normals of its triangles;
  /// triangles naming a vertex that does not exist are passed over.
  void RecalculateNormals() {
    normals.assign(vertices.size(), Vec3{});
    const int n = static_cast<int>(vertices.size());
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
      const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
      if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
      const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b), ic = static_cast<std::size_t>(c);
      const Vec3 u = vertices[ib] - vertices[ia], w = vertices[ic] - vertices[ia];
      const Vec3 face{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
      for (std::size_t i : {ia, ib, ic}) normals[i] = normals[i] + face;
    }
    for (Vec3& v : normals) {
      const float len = v.Length();
      if (len > 0) v = v * (1.0f / len);
    }
  }
};

}  // namespace platform
