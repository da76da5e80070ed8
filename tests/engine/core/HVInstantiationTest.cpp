// Creation of registry components from their class attributes.
#include <functional>
#include <string>

#include "CoreTestFixture.h"
#include "engine/core/HVSingleton.h"

namespace HVEngine {
namespace {

using platform::GameObject;
using platform::Json;

class PlainPopup : public HVComponent {
  HV_COMPONENT(PlainPopup, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<PlainPopup>& t) { t.Attribute(HVPrefabAttribute{"Popups/Plain"}); }
};

// The false 2D attribute turns the default parent off, so an instance stays at the scene root,
// while PlainPopup, which declares only its template, lands under the object tagged RuntimeUI.
class RootScreen : public HVComponent {
  HV_COMPONENT(RootScreen, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<RootScreen>& t) {
    t.Attribute(HVPrefabAttribute{"Screens/Root"});
    t.Attribute(HV2DAttribute{false});
  }
};

// Declares both dialog and 3D so that the parent test can show which one wins: the dialog
// container is chosen, not the 3D one.
class Dialog3D : public HVComponent {
  HV_COMPONENT(Dialog3D, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<Dialog3D>& t) {
    t.Attribute(HVPrefabAttribute{"Dialogs/Dialog3D"});
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HV3DAttribute{true});
  }
};

class Modal3D : public HVComponent {
  HV_COMPONENT(Modal3D, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<Modal3D>& t) {
    t.Attribute(HVPrefabAttribute{"Effects/Modal3D"});
    t.Attribute(HV3DAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
  }
};

class InfoContainer : public HVComponent {
  HV_COMPONENT(InfoContainer, HVComponent)
};
// The parent is given as a class, so the object to hang under is looked up when a box is created.
// While an InfoContainer is registered the box goes under its object; once that is gone the box
// falls back to the ordinary UI container.
class InfoBox : public HVComponent {
  HV_COMPONENT(InfoBox, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<InfoBox>& t) {
    t.Attribute(HVPrefabAttribute{"Info/Box"});
    t.Attribute(HVParentAttribute{&InfoContainer::StaticType});
  }
};

// Carries attributes for a subclass to inherit: the dialog parent, the modal flag and registration
// under this base type, which lets a request for WinEffectBase find a BigWinLike.
class WinEffectBase : public HVComponent {
  HV_COMPONENT(WinEffectBase, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<WinEffectBase>& t) {
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
  }
};
/// Declares only its bundle template; the rest comes from its base.
class BigWinLike : public WinEffectBase {
  HV_COMPONENT(BigWinLike, WinEffectBase)
 public:
  static void Describe(platform::TypeBuilder<BigWinLike>& t) {
    t.Attribute(HVBundleAttribute{"test.common", "BigWin"});
  }
};

class DualSource : public HVComponent {
  HV_COMPONENT(DualSource, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<DualSource>& t) {
    t.Attribute(HVPrefabAttribute{"Dual/Resource"});
    t.Attribute(HVBundleAttribute{"test.dialogs", "Dual"});
  }
};

// With no prefab, bundle or scene there is nothing to create from, so a request answers null and
// leaves the object count unchanged.
class NoSource : public HVComponent {
  HV_COMPONENT(NoSource, HVComponent)
};

/// Its template carries a PlainPopup instead.
class Mismatch : public HVComponent {
  HV_COMPONENT(Mismatch, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<Mismatch>& t) { t.Attribute(HVPrefabAttribute{"Popups/Plain"}); }
};

// True as the second scene argument makes the load additive, so the scene joins what is already
// there. The request itself answers null, because the component only arrives with the scene.
class SceneFeature : public HVComponent {
  HV_COMPONENT(SceneFeature, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<SceneFeature>& t) {
    t.Attribute(HVSceneAttribute{"FeatureScene", true});
    t.Attribute(HVModalComponentAttribute{true});
  }
};

class BundleSceneFeature : public HVComponent {
  HV_COMPONENT(BundleSceneFeature, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<BundleSceneFeature>& t) {
    t.Attribute(HVSceneAttribute{"BundleScene", true});
  }
};

// False here makes the scene replace the active one, which takes the old scene's objects with it.
// The test's OtherScene is empty, so the request answers null and brings no instance.
class SceneSwitch : public HVComponent {
  HV_COMPONENT(SceneSwitch, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<SceneSwitch>& t) { t.Attribute(HVSceneAttribute{"OtherScene", false}); }
};

/// A resource template: one object carrying a T, at a telling local position.
template <class T>
void RegisterTemplate(std::string path, std::string name) {
  // The name is captured by value because the factory can run after this function has returned.
  platform::Resources::RegisterTemplate(std::move(path), [name] {
    GameObject* g = GameObject::CreateTemplate(name);
    g->AddComponent<T>();
    g->GetTransform().SetLocalPosition({1, 2, 3});
    g->GetTransform().SetLocalScale({2, 2, 2});
    return g;
  });
}

Json Bundle(const std::string& templateName, const std::string& type, Json scenes = Json::object()) {
  return testing::BundleWith(templateName, type, std::move(scenes));
}

using State = testing::BundleFiles::State;

int References(const std::string& key) {
  const auto& workers = HVBundleLoader::GetInstance().workers;
  // A key without a worker counts as zero references, so the result cannot tell a bundle that was
  // never requested from one whose worker is gone.
  auto it = workers.find(key);
  return it == workers.end() ? 0 : it->second->refCount;
}

Json SceneWith(const std::string& type) {
  return {{"objects", Json::array({{{"name", "Holder"}, {"components", Json::array({{{"type", type}}})}}})}};
}

class InstantiationTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ui = Container("UI", "RuntimeUI");
    // The offset shows that a clone keeps its template's local position when it gets its parent.
    // If the world position were kept instead, x would become 1 - 10 = -9 and the check for {1, 2,
    // 3} would fail.
    ui->GetTransform().SetLocalPosition({10, 0, 0});
    Container("Dialogs", "RuntimeUIDialogs");
    Container("UI3D", "RuntimeUI3D");
    RegisterTemplate<PlainPopup>("Popups/Plain", "Plain");
    RegisterTemplate<RootScreen>("Screens/Root", "Root");
    RegisterTemplate<Dialog3D>("Dialogs/Dialog3D", "Dialog3D");
    RegisterTemplate<Modal3D>("Effects/Modal3D", "Modal3D");
    RegisterTemplate<InfoBox>("Info/Box", "Box");
  }

