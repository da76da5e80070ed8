/*
 * Checks which cameras the fixer component changes, and when, by making cameras in code, running a
 * frame and reading back each viewport and MSAA flag. The fixture puts one fixer in the scene
 * before a test body runs, so cameras made there meet it at their first render. Together the tests
 * cover the one-time adjustment with its growing size, the restart of the count after a scene
 * load, and a second fixer giving way to the first.
 */
#include "engine/core/HVFixStupidCameras.h"

#include <gtest/gtest.h>

#include "CoreTestFixture.h"

namespace HVEngine {
namespace {

using platform::Camera;
using platform::GameObject;

/// Stands in for the reel engine's camera-rig component, which is found by name.
class OffsetViewport : public platform::Component {
  HV_COMPONENT(OffsetViewport, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<OffsetViewport>& t) {
    t.Field("useCustomViewport", &OffsetViewport::useCustomViewport);
  }
  bool useCustomViewport = false;
};

class FixCamerasTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    fix = GameObject::Create("CameraFix")->AddComponent<HVFixStupidCameras>();
  }
  static Camera* Make(const char* name, float depth, const char* tag = "Untagged") {
    GameObject* g = GameObject::Create(name);
    g->SetTag(tag);
    auto* c = g->AddComponent<Camera>();
    c->depth = depth;
    // Off the origin and half size, so a test can see both that the width and height were changed
    // and that x and y were not.
    c->rect = {0.25f, 0.5f, 0.5f, 0.5f};
    return c;
  }
  HVFixStupidCameras* fix = nullptr;
};

TEST_F(FixCamerasTest, EachCameraIsAdjustedOncePerSceneBeforeItRenders) {
  Camera* first = Make("First", 0);
  Camera* skip = Make("Skip", 1, "SkipFix");
  Camera* rig = Make("Rig", 2);
  rig->GetGameObject().AddComponent<OffsetViewport>()->useCustomViewport = true;
  Camera* plainRig = Make("PlainRig", 3);
  plainRig->GetGameObject().AddComponent<OffsetViewport>();
  Camera* last = Make("Last", 4);
  Frame();

  // The size grows by 0.0001 for each camera recorded earlier: first gets 1, plainRig follows
  // first and rig and gets 1.0002, last gets 1.0003. So rig is counted although its viewport is
  // kept, while skip is not, which gives four records.
  struct Case {
    Camera* camera;
    platform::Rect rect;
  } cases[] = {
      {first, {0.25f, 0.5f, 1, 1}},
      {skip, {0.25f, 0.5f, 0.5f, 0.5f}},            // tagged: viewport kept
      {rig, {0.25f, 0.5f, 0.5f, 0.5f}},             // its rig moves the viewport itself
      {plainRig, {0.25f, 0.5f, 1.0002f, 1.0002f}},  // two recorded before it
      {last, {0.25f, 0.5f, 1.0003f, 1.0003f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.camera->GetGameObject().Name());
    EXPECT_FLOAT_EQ(c.camera->rect.x, c.rect.x);
    EXPECT_FLOAT_EQ(c.camera->rect.y, c.rect.y);
    EXPECT_FLOAT_EQ(c.camera->rect.w, c.rect.w);
    EXPECT_FLOAT_EQ(c.camera->rect.h, c.rect.h);
    EXPECT_FALSE(c.camera->allowMSAA);
  }
  EXPECT_EQ(fix->allFixed.size(), 4u);

  first->allowMSAA = skip->allowMSAA = true;
  Frame();
  EXPECT_TRUE(first->allowMSAA);  // recorded: left alone
  EXPECT_FALSE(skip->allowMSAA);  // not recorded: loses it at every render
}

TEST_F(FixCamerasTest, ASceneLoadStartsTheCountAgain) {
  Camera* first = Make("First", 0);
  Make("Second", 1);
  Frame();
  GameObject* keep = &first->GetGameObject();
  platform::Engine::DontDestroyOnLoad(keep);
  // A size the fixer never writes, so reading 1 later proves a new adjustment, and 1 rather than
  // 1.0001 proves that the count restarted.
  first->rect.w = first->rect.h = 5;
  platform::SceneManager::AddToBuild("Next", platform::Json::parse(R"({"objects": []})"));
  ASSERT_TRUE(platform::SceneManager::LoadScene("Next"));
  Frame();  // loads at the end of the frame
  EXPECT_TRUE(fix->allFixed.empty());
  Frame();
  EXPECT_FLOAT_EQ(first->rect.w, 1);
  EXPECT_FLOAT_EQ(first->rect.h, 1);
  EXPECT_TRUE(HVComponentExtensions::isValid(fix));  // kept across the load
}

TEST_F(FixCamerasTest, ALaterCopyRemovesItself) {
  platform::Handle<GameObject> copy(GameObject::Create("Copy"));
  copy->AddComponent<HVFixStupidCameras>();
  EXPECT_EQ(HVFixStupidCameras::instance.Get(), fix);
  Camera* c = Make("Only", 0);
  Frame();
  EXPECT_FALSE(copy);
  EXPECT_FLOAT_EQ(c->rect.w, 1);  // adjusted once, by the first
}

}  // namespace
}  // namespace HVEngine
