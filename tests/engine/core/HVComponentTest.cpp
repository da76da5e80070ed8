/*
 * Checks how components are registered under their types and how lookups, the modal flag, pending
 * calls and busy requests follow their lives. The small classes at the top carry the attributes
 * under test, and the fixture places them on fresh objects. Timing is the common thread: a safe
 * destroy hides an instance from lookups at once, while destruction hooks run at the end of the
 * frame, so many tests call Frame between an action and its check.
 */
#include "engine/core/HVComponent.h"

#include <functional>
#include <string>
#include <vector>

#include "CoreTestFixture.h"

namespace HVEngine {
namespace {

using platform::GameObject;

// Carries no attribute, so there is no template that a lookup could create it from.
class Service : public HVComponent {
  HV_COMPONENT(Service, HVComponent)
};

/// Creatable from a resource template, so a lookup that may create would show it.
class Creatable : public HVComponent {
  HV_COMPONENT(Creatable, HVComponent)
 public:
  // The path must match the one under which the lookup test registers its template, or a creating
  // lookup would find nothing to load.
  static void Describe(platform::TypeBuilder<Creatable>& t) { t.Attribute(HVPrefabAttribute{"Test/Creatable"}); }
};

// The attribute alone makes each instance count as modal while it lives; no call to SetBlockModal
// is needed.
class ModalPanel : public HVComponent {
  HV_COMPONENT(ModalPanel, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<ModalPanel>& t) { t.Attribute(HVModalComponentAttribute{true}); }
};

// The attribute is given on this base only and holds for the classes derived from it, so an
// EffectLeaf is found as EffectLeaf, EffectMiddle and EffectBase.
class EffectBase : public HVComponent {
  HV_COMPONENT(EffectBase, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<EffectBase>& t) { t.Attribute(HVRegisterBaseAttribute{true}); }
};
class EffectMiddle : public EffectBase {
  HV_COMPONENT(EffectMiddle, EffectBase)
};
class EffectLeaf : public EffectMiddle {
  HV_COMPONENT(EffectLeaf, EffectMiddle)
};

// The same shape without the attribute, as the counter-case: a PlainLeaf is found under its own
// type but not under this one.
class PlainBase : public HVComponent {
  HV_COMPONENT(PlainBase, HVComponent)
};
class PlainLeaf : public PlainBase {
  HV_COMPONENT(PlainLeaf, PlainBase)
};

// A base with two type parameters. The 2 given to the macro is their number and appears again in
// the lookup name GameplayBase`2. The arguments chosen below only make a concrete type of it.
template <class Screens, class Network>
class GameplayBase : public HVComponent {
  HV_GENERIC_COMPONENT(GameplayBase, 2, HVComponent)
 public:
  static void Describe(platform::TypeBuilder<GameplayBase>& t) { t.Attribute(HVRegisterBaseAttribute{true}); }
};
using TWGameplayBase = GameplayBase<int, float>;
class TWGameplay : public TWGameplayBase {
  HV_COMPONENT(TWGameplay, TWGameplayBase)
};

/// Notes the parent its object has when the creation hook runs.
class ParentProbe : public HVComponent {
  HV_COMPONENT(ParentProbe, HVComponent)
 public:
  // Stays "?" if the hook never runs, which keeps that case apart from "(root)", where it ran
  // without a parent.
  std::string parentAtCreation = "?";

 protected:
  void Awake() override {
    HVComponent::Awake();
    const GameObject* p = GetGameObject().Parent();
    parentAtCreation = p ? p->Name() : "(root)";
  }
};

/// Counts the busy-cursor requests that reach the port.
int busyRequests = 0;

// Replaces the busy-cursor port with a counter. The saved port returns only after the base
// teardown, so requests given back during it go to the counter and not to the port that was there
// before.
class ComponentTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    busyRequests = 0;
    savedPort = HVSharedMethods::busyCursor;
    HVSharedMethods::busyCursor = {[] { ++busyRequests; }, [] { --busyRequests; }};
  }
  void TearDown() override {
    CoreTest::TearDown();
    HVSharedMethods::busyCursor = savedPort;
  }

