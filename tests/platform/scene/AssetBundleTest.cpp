/*
 * Checks asset bundles read from JSON held in memory: which bytes are refused and why, what a
 * loaded bundle hands out by name, and what outlives its unloading. The good-path tests all load
 * the same text, which holds one template, one scene and one text. Templates and texts come from
 * the bundle itself, while its scene is loaded by name through SceneManager, so the tests watch
 * both sides. The engine is global state and is reset before and after each test.
 */
#include "platform/scene/AssetBundle.h"

#include <gtest/gtest.h>

#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

using namespace platform;

namespace {
class Badge : public Component {
  HV_COMPONENT(Badge, Component)
 public:
  static void Describe(TypeBuilder<Badge>& t) { t.Field("label", &Badge::label); }
  std::string label;
};

// The label is "shop" in the template and "reels" in the scene, so reading a Badge's label tells
// which of the two it was built from.
const char* kBundle = R"({"format": "hv-bundle", "version": 1,
  "templates": {"ShopScreen": {"name": "ShopScreen", "components": [{"type": "Badge", "fields": {"label": "shop"}}],
                               "children": [{"name": "Close"}]}},
  "scenes": {"Thornvale": {"objects": [{"name": "Reels", "components": [{"type": "Badge", "fields": {"label": "reels"}}]}]}},
  "texts": {"strings": "hello"}})";

class AssetBundleTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
};
}  // namespace

TEST_F(AssetBundleTest, MalformedBytesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    const char* bytes;
    // A fragment to look for in the error, so the wording around it is free to change. The quoted
    // names, such as "A", require the message to name the entry at fault.
    const char* reason;
  } cases[] = {
      {"not JSON", "{\"format\": ", "not a bundle"},
      {"a list", "[]", "not a JSON object"},
      {"someone else's format", R"({"format": "zip", "version": 1})", "format"},
      {"no version", R"({"format": "hv-bundle"})", "version"},
      {"a later version", R"({"format": "hv-bundle", "version": 2})", "version"},
      {"templates not an object", R"({"format": "hv-bundle", "version": 1, "templates": []})", "templates"},
      {"a template that is not an object", R"({"format": "hv-bundle", "version": 1, "templates": {"A": 1}})", "\"A\""},
      {"a scene without objects", R"({"format": "hv-bundle", "version": 1, "scenes": {"S": {}}})", "\"S\""},
      {"a text that is not text", R"({"format": "hv-bundle", "version": 1, "texts": {"T": 5}})", "\"T\""},
      {"empty", "", "not a bundle"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(AssetBundle::Read(c.bytes, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    // Loading must refuse the same bytes as Read does, with null and not a partly filled bundle.
    EXPECT_EQ(AssetBundle::LoadFromMemory(c.bytes), nullptr) << c.name;
  }
  EXPECT_TRUE(AssetBundle::Read(R"({"format": "hv-bundle", "version": 1})")) << "every map may be absent";
}

TEST_F(AssetBundleTest, TemplatesTextsAndScenesByName) {
  auto bundle = AssetBundle::LoadFromMemory(kBundle);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->TemplateNames(), std::vector<std::string>{"ShopScreen"});
  GameObject* shop = bundle->LoadTemplate("ShopScreen");
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(shop->IsTemplate());
  EXPECT_EQ(shop->GetComponent<Badge>()->label, "shop");
  EXPECT_NE(shop->FindChild("Close"), nullptr);
  EXPECT_EQ(bundle->LoadTemplate("ShopScreen"), shop) << "built once";
  EXPECT_EQ(bundle->LoadTemplate("BigWin"), nullptr);
  EXPECT_FALSE(bundle->Contains("BigWin"));
  EXPECT_EQ(bundle->LoadText("strings"), "hello");
  EXPECT_EQ(bundle->LoadText("missing"), std::nullopt);

  EXPECT_EQ(bundle->SceneNames(), std::vector<std::string>{"Thornvale"});
  // A scene from a bundle can be loaded without counting as part of the build.
  EXPECT_FALSE(SceneManager::IsInBuild("Thornvale"));
  ASSERT_TRUE(SceneManager::LoadScene("Thornvale"));
  // LoadScene only queues the scene; it becomes active within this tick.
  Engine::Tick(0.02);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Thornvale");
  EXPECT_NE(GameObject::Find("Reels"), nullptr);
}

TEST_F(AssetBundleTest, UnloadKeepsWhatWasMadeFromIt) {
  auto bundle = AssetBundle::LoadFromMemory(kBundle);
  ASSERT_NE(bundle, nullptr);
  // Handles are used because Unload destroys the template: a handle then tests false, where a raw
  // pointer would dangle.
  Handle<GameObject> shopTemplate = bundle->LoadTemplate("ShopScreen");
  Handle<GameObject> copy = GameObject::Instantiate(*shopTemplate.Get());
  ASSERT_TRUE(SceneManager::LoadScene("Thornvale", LoadSceneMode::Additive));
  Engine::Tick(0.02);
  ASSERT_NE(GameObject::Find("Reels"), nullptr);

  bundle->Unload();
  // A whole frame runs first, so the checks see the state after any end-of-frame work.
  Engine::Tick(0.02);
  EXPECT_FALSE(bundle->IsLoaded());
  EXPECT_FALSE(shopTemplate) << "the bundle's own template goes";
  ASSERT_TRUE(copy) << "a copy made from it stays";
  EXPECT_EQ(copy->GetComponent<Badge>()->label, "shop");
  EXPECT_NE(GameObject::Find("Reels"), nullptr) << "a loaded scene stays";
  EXPECT_FALSE(SceneManager::CanLoad("Thornvale")) << "but cannot be loaded again";
  EXPECT_EQ(bundle->LoadTemplate("ShopScreen"), nullptr);
  EXPECT_EQ(bundle->LoadText("strings"), std::nullopt);
  bundle->Unload();  // twice is harmless
}

TEST_F(AssetBundleTest, UnloadingAnOldVersionLeavesTheNewOnesScenes) {
  auto v1 = AssetBundle::LoadFromMemory(kBundle);
  auto v2 = AssetBundle::LoadFromMemory(kBundle);
  ASSERT_TRUE(v1 && v2);
  // Both bundles offer a scene named Thornvale. Unloading the first may withdraw only its own, so
  // the name stays loadable until the second goes too.
  v1->Unload();
  EXPECT_TRUE(SceneManager::CanLoad("Thornvale"));
  v2->Unload();
  EXPECT_FALSE(SceneManager::CanLoad("Thornvale"));
}