  static GameObject* Container(const char* name, const char* tag) {
    GameObject* g = GameObject::Create(name);
    g->SetTag(tag);
    return g;
  }
  static std::string ParentName(const HVComponent* c) {
    const GameObject* p = c->GetGameObject().Parent();
    return p ? p->Name() : "(root)";
  }

  GameObject* ui = nullptr;
  testing::BundleFiles bundles;
};

TEST_F(InstantiationTest, ParentFollowsTheAttributesNearestFirst) {
  GameObject* holder = GameObject::Create("InfoHolder");
  InfoContainer* container = holder->AddComponent<InfoContainer>();

  struct Case {
    const char* what;
    std::function<HVComponent*()> create;
    const char* parent;
  };
  // The cases share one scene and their order matters. The last one destroys the container that
  // holds the InfoBox of the case before it, and NewInstance then makes a fresh box.
  const Case cases[] = {
      {"declares nothing", [] { return HVComponent::GetInstance<PlainPopup>(); }, "UI"},
      {"not 2D", [] { return HVComponent::GetInstance<RootScreen>(); }, "(root)"},
      {"dialog and 3D", [] { return HVComponent::GetInstance<Dialog3D>(); }, "Dialogs"},
      {"3D and modal", [] { return HVComponent::GetInstance<Modal3D>(); }, "UI3D"},
      {"parent class registered", [] { return HVComponent::GetInstance<InfoBox>(); }, "InfoHolder"},
      {"parent class gone",
       [container] {
         HVComponent::SafeDestroy(&container->GetGameObject());
         return HVComponent::NewInstance<InfoBox>();
       },
       "UI"},
  };
  for (const Case& c : cases) {
    HVComponent* made = c.create();
    ASSERT_NE(made, nullptr) << c.what;
    EXPECT_EQ(ParentName(made), c.parent) << c.what;
    EXPECT_EQ(made->GetTransform().LocalPosition(), (platform::Vec3{1, 2, 3})) << c.what;
    EXPECT_EQ(made->GetTransform().LocalScale(), (platform::Vec3{2, 2, 2})) << c.what;
    EXPECT_TRUE(made->GetGameObject().ActiveInHierarchy()) << c.what;
  }
  EXPECT_TRUE(HVComponent::ModalExists());
  EXPECT_EQ(HVComponent::GetInstances<InfoBox>()->size(), 1u);  // the first went with its container
  // Found, not made again.
  EXPECT_EQ(HVComponent::GetInstance<PlainPopup>(), HVComponent::GetInstances<PlainPopup>()->front());
  EXPECT_EQ(HVComponent::GetInstances<PlainPopup>()->size(), 1u);
}