  // Gives each instance an object of its own, so a test can destroy or switch off one without
  // touching the others. Without a parent the object is a root.
  template <class T>
  static T* Make(const char* name = "Object", GameObject* parent = nullptr) {
    return GameObject::Create(name, parent)->AddComponent<T>();
  }

  HVBusyCursorPort savedPort;
};

TEST_F(ComponentTest, FirstRegisteredWinsAndASafeDestroyedOneDropsOutInTheSameFrame) {
  Service* first = Make<Service>("First");
  Service* second = Make<Service>("Second");
  EXPECT_EQ(HVComponent::GetInstance<Service>(false), first);
  ASSERT_TRUE(HVComponent::GetInstances<Service>().has_value());
  EXPECT_EQ(*HVComponent::GetInstances<Service>(), (std::vector<Service*>{first, second}));

  // No Frame follows on purpose: the instance must drop out of the lookups before its object is
  // really destroyed.
  HVComponent::SafeDestroy(&first->GetGameObject());
  EXPECT_TRUE(HVComponentExtensions::isNull(first));
  EXPECT_FALSE(HVComponentExtensions::isValid(first));
  EXPECT_EQ(HVComponent::GetInstance<Service>(false), second);
  EXPECT_EQ(*HVComponent::GetInstances<Service>(), (std::vector<Service*>{second}));

  EXPECT_TRUE(HVComponent::ReleaseInstance<Service>());
  EXPECT_FALSE(HVComponent::InstanceExists<Service>());
  // With the last instance gone the result has no value, which differs from an empty list.
  EXPECT_FALSE(HVComponent::GetInstances<Service>().has_value());
  EXPECT_FALSE(HVComponent::ReleaseInstance<Service>());
  EXPECT_EQ(HVComponent::GetInstance<Service>(true), nullptr);  // nothing to create it from
  Frame();
  EXPECT_EQ(platform::Engine::ObjectCount(), 0);
}

TEST_F(ComponentTest, ActiveOnlyLookupSkipsInactiveInstancesAndCreatesNothing) {
  // Registered before the lookups that must not create anything; without a usable template, their
  // creating nothing would prove nothing.
  platform::Resources::RegisterTemplate("Test/Creatable", [] {
    GameObject* t = GameObject::CreateTemplate("Creatable");
    t->AddComponent<Creatable>();
    return t;
  });
  Creatable* a = Make<Creatable>("A");
  Creatable* b = Make<Creatable>("B");
  // Acts on the instance a lookup would give, which is a, the first registered; b stays active.
  HVComponent::DisableInstance<Creatable>();
  EXPECT_FALSE(a->GetGameObject().ActiveSelf());
  EXPECT_EQ(HVComponent::GetInstance<Creatable>(true, false), b);
  b->GetGameObject().SetActive(false);
  // Both instances are inactive now. The first argument allows creation and the second excludes
  // inactive ones, yet an existing inactive instance is enough to prevent a new one, so the object
  // count must not move.
  const int objects = platform::Engine::ObjectCount();
  EXPECT_EQ(HVComponent::GetInstance<Creatable>(true, false), nullptr);
  EXPECT_EQ(platform::Engine::ObjectCount(), objects);
  EXPECT_EQ(HVComponent::GetInstance<Creatable>(true, true), a);
  EXPECT_EQ(HVComponent::GetInstances<Creatable>()->size(), 2u);
  HVComponent::EnableInstance<Creatable>();
  EXPECT_EQ(HVComponent::GetInstance<Creatable>(true, false), a);

  // Without any instance, the same lookup creates one from the template.
  HVComponent::SafeDestroy(&a->GetGameObject());
  HVComponent::SafeDestroy(&b->GetGameObject());
  Creatable* made = HVComponent::GetInstance<Creatable>(true, false);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, a);
  EXPECT_EQ(HVComponent::GetInstances<Creatable>()->size(), 1u);
}

