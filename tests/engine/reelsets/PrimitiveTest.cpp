/*
 * Builds meshes with Primitive and checks them by count and by geometry. Vertex and index numbers
 * are compared with formulas, then the triangles are walked to see that they face outward and, for
 * closed shapes, join without gaps. Sizes that make no shape must give a null mesh. Two tests need
 * more than a mesh: one looks at the planes a built reelset keeps, the other at the scene objects
 * of CreateTestShapes, which it finds through the shared Engine.
 */
#include "engine/reelsets/Primitive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Core.h"
#include "platform/media/MeshRenderer.h"
#include "tests/engine/reelsets/ReelsetFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {
using platform::Mesh;
using platform::Vec2;
using platform::Vec3;

Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

/// Every index names a vertex and every triangle faces away from `centre`
/// (its front is where (b - a) x (c - a) points); with `closed`, every edge
/// is also shared by exactly two triangles running it in opposite directions.
void ExpectOutward(const Mesh& mesh, Vec3 centre, bool closed) {
  ASSERT_EQ(mesh.triangles.size() % 3, 0u);
  // Edges are counted by direction, so (a, b) and (b, a) are separate entries. Where two triangles
  // of a closed surface meet with the same winding, they run the common edge opposite ways, so
  // each entry is 1 and its reverse is present.
  std::map<std::pair<int, int>, int> directed;
  const int n = static_cast<int>(mesh.vertices.size());
  for (std::size_t t = 0; t < mesh.triangles.size(); t += 3) {
    const int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
    ASSERT_TRUE(a >= 0 && a < n && b >= 0 && b < n && c >= 0 && c < n) << t;
    for (auto e : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) ++directed[e];
    const Vec3 va = mesh.vertices[static_cast<std::size_t>(a)], vb = mesh.vertices[static_cast<std::size_t>(b)],
               vc = mesh.vertices[static_cast<std::size_t>(c)];
    // The direction from centre to the middle of the triangle stands for outward, which holds for
    // convex shapes around that point.
    const Vec3 mid = (va + vb + vc) * (1.0f / 3);
    EXPECT_GT(Dot(Cross(vb - va, vc - va), mid - centre), 0) << "triangle " << t / 3;
  }
  if (!closed) return;
  for (const auto& [e, count] : directed) {
    EXPECT_EQ(count, 1) << e.first << "->" << e.second;
    EXPECT_EQ(directed.count({e.second, e.first}), 1u) << e.first << "->" << e.second << " has no twin";
  }
}

TEST(PrimitiveTest, TheUnitPlaneIsExactlyFourVerticesAndTwoTriangles) {
  const auto mesh = Primitive::CreatePlaneMesh(1, 1, 1, 1);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->name, "PlaneMesh");
  EXPECT_EQ(mesh->vertices,
            (std::vector<Vec3>{{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}}));
  EXPECT_EQ(mesh->uv, (std::vector<Vec2>{{1, 1}, {1, 0}, {0, 1}, {0, 0}}));
  // From vertex 0 the edges to 1 and 2 are (0, 0, 1) and (1, 0, 0), whose cross product is (0, 1,
  // 0): the winding agrees with the upward normals.
  EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 1, 2, 1, 3, 2}));
  EXPECT_EQ(mesh->normals, std::vector<Vec3>(4, Vec3{0, 1, 0}));
  EXPECT_EQ(mesh->bounds.max - mesh->bounds.min, (Vec3{1, 0, 1}));
}

TEST(PrimitiveTest, GridsCountTheirDivisionsAndRefuseNone) {
  // A grid of w by d has (w + 1) * (d + 1) vertices and six indices per cell: 3 by 2 gives 4 * 3 =
  // 12 and 6 * 6 = 36. Zero or negative divisions give no mesh.
  const struct {
    int w, d;
    std::size_t vertices, indices;  // 0: no mesh
  } cases[] = {{3, 2, 12, 36}, {1, 4, 10, 24}, {0, 1, 0, 0}, {1, 0, 0, 0}, {-2, 3, 0, 0}, {2, -1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.d);
    const auto mesh = Primitive::CreatePlaneMesh(2, 3, c.w, c.d);
    if (c.vertices == 0) {
      EXPECT_EQ(mesh, nullptr);
      continue;
    }
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertices.size(), c.vertices);
    EXPECT_EQ(mesh->triangles.size(), c.indices);
    for (int i : mesh->triangles) EXPECT_TRUE(i >= 0 && i < static_cast<int>(c.vertices)) << i;
    EXPECT_EQ(mesh->bounds.max - mesh->bounds.min, (Vec3{2, 0, 3}));
  }
}