TEST_F(InstantiationTest, ResourceTemplateIsPreferredAndTheBundleServesWhenItIsMissing) {
  bundles.Add("test.dialogs", Bundle("Dual", "DualSource"));
  RegisterTemplate<DualSource>("Dual/Resource", "FromResource");
  DualSource* fromResource = HVComponent::GetInstance<DualSource>();
  ASSERT_NE(fromResource, nullptr);
  EXPECT_EQ(fromResource->GetGameObject().Name(), "FromResource");
  // Zero references show that the resource template was used without taking hold of the bundle,
  // although both could have served.
  EXPECT_EQ(References("test.dialogs"), 0);

  // Both steps are needed to reach the bundle: releasing the instance makes GetInstance create
  // again instead of finding the old one, and the reset removes the resource template that would
  // be preferred.
  HVComponent::ReleaseInstance<DualSource>();
  platform::Resources::Reset();
  DualSource* fromBundle = HVComponent::GetInstance<DualSource>();  // bundle already loaded: at once
  ASSERT_NE(fromBundle, nullptr);
  EXPECT_EQ(fromBundle->GetGameObject().Name(), "FromBundle");
  EXPECT_EQ(ParentName(fromBundle), "UI");
  EXPECT_EQ(References("test.dialogs"), 1);
}

TEST_F(InstantiationTest, RequestsDuringABundleLoadMakeOneInstanceWhenItArrives) {
  bundles.Add("test.common", Bundle("BigWin", "BigWinLike"), State::Missing);
  EXPECT_EQ(HVComponent::GetInstance<BigWinLike>(), nullptr);
  EXPECT_EQ(HVComponent::GetInstance<BigWinLike>(), nullptr);
  EXPECT_TRUE(HVComponent::ModalExists());  // up before anything exists
  // The pending key is the bundle name followed directly by the template name: test.common and
  // BigWin give test.commonBigWin.
  EXPECT_TRUE(HVComponent::pendingInstances.contains("test.commonBigWin"));
  platform::Engine::RunFor(2.5);  // downloads fail and are retried meanwhile
  EXPECT_FALSE(HVComponent::InstanceExists<BigWinLike>());
  EXPECT_EQ(HVComponent::GetInstance<BigWinLike>(), nullptr);

  bundles.Write("test.common");
  ASSERT_TRUE(bundletest::TickUntil([] { return HVComponent::InstanceExists<BigWinLike>(); }));
  EXPECT_EQ(HVComponent::GetInstances<BigWinLike>()->size(), 1u);
  BigWinLike* win = HVComponent::GetInstance<BigWinLike>();
  EXPECT_EQ(HVComponent::GetInstance<WinEffectBase>(), win);  // register-base inherited
  EXPECT_EQ(ParentName(win), "Dialogs");                      // dialog inherited
  EXPECT_TRUE(HVComponent::ModalExists());
  EXPECT_TRUE(HVComponent::pendingInstances.empty());
  EXPECT_EQ(References("test.common"), 1);  // the creation's reference stays held
  // One more frame would reveal a second instance if the repeated requests had each queued a
  // creation of their own.
  Frame();
  EXPECT_EQ(HVComponent::GetInstances<BigWinLike>()->size(), 1u);
}

TEST_F(InstantiationTest, ARequestMadeBeforeItsBundleIsCataloguedCompletesOnceItIs) {
  // The bundle is not catalogued yet, so no download starts, but the request is not dropped: it
  // stays pending, and a single frame after the bundle is added is enough to complete it.
  EXPECT_EQ(HVComponent::GetInstance<BigWinLike>(), nullptr);
  EXPECT_FALSE(HVBundleLoader::IsDownloading("test.common"));
  for (int i = 0; i < 3; ++i) Frame();
  bundles.Add("test.common", Bundle("BigWin", "BigWinLike"));
  Frame();
  EXPECT_TRUE(HVComponent::InstanceExists<BigWinLike>());
  EXPECT_EQ(References("test.common"), 1);
  EXPECT_TRUE(HVComponent::pendingInstances.empty());
}