TEST_F(ComponentTest, RegisterBaseMakesAnInstanceFindableUnderEveryBaseBelowHVComponent) {
  EffectLeaf* effect = Make<EffectLeaf>();
  PlainLeaf* plain = Make<PlainLeaf>();
  TWGameplay* gameplay = Make<TWGameplay>();
  Make<HVComponent>();  // a plain HVComponent is entered nowhere

  struct Case {
    const platform::TypeInfo* lookup;
    HVComponent* expected;
  };
  const Case cases[] = {
      {&EffectLeaf::StaticType(), effect},       {&EffectMiddle::StaticType(), effect},
      {&EffectBase::StaticType(), effect},       {&PlainLeaf::StaticType(), plain},
      {&PlainBase::StaticType(), nullptr},       {&TWGameplay::StaticType(), gameplay},
      {&TWGameplayBase::StaticType(), gameplay}, {&HVComponent::StaticType(), nullptr},
      {&HVSharedMethods::StaticType(), nullptr}, {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const std::string name = c.lookup ? c.lookup->Name() : "null";
    // A null type is a permitted lookup that finds nothing, and InstanceExists must agree with
    // GetInstance for every row.
    EXPECT_EQ(HVComponent::GetInstance(c.lookup), c.expected) << name;
    EXPECT_EQ(HVComponent::InstanceExists(c.lookup), c.expected != nullptr) << name;
  }
  // By name: the platform's types first, then a generic base by its plain name.
  EXPECT_EQ(HVComponent::GetInstance("EffectBase"), effect);
  EXPECT_EQ(HVComponent::GetInstance("GameplayBase"), gameplay);
  EXPECT_EQ(HVComponent::GetInstance("GameplayBase`2"), gameplay);
  EXPECT_TRUE(HVComponent::InstanceExists("GameplayBase"));
  EXPECT_EQ(HVComponent::GetInstance("PlainBase"), nullptr);
  EXPECT_EQ(HVComponent::GetInstance("NoSuchClass"), nullptr);

  // Every key holds the instance; it leaves them all when destroyed.
  EXPECT_EQ(HVComponent::GetInstancesWithAttribute<HVRegisterBaseAttribute>(),
            (std::vector<HVComponent*>{effect, effect, effect, gameplay, gameplay}));
  // The list above holds effect three times, for its leaf, middle and base types, and gameplay
  // twice, for its own type and the generic base. One destruction therefore has to clear three
  // keys.
  platform::Engine::Destroy(&effect->GetGameObject());
  Frame();
  EXPECT_FALSE(HVComponent::InstanceExists<EffectBase>());
  EXPECT_FALSE(HVComponent::GetInstances<EffectMiddle>().has_value());
}

TEST_F(ComponentTest, ModalFlagFollowsModalInstancesAndBlocks) {
  Service* service = Make<Service>();
  EXPECT_FALSE(HVComponent::ModalExists());
  // A block makes a component without the modal attribute count as modal until it is lifted.
  service->SetBlockModal(true);
  EXPECT_TRUE(HVComponent::ModalExists());
  service->SetBlockModal(false);
  EXPECT_FALSE(HVComponent::ModalExists());

  ModalPanel* panel = Make<ModalPanel>();
  EXPECT_TRUE(HVComponent::ModalExists());
  EXPECT_EQ(HVComponent::GetInstancesWithAttribute<HVModalComponentAttribute>(), (std::vector<HVComponent*>{panel}));
  // Lifting a block works the flag out again from what is left instead of simply clearing it.
  service->SetBlockModal(false);  // another modal still counts
  EXPECT_TRUE(service->CheckModalExists());

  // Released: gone for lookups at once, but the flag falls with its destruction hook.
  HVComponent::SafeDestroy(&panel->GetGameObject());
  EXPECT_FALSE(HVComponent::InstanceExists<ModalPanel>());
  EXPECT_TRUE(HVComponent::ModalExists());
  Frame();
  EXPECT_FALSE(HVComponent::ModalExists());

  // A blocking component that goes away lowers the flag too.
  service->SetBlockModal(true);
  // The block is never lifted by a call here, so the destruction itself has to do it.
  platform::Engine::Destroy(&service->GetGameObject());
  Frame();
  EXPECT_FALSE(HVComponent::ModalExists());
}

TEST_F(ComponentTest, ExecutePendingModalRunsNowWaitsForTheFlagOrDrops) {
  std::vector<std::string> ran;
  Service* caller = Make<Service>("Caller");
  // No modal exists yet, so the call runs before ExecutePendingModal returns.
  caller->ExecutePendingModal([&] { ran.push_back("now"); });
  EXPECT_EQ(ran, (std::vector<std::string>{"now"}));

  ModalPanel* panel = Make<ModalPanel>();
  Service* inactive = Make<Service>("Inactive");
  inactive->GetGameObject().SetActive(false);
  // An inactive object cannot wait for the flag, so its call is dropped instead of kept for later.
  inactive->ExecutePendingModal([&] { ran.push_back("inactive"); });
  caller->ExecutePendingModal([&] { ran.push_back("waited"); });
  caller->ExecutePendingModal([&] { ran.push_back("waited again"); });
  Service* doomed = Make<Service>("Doomed");
  doomed->ExecutePendingModal([&] { ran.push_back("doomed"); });
  Service* switchedOff = Make<Service>("SwitchedOff");
  switchedOff->ExecutePendingModal([&] { ran.push_back("switched off"); });
  // The caller has 2 calls waiting, doomed 1 and switchedOff 1, which makes 4. The call of the
  // inactive object is not among them.
  EXPECT_EQ(caller->PendingCalls(), 2);
  EXPECT_EQ(HVComponent::AllPendingCalls(), 4);

  Frame();
  platform::Engine::Destroy(&doomed->GetGameObject());
  switchedOff->GetGameObject().SetActive(false);  // stops its task: the count falls with it
  EXPECT_EQ(switchedOff->PendingCalls(), 0);
  HVComponent::SafeDestroy(&panel->GetGameObject());
  Frame();  // the panel's destruction at the end of this frame lowers the flag
  EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
  // The waiting calls see the lowered flag one frame after it falls, and run in the order in which
  // they were made.
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "waited", "waited again"}));
  EXPECT_EQ(caller->PendingCalls(), 0);
  // Switching the objects on again must not revive a call that was dropped or stopped, so the list
  // stays at three.
  inactive->GetGameObject().SetActive(true);
  switchedOff->GetGameObject().SetActive(true);
  Frame();
  EXPECT_EQ(ran.size(), 3u);
}