TEST(PrimitiveTest, BoxesSpheresAndCylindersAreClosedAndFaceOutward) {
  const auto box = Primitive::CreateBoxMesh(1, 2, 3);
  ASSERT_EQ(box->vertices.size(), 36u);
  EXPECT_EQ(box->name, "BoxMesh");
  EXPECT_EQ(box->bounds.max - box->bounds.min, (Vec3{1, 2, 3}));
  for (std::size_t v = 0; v < 36; v += 6)  // each face's vertices carry its outward normal
    for (std::size_t k = 0; k < 6; ++k) {
      const Vec3 n = box->normals[v + k], p = box->vertices[v + k];
      // The box is centred on the origin, so a normal pointing outward has a positive product with
      // each corner of its face.
      EXPECT_GT(Dot(n, p), 0) << v / 6;
      EXPECT_FLOAT_EQ(n.Length(), 1);
    }
  EXPECT_EQ(box->uv[0], (Vec2{0, 0}));  // +z face, corner (-, +)
  EXPECT_EQ(box->vertices[0], (Vec3{-0.5f, 1, 1.5f}));
  const struct { int slices, stacks; } rings[] = {{3, 2}, {8, 6}, {20, 20}};
  for (const auto& c : rings) {
    SCOPED_TRACE(::testing::Message() << c.slices << " slices, " << c.stacks << " stacks");
    const auto sphere = Primitive::CreateSphereMesh(0.5f, c.slices, c.stacks);
    ASSERT_NE(sphere, nullptr);
    // One ring fewer than there are stacks, plus two poles: 3 slices and 2 stacks give 3 * 1 + 2 =
    // 5 vertices and 18 indices, or 6 triangles.
    EXPECT_EQ(sphere->vertices.size(), static_cast<std::size_t>(c.slices * (c.stacks - 1) + 2));
    EXPECT_EQ(sphere->triangles.size(), static_cast<std::size_t>(c.slices * (c.stacks - 1) * 6));
    ExpectOutward(*sphere, {}, true);
    const auto cylinder = Primitive::CreateCylinderMesh(0.5f, 0.25f, 2, c.slices, c.stacks);
    ASSERT_NE(cylinder, nullptr);
    // There are stacks + 1 rings and two cap centres: 3 slices and 2 stacks give 3 * 3 + 2 = 11
    // vertices. Of the 18 triangles, 12 form the side and 3 each cap.
    EXPECT_EQ(cylinder->vertices.size(), static_cast<std::size_t>(c.slices * (c.stacks + 1) + 2));
    EXPECT_EQ(cylinder->triangles.size(), static_cast<std::size_t>(c.slices * (c.stacks + 1) * 6));
    ExpectOutward(*cylinder, {}, true);
  }
  ExpectOutward(*box, {}, false);  // faces share no vertices
}

TEST(PrimitiveTest, ConesAndRefusedShapes) {
  // A cone is a cylinder whose top radius is 0: its rings narrow linearly
  // from the base to a tip of coinciding vertices.
  const int slices = 12, stacks = 3;
  const auto cone = Primitive::CreateCylinderMesh(0.5f, 0, 1, slices, stacks);
  ASSERT_NE(cone, nullptr);
  EXPECT_EQ(cone->name, "CylinderMesh");
  ASSERT_EQ(cone->vertices.size(), static_cast<std::size_t>(slices * (stacks + 1) + 2));
  ASSERT_EQ(cone->normals.size(), cone->vertices.size());
  EXPECT_EQ(cone->triangles.size(), static_cast<std::size_t>(slices * (stacks + 1) * 6));
  EXPECT_EQ(cone->vertices.front(), (Vec3{0, -0.5f, 0})) << "the base's centre";
  EXPECT_EQ(cone->normals.front(), (Vec3{0, -1, 0}));
  EXPECT_EQ(cone->vertices.back(), (Vec3{0, 0.5f, 0})) << "the top's centre";
  EXPECT_EQ(cone->normals.back(), (Vec3{0, 1, 0}));
  for (int k = 0; k <= stacks; ++k) {
    const float y = -0.5f + static_cast<float>(k) / stacks;
    const float radius = 0.5f - 0.5f * static_cast<float>(k) / stacks;
    for (int sl = 0; sl < slices; ++sl) {
      SCOPED_TRACE(::testing::Message() << "ring " << k << ", slice " << sl);
      // Vertex 0 is the base's centre, so ring k begins at 1 + 12 * k. Ring 3, the tip, covers 37
      // to 48, and 49 is the top's centre.
      const std::size_t v = static_cast<std::size_t>(1 + k * slices + sl);
      const float theta = static_cast<float>(sl) * 2 * 3.14159265358979f / slices;
      const Vec3 p = cone->vertices[v];
      EXPECT_NEAR(p.x, radius * std::cos(theta), 1e-5);
      EXPECT_NEAR(p.y, y, 1e-5);
      EXPECT_NEAR(p.z, radius * std::sin(theta), 1e-5);
      const Vec3 n = cone->normals[v];
      EXPECT_NEAR(n.Length(), 1, 1e-5);
      // The check above gives n unit length, so its product with p equals p's length only if both
      // point the same way.
      EXPECT_NEAR(Dot(n, p), p.Length(), 1e-5) << "the normal is the point normalised";
    }
  }
  // Every triangle that is not flat (the tip's are) faces away from the axis.
  for (std::size_t t = 0; t < cone->triangles.size(); t += 3) {
    const Vec3 a = cone->vertices[static_cast<std::size_t>(cone->triangles[t])],
               b = cone->vertices[static_cast<std::size_t>(cone->triangles[t + 1])],
               c = cone->vertices[static_cast<std::size_t>(cone->triangles[t + 2])];
    const Vec3 n = Cross(b - a, c - a);
    // The tip ring is a single point, so the top cap and one triangle of each pair in the last
    // stack have no area and no direction. ExpectOutward would fail on their zero product, hence
    // the separate loop here.
    if (n.Length() < 1e-6f) continue;
    EXPECT_GT(Dot(n, (a + b + c) * (1.0f / 3)), 0) << "triangle " << t / 3;
  }
  EXPECT_EQ(Primitive::CreateCylinderMesh(0, 0, 1, 12, 3), nullptr);
  EXPECT_EQ(Primitive::CreateCylinderMesh(-1, -0.5f, 1, 12, 3), nullptr);
  EXPECT_EQ(Primitive::CreateCylinderMesh(1, 1, 1, 0, 3), nullptr);
  EXPECT_EQ(Primitive::CreateSphereMesh(1, 8, 1), nullptr) << "no ring between the poles";
  // (2^20 + 1) squared is about 2^40 vertices, while an int index stops just short of 2^31.
  EXPECT_EQ(Primitive::CreatePlaneMesh(1, 1, 1 << 20, 1 << 20), nullptr) << "more vertices than indices can name";
}

