/*
 * Checks the matrix and transform math against independent routes to the same result: a rotation
 * applied by hand, a product of single matrices, or a point sent through the transform chain.
 * Results are compared by component within a small tolerance, since the routes round differently.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"

using namespace platform;

namespace {
constexpr float kEps = 1e-5f;

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

TEST(MathTest, TrsScalesThenRotatesThenMoves) {
  const struct {
    Vec3 t, euler, s, p;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}},
      {{1, -2, 3}, {0, 0, 90}, {2, 3, 4}, {1, 1, 1}},
      {{0.5f, 0, 0}, {30, 45, 60}, {1, -1, 0.5f}, {-2, 0.25f, 7}},
  };
  // In the second case (1, 1, 1) scales to (2, 3, 4), turns 90 degrees about z to (-3, 2, 4) and
  // moves to (-2, 0, 7). Any other order gives another point.
  for (const auto& c : cases) {
    // The oracle: the rotation matrix applied by hand to the scaled point.
    const Vec3 expected = c.t + Mat3::FromEuler(c.euler) * Scale(c.s, c.p);
    ExpectNear(Mat4::TRS(c.t, c.euler, c.s).MultiplyPoint(c.p), expected);
    ExpectNear((Mat4::Translation(c.t) * Mat4::Euler(c.euler) * Mat4::Scaling(c.s)).MultiplyPoint(c.p), expected);
  }
  ExpectNear(Mat4::TS({1, 2, 3}, {2, 2, 2}).MultiplyPoint({1, 1, 1}), {3, 4, 5});
}

TEST(MathTest, TheReelPlaneTurnMapsXyzToMinusXMinusZMinusY) {
  const Mat4 turn = Mat4::Euler({90, 180, 0});
  for (Vec3 p : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}, Vec3{-0.5f, 0, 0.5f}})
    ExpectNear(turn.MultiplyPoint(p), {-p.x, -p.z, -p.y});
}

TEST(MathTest, LocalToWorldAgreesWithTransformPoint) {
  Engine::Reset();
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a);
  GameObject* c = GameObject::Create("c", b);
  a->GetTransform().SetLocalPosition({1, 2, 3});
  a->GetTransform().SetLocalEulerAngles({0, 90, 0});
  // An uneven scale above the rotated child c makes a shear, which one position, rotation and
  // scale could not express.
  b->GetTransform().SetLocalScale({2, 0.5f, 1});
  b->GetTransform().SetLocalPosition({0, 1, 0});
  c->GetTransform().SetLocalEulerAngles({10, 20, 30});
  c->GetTransform().SetLocalPosition({-1, 0, 4});
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-3, 0.5f, 2}})
    ExpectNear(c->GetTransform().LocalToWorldMatrix().MultiplyPoint(p), c->GetTransform().TransformPoint(p));
  Engine::Reset();
}

TEST(MathTest, OffCentreFrustumOfASymmetricRectangleIsThePerspective) {
  const float n = 0.3f, f = 1000, fov = 60, aspect = 1.5f;
  // The field of view is vertical: half of 60 degrees gives top = 0.3 * tan(30°), about 0.173, and
  // the aspect widens it to about 0.260.
  const float top = n * std::tan(fov * kDegToRad / 2), right = top * aspect;
  const Mat4 off = Mat4::PerspectiveOffCenter(-right, right, -top, top, n, f);
  const Mat4 sym = Mat4::Perspective(fov, aspect, n, f);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(off.m[i][j], sym.m[i][j], 1e-4f) << i << "," << j;
  // Moved half a width right: the centre column (r + l) / (r - l) becomes 1.
  EXPECT_NEAR(Mat4::PerspectiveOffCenter(0, 2 * right, -top, top, n, f).m[0][2], 1, kEps);
  // Left equals right here, so the width to divide by is zero; the result is a default matrix
  // instead.
  EXPECT_TRUE(Mat4::PerspectiveOffCenter(1, 1, 0, 1, n, f) == Mat4{}) << "an empty rectangle divides by nothing";
}

}  // namespace