TEST_F(ComponentTest, ClearAllForgetsLiveInstancesButNotTheModalFlag) {
  ModalPanel* persistent = Make<ModalPanel>("Keep");
  platform::Engine::DontDestroyOnLoad(&persistent->GetGameObject());
  Make<Service>();
  // Empties the registry only. The objects live on, which is why the modal flag still stands
  // below.
  HVComponent::ClearAll();
  EXPECT_FALSE(HVComponent::InstanceExists<ModalPanel>());
  EXPECT_FALSE(HVComponent::InstanceExists<Service>());
  EXPECT_TRUE(HVComponent::ModalExists());
  // The forgotten instance unregisters without effect; the recomputation finds nothing modal.
  platform::Engine::Destroy(&persistent->GetGameObject());
  Frame();
  EXPECT_FALSE(HVComponent::ModalExists());
}

TEST_F(ComponentTest, SafeDestroyCountsAnObjectAndWhatIsBelowItAsGoneAtOnce) {
  // The service sits on a child, so destroying the dialog must count for the component below it
  // without naming it.
  GameObject* dialog = GameObject::Create("Dialog");
  Service* inner = Make<Service>("Inner", dialog);
  const platform::Handle<Service> handle(inner);
  EXPECT_TRUE(HVComponentExtensions::isNull(static_cast<platform::Object*>(nullptr)));
  EXPECT_TRUE(HVComponentExtensions::isValid(handle));

  HVComponent::SafeDestroy(dialog);
  HVComponent::SafeDestroy(dialog);  // already gone: nothing more
  EXPECT_TRUE(HVComponentExtensions::isNull(dialog));
  EXPECT_TRUE(HVComponentExtensions::isNull(inner));
  EXPECT_TRUE(HVComponentExtensions::isNull(handle));
  EXPECT_FALSE(HVComponent::InstanceExists<Service>());
  // isNull has to answer true on both sides of this frame: before it for an object that is only
  // marked to go, and after it for one that no longer exists.
  Frame();
  EXPECT_FALSE(handle);
  EXPECT_TRUE(HVComponentExtensions::isNull(handle));

  // Plain engine destruction takes effect at the end of the frame only.
  Service* other = Make<Service>("Other");
  platform::Engine::Destroy(&other->GetGameObject());
  EXPECT_TRUE(HVComponent::InstanceExists<Service>());
  Frame();
  EXPECT_FALSE(HVComponent::InstanceExists<Service>());
}

