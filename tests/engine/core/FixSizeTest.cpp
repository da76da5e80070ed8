/*
 * Checks that FixIt scales an object to a target pixel size and refuses when it cannot measure.
 * The fixture builds a chain of camera, tagged root, holder and item. One test compares the result
 * with a scale worked out by formula; the other breaks one condition at a time and expects false
 * and an unchanged x scale.
 */
#include "engine/core/FixSize.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CoreTestFixture.h"

namespace HVTools {
namespace {

using platform::GameObject;

class FixSizeTest : public HVEngine::testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    GameObject* cameraObject = GameObject::Create("UICamera");
    cameraObject->AddComponent<platform::Camera>()->fieldOfView = 60;
    cameraObject->AddComponent<platform::UICamera>();
    root = GameObject::Create("Root3D", cameraObject);
    root->SetTag("RuntimeUI3D");
    root->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
    holder = GameObject::Create("Holder", root);
    item = GameObject::Create("Item", holder);
    item->GetTransform().SetLocalPosition({0, 0, 10});
    // The z scale differs from 1 so the test can tell that FixIt leaves it alone.
    item->GetTransform().SetLocalScale({1, 1, 3});
    fix = item->AddComponent<FixSize>();
  }
  GameObject *root = nullptr, *holder = nullptr, *item = nullptr;
  FixSize* fix = nullptr;
};

TEST_F(FixSizeTest, ScalesToThePixelSizeAtTheObjectsDepth) {
  fix->targetWidth = 200;
  fix->targetHeight = 100;
  ASSERT_TRUE(fix->FixIt());
  // z = 10 in the root's space; R = 0.5, P = 1, Q = L = 0.5.
  const float k = 1 + 2 * 10 * (std::tan(30 * platform::kDegToRad) * 100 / 768) / (0.5f * 1 * 1 * 100);
  const platform::Vec3 s = item->GetTransform().LocalScale();
  // With these numbers k is about 1.0301, so the expected scale is about 206.01 by 103.01.
  EXPECT_NEAR(s.x, 200 * k, 1e-3);
  EXPECT_NEAR(s.y, 100 * k, 1e-3);
  EXPECT_FLOAT_EQ(s.z, 3);
}

TEST_F(FixSizeTest, LeavesTheObjectAloneWhenItCannotMeasure) {
  struct Case {
    const char* what;
    void (*spoil)(GameObject* root, GameObject* item);
    float targetHeight;
  } cases[] = {
      {"no height", [](GameObject*, GameObject*) {}, 0},
      {"no root", [](GameObject* r, GameObject*) { r->SetTag("Untagged"); }, 100},
      {"flat root",
       [](GameObject* r, GameObject*) {
         // A zero y scale alone makes the root flat; x and z stay at 1.
         r->GetTransform().SetLocalScale({1, 0, 1});
       },
       100},
      {"no camera", [](GameObject* r, GameObject* i) { i->SetParent(nullptr); }, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Called by hand so that each case spoils a fresh hierarchy; SetUp also points root, item and
    // fix at the new objects.
    TearDown();
    SetUp();
    c.spoil(root, item);
    fix->targetWidth = 50;
    fix->targetHeight = c.targetHeight;
    platform::LogCapture log;
    EXPECT_FALSE(fix->FixIt());
    // A zero height is refused silently; the other three cases must log.
    EXPECT_EQ(log.Contains("FixSize"), c.targetHeight != 0);
    EXPECT_FLOAT_EQ(item->GetTransform().LocalScale().x, 1);
  }
}

}  // namespace
}  // namespace HVTools