class ReelsetPlaneTest : public ReelsetTestBase {};

TEST_F(ReelsetPlaneTest, TheReelsetsPlanesFaceMinusZUpright) {
  // Made at creation from the unit plane turned by (90, 180, 0).
  ASSERT_TRUE(Build());
  ASSERT_NE(reelset->defaultMesh, nullptr);
  const Mesh& one = *reelset->defaultMesh;
  // The vertices keep the unit plane's order: its first, (-0.5, 0, -0.5), becomes (0.5, 0.5, 0).
  // That is why the same uv and triangle lists still fit.
  EXPECT_EQ(one.vertices, (std::vector<Vec3>{{0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}}));
  EXPECT_EQ(one.uv, (std::vector<Vec2>{{1, 1}, {1, 0}, {0, 1}, {0, 0}}));
  EXPECT_EQ(one.triangles, (std::vector<int>{0, 1, 2, 1, 3, 2}));
  EXPECT_EQ(one.bounds.max - one.bounds.min, (Vec3{1, 1, 0}));
  for (const Vec3& n : one.normals) EXPECT_EQ(n, (Vec3{0, 0, -1}));
  const Mesh& two = *reelset->defaultMesh2Sides;
  EXPECT_EQ(two.vertices, one.vertices);
  // The second half repeats both triangles with the winding reversed, 0, 1, 2 as 0, 2, 1 and 1, 3,
  // 2 as 1, 2, 3, so the plane faces both ways over the same four vertices.
  EXPECT_EQ(two.triangles, (std::vector<int>{0, 1, 2, 1, 3, 2, 0, 2, 1, 1, 2, 3}));
  EXPECT_EQ(two.bounds.max - two.bounds.min, (Vec3{1, 1, 0}));
}

TEST(PrimitiveTest, TheTestShapesComeWithRenderersAndColliders) {
  // Find looks names up in the shared engine, so objects left by an earlier test are cleared
  // first, and this test's shapes are cleared again at the end.
  platform::Engine::Reset();
  platform::GameObject::Create("shapes")->AddComponent<CreateTestShapes>();
  platform::Engine::Tick(0);
  const struct {
    const char* name;
    Vec3 at;
  } cases[] = {{"Sphere", {0, 1, 0}}, {"Cylinder", {2.5f, 1, 0}}, {"Box", {-2.5f, 1.5f, 0}}, {"Plane", {0, 0, 0}}};
  for (const auto& c : cases) {
    platform::GameObject* g = platform::GameObject::Find(c.name);
    ASSERT_NE(g, nullptr) << c.name;
    EXPECT_EQ(g->GetTransform().LocalPosition(), c.at) << c.name;
    const auto* r = g->GetComponent<platform::MeshRenderer>();
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->material->Shader(), "Diffuse");
    EXPECT_NE(g->GetComponent<platform::Collider>(), nullptr) << c.name;
  }
  const auto* box = platform::GameObject::Find("Box")->GetComponent<platform::Collider>();
  EXPECT_EQ(box->size, (Vec3{1, 2, 1}));
  const auto* plane = platform::GameObject::Find("Plane")->GetComponent<platform::MeshCollider>();
  ASSERT_NE(plane, nullptr);
  EXPECT_FALSE(plane->convex);
  EXPECT_TRUE(platform::GameObject::Find("Cylinder")->GetComponent<platform::MeshCollider>()->convex);
  platform::Engine::Reset();
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