TEST_F(InstantiationTest, ACreationWhoseHostWentAwayCanStartAgain) {
  bundles.Add("test.common", Bundle("BigWin", "BigWinLike"), State::Missing);
  EXPECT_EQ(HVComponent::GetInstance<BigWinLike>(), nullptr);
  // The waiting creation runs on the singleton's object and ends with it. Its pending entry must
  // go too: if it stayed, the next request would be taken for one already under way and no
  // instance would come.
  platform::Engine::Destroy(&HVSingleton::Instance().GetGameObject());
  Frame();
  EXPECT_TRUE(HVComponent::pendingInstances.empty());
  EXPECT_EQ(HVComponent::GetInstance<BigWinLike>(), nullptr);
  bundles.Write("test.common");
  EXPECT_TRUE(bundletest::TickUntil([] { return HVComponent::InstanceExists<BigWinLike>(); }));
}

TEST_F(InstantiationTest, FailedCreationsAnswerNullAndLeaveNoModalFlagBehind) {
  platform::LogCapture log;
  const int objects = platform::Engine::ObjectCount();
  EXPECT_EQ(HVComponent::GetInstance<NoSource>(), nullptr);
  EXPECT_EQ(platform::Engine::ObjectCount(), objects);

  // The bundle is there but holds its template under another name, so this creation fails after it
  // has begun. BigWinLike inherits the modal attribute, so both the modal flag and the pending
  // entry have to be undone.
  bundles.Add("test.common", Bundle("SomethingElse", "BigWinLike"));
  EXPECT_EQ(HVComponent::GetInstance<BigWinLike>(), nullptr);
  EXPECT_TRUE(log.Contains("has no template \"BigWin\""));
  EXPECT_FALSE(HVComponent::ModalExists());
  EXPECT_TRUE(HVComponent::pendingInstances.empty());

  // The clone is made, but it holds no Mismatch.
  EXPECT_EQ(HVComponent::GetInstance<Mismatch>(), nullptr);
  EXPECT_TRUE(HVComponent::InstanceExists<PlainPopup>());
}

TEST_F(InstantiationTest, SceneAttributesLoadTheSceneFromTheBuildOrItsBundle) {
  platform::SceneManager::AddToBuild("Main", Json{{"objects", Json::array()}});
  platform::SceneManager::AddToBuild("FeatureScene", SceneWith("SceneFeature"));
  EXPECT_EQ(HVComponent::GetInstance<SceneFeature>(), nullptr);
  EXPECT_EQ(HVComponent::GetInstance<SceneFeature>(), nullptr);
  EXPECT_TRUE(HVComponent::ModalExists());
  ASSERT_TRUE(platform::Engine::RunUntil([] { return HVComponent::InstanceExists<SceneFeature>(); }, 20));
  // If the second request had started a load of its own, these frames would let a second
  // SceneFeature appear.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(HVComponent::GetInstances<SceneFeature>()->size(), 1u);
  EXPECT_TRUE(HVComponent::pendingInstances.empty());

  const Json scenes{{"BundleScene", SceneWith("BundleSceneFeature")}};
  // The bundle key equals the scene name, since the attribute names no bundle. BundleScene was not
  // added to the build, so unlike FeatureScene it has to come from its bundle.
  bundles.Add("BundleScene", Bundle("Unused", "NoSource", scenes), State::Missing);
  EXPECT_EQ(HVComponent::GetInstance<BundleSceneFeature>(), nullptr);
  EXPECT_EQ(References("BundleScene"), 1);
  platform::Engine::RunFor(2.5);
  EXPECT_FALSE(HVComponent::InstanceExists<BundleSceneFeature>());
  bundles.Write("BundleScene");
  ASSERT_TRUE(bundletest::TickUntil([] { return HVComponent::InstanceExists<BundleSceneFeature>(); }));
  EXPECT_TRUE(HVComponent::InstanceExists<SceneFeature>());  // added, not replaced
  Frame();
  // Once the scene is in, the load gives its bundle reference back, whereas a creation from a
  // bundle template keeps its reference for as long as the BigWinLike test looks.
  EXPECT_EQ(References("BundleScene"), 0);
  EXPECT_TRUE(HVComponent::pendingInstances.empty());

  platform::SceneManager::AddToBuild("OtherScene", Json{{"objects", Json::array()}});
  EXPECT_EQ(HVComponent::GetInstance<SceneSwitch>(), nullptr);
  Frame();
  EXPECT_EQ(HVSharedMethods::ActiveSceneName(), "OtherScene");
  EXPECT_FALSE(HVComponent::InstanceExists<SceneFeature>());
}

}  // namespace
}  // namespace HVEngine
