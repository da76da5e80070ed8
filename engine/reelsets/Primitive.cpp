/*
 * Builds simple shapes as triangle meshes and puts them into the scene. A mesh builder checks its
 * counts, fills in vertices, normals and UVs, adds the triangles and updates the bounds; the
 * matching object builder passes that mesh through Wrap for an object with a renderer, then adds a
 * collider of the same size or mesh. Sphere and cylinder share one vertex layout, bottom point
 * first, then rings from low to high, top point last, and CreateIndexBuffer depends on it.
 * Triangles are wound so that the cross product of their first two edges points outward, or up for
 * the plane.
 */
#include "engine/reelsets/Primitive.h"

#include <climits>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/media/Material.h"
#include "platform/media/MeshRenderer.h"

namespace HVEngine::Reelsets {
namespace {
using platform::Mesh;
using platform::Vec2;
using platform::Vec3;

constexpr float kPi = std::numbers::pi_v<float>;

/// Counts that an int index list can hold, six indices a quad.
bool FitsIndices(long long vertices, long long indices) { return vertices <= INT_MAX && indices <= INT_MAX; }

std::unique_ptr<Mesh> NewMesh(const char* name) {
  auto mesh = std::make_unique<Mesh>();
  mesh->name = name;
  return mesh;
}

/// The point's direction, or `fallback` for a point at the origin.
Vec3 Direction(Vec3 p, Vec3 fallback) {
  // Dividing by a zero length would put NaN into the normal, hence the fallback.
  const float len = p.Length();
  return len > 0 ? p * (1.0f / len) : fallback;
}

Vec2 RingUV(Vec3 n) { return {std::sin(n.x) / kPi + 0.5f, std::sin(n.y) / kPi + 0.5f}; }

platform::GameObject* Wrap(const char* name, std::unique_ptr<Mesh> mesh) {
  // Checked before anything is created, so refused counts leave no half-built object in the scene.
  if (!mesh) return nullptr;
  platform::GameObject* go = platform::GameObject::Create(name);
  auto* renderer = go->AddComponent<platform::MeshRenderer>();
  renderer->mesh = std::shared_ptr<const Mesh>(std::move(mesh));
  renderer->material = std::make_shared<platform::Material>("Diffuse");
  return go;
}
}  // namespace

std::unique_ptr<Mesh> Primitive::CreatePlaneMesh(float w, float d, int nw, int nd) {
  if (nw <= 0 || nd <= 0) return nullptr;
  // Both counts matter: 20000 x 20000 divisions need 400,040,001 vertices, which an int can count,
  // but 2,400,000,000 indices, which it cannot, so that grid is refused.
  const long long vertexCount = (static_cast<long long>(nw) + 1) * (static_cast<long long>(nd) + 1);
  const long long indexCount = static_cast<long long>(nw) * nd * 6;
  if (!FitsIndices(vertexCount, indexCount)) {
    platform::LogError("CreatePlaneMesh: " + std::to_string(nw) + " x " + std::to_string(nd) + " is too large");
    return nullptr;
  }
  auto mesh = NewMesh("PlaneMesh");
  mesh->vertices.reserve(static_cast<std::size_t>(vertexCount));
  mesh->normals.assign(static_cast<std::size_t>(vertexCount), Vec3{0, 1, 0});
  mesh->uv.reserve(static_cast<std::size_t>(vertexCount));
  // From the integer indices, so the edges land exactly and the count never drifts.
  for (int i = 0; i <= nw; ++i)
    for (int j = 0; j <= nd; ++j) {
      const float fi = static_cast<float>(i) / static_cast<float>(nw);
      const float fj = static_cast<float>(j) / static_cast<float>(nd);
      // A width of 10 in 2 divisions puts the columns at x = -5, 0 and 5, while u runs the other
      // way, 1, 0.5 and 0.
      mesh->vertices.push_back({-w / 2 + fi * w, 0, -d / 2 + fj * d});
      mesh->uv.push_back({1 - fi, 1 - fj});
    }
  mesh->triangles.reserve(static_cast<std::size_t>(indexCount));
  for (int i = 0; i < nw; ++i)
    for (int j = 0; j < nd; ++j) {
      // Vertices were added column by column, nd + 1 to a column, so b + nd + 1 is the same row in
      // the next column. With nd = 2, i = 1 and j = 0, b is 3 and the square becomes (3, 4, 6) and
      // (4, 7, 6).
      const int b = i * (nd + 1) + j;
      mesh->triangles.insert(mesh->triangles.end(), {b, b + 1, b + nd + 1, b + 1, b + nd + 2, b + nd + 1});
    }
  mesh->RecalculateBounds();
  return mesh;
}

std::unique_ptr<Mesh> Primitive::CreateBoxMesh(float w, float h, float d) {
  struct Face {
    Vec3 normal;
    int a, b;         // the axes the corner signs are for
    int signs[6][2];  // corner signs per vertex
    float uv[6][2];   // per vertex
  };
  // Corners are repeated for each face instead of shared, because a corner needs a different
  // normal and UV on each of its three faces. The order of the six vertices is also the winding,
  // so signs and uv must be reordered together.
  static const Face faces[6] = {
      {{0, 0, 1},
       0,
       1,
       {{-1, 1}, {-1, -1}, {1, 1}, {-1, -1}, {1, -1}, {1, 1}},
       {{0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {{0, 0, -1},
       0,
       1,
       {{-1, 1}, {1, 1}, {-1, -1}, {-1, -1}, {1, 1}, {1, -1}},
       {{1, 0}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {0, 1}}},
      {{0, 1, 0},
       0,
       2,
       {{-1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1}, {1, -1}},
       {{0, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {{0, -1, 0},
       0,
       2,
       {{-1, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {1, 1}},
       {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}}},
      {{-1, 0, 0},
       1,
       2,
       {{1, 1}, {-1, -1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 1}},
       {{1, 0}, {0, 1}, {1, 1}, {0, 0}, {0, 1}, {1, 0}}},
      {{1, 0, 0},
       1,
       2,
       {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, -1}},
       {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {1, 1}}},
  };
  const float half[3] = {w / 2, h / 2, d / 2};
  auto mesh = NewMesh("BoxMesh");
  for (const Face& f : faces) {
    const float n[3] = {f.normal.x, f.normal.y, f.normal.z};
    for (int v = 0; v < 6; ++v) {
      float p[3];
      // The normal first puts the point at the face's centre, then the two sign axes move it to a
      // corner. For a 2 x 4 x 6 box, the first face starts at (0, 0, 3) and its first vertex ends
      // at (-1, 2, 3).
      for (int axis = 0; axis < 3; ++axis) p[axis] = n[axis] * half[axis];
      p[f.a] = static_cast<float>(f.signs[v][0]) * half[f.a];
      p[f.b] = static_cast<float>(f.signs[v][1]) * half[f.b];
      mesh->vertices.push_back({p[0], p[1], p[2]});
      mesh->normals.push_back(f.normal);
      mesh->uv.push_back({f.uv[v][0], f.uv[v][1]});
    }
  }
  // Each face's six vertices in their order make its two triangles, both
  // facing outward.
  for (int i = 0; i < 36; ++i) mesh->triangles.push_back(i);
  mesh->RecalculateBounds();
  return mesh;
}

std::unique_ptr<Mesh> Primitive::CreateSphereMesh(float r, int slices, int stacks) {
  // Two stacks are the least that leave a ring between the poles; with one, the fans would have no
  // rim to join.
  if (slices < 1 || stacks < 2) return nullptr;
  const long long vertexCount = static_cast<long long>(slices) * (stacks - 1) + 2;
  // Two fans of one triangle a slice, and two triangles a slice between neighbouring rings. 4
  // slices and 3 stacks give 10 vertices and 48 indices, or 16 triangles.
  const long long indexCount = static_cast<long long>(slices) * (stacks - 1) * 6;
  if (!FitsIndices(vertexCount, indexCount)) return nullptr;
  auto mesh = NewMesh("SphereMesh");
  auto add = [&](Vec3 p, Vec3 n) {
    mesh->vertices.push_back(p);
    mesh->normals.push_back(n);
    mesh->uv.push_back(RingUV(n));
  };
  add({0, -r, 0}, {0, -1, 0});
  for (int k = 1; k < stacks; ++k) {
    const float phi = kPi - static_cast<float>(k) * kPi / static_cast<float>(stacks);
    for (int s = 0; s < slices; ++s) {
      const float theta = static_cast<float>(s) * 2 * kPi / static_cast<float>(slices);
      const Vec3 dir{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      const Vec3 p = dir * r;
      // With radius 0 all points fall on the origin, so the normal is taken from dir instead.
      add(p, Direction(p, dir));
    }
  }
  add({0, r, 0}, {0, 1, 0});
  mesh->triangles = CreateIndexBuffer(static_cast<int>(vertexCount), static_cast<int>(indexCount), slices);
  mesh->RecalculateBounds();
  return mesh;
}

std::unique_ptr<Mesh> Primitive::CreateCylinderMesh(float r0, float r1, float length, int slices, int stacks) {
  if (r0 <= 0 && r1 <= 0) return nullptr;
  if (slices < 1 || stacks < 1) return nullptr;
  const long long vertexCount = static_cast<long long>(slices) * (stacks + 1LL) + 2;
  // There are stacks + 1 rings here, both rims included, so 20 slices and 20 stacks give 422
  // vertices and 2520 indices.
  const long long indexCount = static_cast<long long>(slices) * (stacks + 1LL) * 6;
  if (!FitsIndices(vertexCount, indexCount)) return nullptr;
  auto mesh = NewMesh("CylinderMesh");
  auto add = [&](Vec3 p, Vec3 n) {
    mesh->vertices.push_back(p);
    mesh->normals.push_back(n);
    mesh->uv.push_back(RingUV(n));
  };
  add({0, -length / 2, 0}, {0, -1, 0});
  for (int k = 0; k <= stacks; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(stacks);
    const float y = -length / 2 + t * length;
    // The radius changes linearly from bottom to top. When one end is 0, that ring's points
    // coincide but are still added, since the index buffer counts on full rings.
    const float rho = r0 + t * (r1 - r0);
    for (int s = 0; s < slices; ++s) {
      const float theta = static_cast<float>(s) * 2 * kPi / static_cast<float>(slices);
      const Vec3 p{rho * std::cos(theta), y, rho * std::sin(theta)};
      add(p, Direction(p, {0, y < 0 ? -1.0f : 1.0f, 0}));
    }
  }
  add({0, length / 2, 0}, {0, 1, 0});
  mesh->triangles = CreateIndexBuffer(static_cast<int>(vertexCount), static_cast<int>(indexCount), slices);
  mesh->RecalculateBounds();
  return mesh;
}

// V must be s times the number of rings, plus 2, in the layout the sphere and cylinder builders
// write; the indices are worked out from that alone and are not checked against a mesh.
std::vector<int> Primitive::CreateIndexBuffer(int V, int I, int s) {
  std::vector<int> out;
  if (I <= 0 || s <= 0) return out;
  out.reserve(static_cast<std::size_t>(I));
  auto tri = [&](int a, int b, int c) {
    if (static_cast<int>(out.size()) + 3 > I) return;  // never past the count asked for
    out.insert(out.end(), {a, b, c});
  };
  for (int j = 0; j < s; ++j) tri(j + 1, 0, j == 0 ? s : j);
  // The first vertex of the top ring. With V = 10 and s = 4 it is 5: the rings are 1 to 4 and 5 to
  // 8, and the top point is 9.
  const int m = V - s - 1;
  for (int c = 0; c <= m - 2; ++c) {
    // The first step of each ring closes the seam between its last and first vertices. With s = 4,
    // c = 0 joins 1 and 4 to 5 and 8, while c = 1 joins 1 and 2 to 5 and 6.
    if (c % s == 0) {
      tri(s + c + 1, c + 1, c + 2 * s);
      tri(c + 1, c + s, c + 2 * s);
    } else {
      tri(s + c + 1, c + 1, c + s);
      tri(c + 1, c, c + s);
    }
  }
  // The same seam again: with m = 5 and s = 4, vertex 5 pairs with 8, and vertex 6 with 5.
  for (int t = m; t <= V - 2; ++t) tri(t, (t - 1) % s != 0 ? t - 1 : s + t - 1, V - 1);
  out.resize(static_cast<std::size_t>(I), 0);
  return out;
}

platform::GameObject* Primitive::CreatePlane(float width, float depth, int widthDivisions, int depthDivisions) {
  platform::GameObject* go = Wrap("Plane", CreatePlaneMesh(width, depth, widthDivisions, depthDivisions));
  if (!go) return nullptr;
  auto* collider = go->AddComponent<platform::MeshCollider>();
  collider->convex = false;
  // The collider is given the renderer's mesh, so what is hit matches what is drawn.
  collider->SetSharedMesh(go->GetComponent<platform::MeshRenderer>()->mesh);
  return go;
}

platform::GameObject* Primitive::CreateBox(float width, float height, float depth) {
  platform::GameObject* go = Wrap("Box", CreateBoxMesh(width, height, depth));
  // No null check is needed, since the box builder refuses no size and Wrap gets a mesh.
  auto* collider = go->AddComponent<platform::Collider>();
  collider->kind = platform::Collider::Kind::Box;
  collider->size = {width, height, depth};
  return go;
}

platform::GameObject* Primitive::CreateSphere(float radius, int slices, int stacks) {
  platform::GameObject* go = Wrap("Sphere", CreateSphereMesh(radius, slices, stacks));
  if (!go) return nullptr;
  auto* collider = go->AddComponent<platform::Collider>();
  collider->kind = platform::Collider::Kind::Sphere;
  collider->size = Vec3{2, 2, 2} * radius;  // a sphere's size is its diameter
  return go;
}

platform::GameObject* Primitive::CreateCylinder(float bottomRadius, float topRadius, float length, int slices,
                                                int stacks) {
  platform::GameObject* go = Wrap("Cylinder", CreateCylinderMesh(bottomRadius, topRadius, length, slices, stacks));
  if (!go) return nullptr;
  auto* collider = go->AddComponent<platform::MeshCollider>();
  collider->convex = true;
  collider->SetSharedMesh(go->GetComponent<platform::MeshRenderer>()->mesh);
  return go;
}

void CreateTestShapes::Start() {
  auto place = [](platform::GameObject* go, Vec3 at) {
    if (go) go->GetTransform().SetLocalPosition(at);
  };
  place(Primitive::CreateSphere(0.5f, 100, 100), {0, 1, 0});
  place(Primitive::CreateCylinder(0.5f, 0.5f, 1, 20, 20), {2.5f, 1, 0});
  // A top radius of 0 makes this one a cone.
  place(Primitive::CreateCylinder(0.5f, 0, 1, 20, 20), {0, 3, 0});
  place(Primitive::CreateBox(1, 2, 1), {-2.5f, 1.5f, 0});
  place(Primitive::CreatePlane(10, 10, 2, 2), {0, 0, 0});
}

}  // namespace HVEngine::Reelsets