TEST_F(ComponentTest, ReleaseWaitsTheGivenTimeOrOneFrame) {
  Service* soon = Make<Service>("Soon");
  Service* later = Make<Service>("Later");
  const platform::Handle<Service> soonHandle(soon), laterHandle(later);
  soon->SafeRelease();
  later->DelayedRelease(0.5f);
  // Unlike SafeDestroy, both releases leave their instances registered until the wait is over.
  EXPECT_EQ(HVComponent::GetInstances<Service>()->size(), 2u);
  Frame();
  EXPECT_FALSE(soonHandle);
  // The frame above and these 0.4 seconds stay short of the 0.5 asked for; the next 0.2 go past
  // it.
  platform::Engine::RunFor(0.4);
  EXPECT_TRUE(HVComponentExtensions::isValid(laterHandle));
  platform::Engine::RunFor(0.2);
  EXPECT_FALSE(laterHandle);
}

TEST_F(ComponentTest, InstantiatePrefabCreatesAnActiveTemplateBeforeParentingItAndAnInactiveOneAfter) {
  GameObject* container = GameObject::Create("Container");
  // An active template wakes while it is cloned, before it has a parent, so the probe notes
  // "(root)". An inactive one wakes only when it is switched on, and by then it is under the
  // container.
  for (const bool active : {true, false}) {
    GameObject* prefab = GameObject::CreateTemplate("Prefab");
    prefab->AddComponent<ParentProbe>();
    prefab->SetActive(active);
    // Three different values, so that a lost position or swapped axes would show after the
    // parenting.
    prefab->GetTransform().SetLocalPosition({4, 5, 6});
    GameObject* clone = HVComponent::InstantiatePrefab(prefab, container);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Parent(), container);
    EXPECT_TRUE(clone->ActiveSelf());
    EXPECT_EQ(clone->GetTransform().LocalPosition(), (platform::Vec3{4, 5, 6}));
    EXPECT_EQ(clone->GetComponent<ParentProbe>()->parentAtCreation, active ? "(root)" : "Container")
        << (active ? "active" : "inactive") << " template";
  }
  EXPECT_EQ(HVComponent::InstantiatePrefab(nullptr, container), nullptr);
}

TEST_F(ComponentTest, AComponentHoldsAtMostOneBusyRequestAndGivesItBackWhenDestroyed) {
  Service* a = Make<Service>("A");
  Service* b = Make<Service>("B");
  // Two calls in a row count as one request, so a holds 1, and b brings the total to 2. The two
  // SetDone calls on a then take off 1, not 2.
  a->SetBusy();
  a->SetBusy();
  b->SetDone();  // never asked: nothing
  EXPECT_EQ(busyRequests, 1);
  b->SetBusy();
  EXPECT_EQ(busyRequests, 2);
  a->SetDone();
  a->SetDone();
  EXPECT_EQ(busyRequests, 1);

  // A clone holds no request of its own.
  GameObject* copy = GameObject::Instantiate(b->GetGameObject());
  // The copy was made while b held a request. Destroying it must not give back a request it never
  // made, so the count stays at 1.
  platform::Engine::Destroy(copy);
  Frame();
  EXPECT_EQ(busyRequests, 1);
  // b never calls SetDone after its request, so only its destruction can bring the count to 0.
  platform::Engine::Destroy(&b->GetGameObject());
  Frame();
  EXPECT_EQ(busyRequests, 0);
}

}  // namespace
}  // namespace HVEngine
