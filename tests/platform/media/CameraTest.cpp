/*
 * Ticks the engine and records, through a pre-render listener, which cameras were rendered and in
 * what order. A separate test checks how a projection matrix set by hand takes the place of the
 * one built from the field of view.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/Camera.h"

using namespace platform;

namespace {
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // The callback holds this fixture's address, so TearDown has to remove it before the fixture
    // is gone.
    listener = Camera::AddPreRenderListener([this](Camera& c) { seen.push_back(c.GetGameObject().Name()); });
  }
  void TearDown() override {
    Camera::RemovePreRenderListener(listener);
    Engine::Reset();
  }
  Camera* Make(std::string name, float depth) {
    auto* c = GameObject::Create(std::move(name))->AddComponent<Camera>();
    c->depth = depth;
    return c;
  }
  std::uint64_t listener = 0;
  std::vector<std::string> seen;
};
}  // namespace

TEST_F(CameraTest, EachFrameRendersEnabledCamerasInDepthOrder) {
  // Made out of depth order, so creation order cannot pass for the sorted result.
  Make("UI", 5);
  Camera* world = Make("World", -1);
  Make("Off", 0)->SetEnabled(false);
  Engine::Tick(0.02);
  EXPECT_EQ(seen, (std::vector<std::string>{"World", "UI"}));
  world->GetGameObject().SetActive(false);
  seen.clear();
  Engine::Tick(0.02);
  EXPECT_EQ(seen, (std::vector<std::string>{"UI"}));
}

TEST_F(CameraTest, RenderingStartsAgainAfterAnEngineReset) {
  Make("A", 0);
  // Drops camera A but keeps the listener from SetUp: B's frame below is still recorded.
  Engine::Reset();
  Engine::Tick(0.02);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(Camera::AllCameras().empty());
  Make("B", 0);
  Engine::Tick(0.02);
  EXPECT_EQ(seen, (std::vector<std::string>{"B"}));
}

TEST_F(CameraTest, ProjectionOverrideUntilReset) {
  Camera* c = Make("C", 0);
  const Mat4 built = c->ProjectionMatrix();
  Mat4 custom;
  custom.m[0][3] = 0.5f;
  c->SetProjectionMatrix(custom);
  EXPECT_EQ(c->ProjectionMatrix(), custom);
  c->fieldOfView = 30;
  EXPECT_EQ(c->ProjectionMatrix(), custom);
  c->ResetProjectionMatrix();
  EXPECT_FALSE(c->ProjectionMatrix() == built);  // rebuilt from the new field of view
  // Uses half of the 30 degree field of view: 1 / tan(15 degrees) is about 3.73.
  EXPECT_FLOAT_EQ(c->ProjectionMatrix().m[1][1], 1 / std::tan(15 * kDegToRad));
}
