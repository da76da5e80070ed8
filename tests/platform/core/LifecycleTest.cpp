/*
 * Checks when component hooks run and how long objects live. Each test builds objects, advances
 * frames by hand with Engine::Tick or RunFor, then compares what the hooks left behind. The main
 * hooks append "tag.Hook" to a shared journal, so their order is checked along with their
 * presence, while per-frame hooks only count. The fixture resets the engine around each of its
 * tests, so no object carries over. Cloning, messages, taps and the discovery of frame hooks are
 * checked the same way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Core.h"

using namespace platform;

namespace {
// Outlives Engine::Reset, since it is a plain global; the fixture has to clear it itself.
std::vector<std::string> journal;

class Probe : public Component {
  HV_COMPONENT(Probe, Component)
 public:
  std::string tag = "p";
  // Counted rather than journaled, so that the number of frames run does not change the expected
  // journals.
  int updates = 0, fixed = 0;

 protected:
  void Awake() override { journal.push_back(tag + ".Awake"); }
  void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
  void Start() override { journal.push_back(tag + ".Start"); }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixed; }
  void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
};

class Linker : public Component {
  HV_COMPONENT(Linker, Component)
 public:
  // The pointer is registered as a field; the clone test expects it to follow the copied tree.
  static void Describe(TypeBuilder<Linker>& t) { t.Field("target", &Linker::target); }
  GameObject* target = nullptr;
};
class Receiver : public Component {
  HV_COMPONENT(Receiver, Component)
 public:
  // Handlers are bound to the names SendMessage looks up, one without an argument and one taking a
  // string.
  static void Describe(TypeBuilder<Receiver>& t) {
    t.Message("OnClick", &Receiver::OnClick).Message("ShowExtraGames", &Receiver::ShowExtraGames);
  }
  void OnClick() { journal.push_back("click"); }
  void ShowExtraGames(std::string s) { journal.push_back("extra " + s); }
};
class Button : public Component {
  HV_COMPONENT(Button, Component)
 public:
  static void Describe(TypeBuilder<Button>& t) {
    t.Message("OnPress", &Button::OnPress).Message("OnClick", &Button::OnClick);
  }
  // A tap calls this twice, with true and then false, before OnClick.
  void OnPress(bool down) { journal.push_back(down ? "down" : "up"); }
  void OnClick() { journal.push_back("click"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  // Reset comes first and the clear second, so entries written by hooks during the reset are
  // dropped too.
  void SetUp() override {
    Engine::Reset();
    journal.clear();
  }
  void TearDown() override { Engine::Reset(); }
};

// On an active object Awake and OnEnable run inside AddComponent, before the tag is set, and are
// journaled as "p". Only where the object is inactive at this point do they carry the given tag.
Probe* AddProbe(GameObject* g, std::string tag) {
  auto* p = g->AddComponent<Probe>();
  p->tag = std::move(tag);
  return p;
}
}  // namespace

// Awake and OnEnable run within AddComponent, while Start waits for the next Tick. Two updates
// after two ticks show that Update already runs in the frame that ran Start.
TEST_F(LifecycleTest, StartRunsInTheNextFrameAndOnlyOnce) {
  GameObject* g = GameObject::Create("A");
  Probe* p = g->AddComponent<Probe>();
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  EXPECT_FALSE(p->Started());
  Engine::Tick(1.0 / 60);
  Engine::Tick(1.0 / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start"}));
  EXPECT_EQ(p->updates, 2);
}

TEST_F(LifecycleTest, InactiveObjectAwakesAtFirstActivation) {
  GameObject* parent = GameObject::Create("Parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("Child", parent);
  // The child is active itself but its parent is not, so Awake is held back. That also leaves time
  // to set the tag, hence "c.Awake" later on.
  AddProbe(child, "c");
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child->ActiveInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  parent->SetActive(false);
  EXPECT_EQ(journal.back(), "c.OnDisable");
}

TEST_F(LifecycleTest, DisabledComponentAwakesButIsNotEnabledOrStarted) {
  GameObject* g = GameObject::Create("A");
  g->SetActive(false);
  Probe* p = AddProbe(g, "p");
  // Disabled while the object is still inactive, so before Awake has had a chance to run.
  p->SetEnabled(false);
  g->SetActive(true);
  Engine::Tick(0.02);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake"}));
  // Awake is not repeated here: it belongs to the object's first activation, OnEnable and Start to
  // the component being enabled.
  p->SetEnabled(true);
  Engine::Tick(0.02);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.Start"}));
}

TEST_F(LifecycleTest, DestructionIsDeferredAndHandlesTurnNullAtTheEndOfTheFrame) {
  GameObject* g = GameObject::Create("A");
  GameObject* child = GameObject::Create("B", g);
  Probe* p = AddProbe(child, "b");
  // Handles are needed because g, child and p dangle once the next Tick has carried out the
  // destruction.
  Handle<Probe> hp(p);
  Handle<GameObject> hg(g);
  Engine::Tick(0.02);
  // Only marks the object and its children; the objects stay readable until the frame ends.
  Engine::Destroy(g);
  EXPECT_TRUE(hp);  // still there within the frame
  EXPECT_TRUE(g->DestroyPending());
  EXPECT_TRUE(child->DestroyPending());
  Engine::Tick(0.02);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hg);
  EXPECT_EQ(journal.back(), "b.OnDestroy");
  // Zero shows that the child went with its parent.
  EXPECT_EQ(Engine::ObjectCount(), 0);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
  Handle<GameObject> h(GameObject::Create("A"));
  Engine::Destroy(h.Get(), 0.9);
  // Stops 0.05 short of the 0.9 delay; the second run brings the total to 0.95, past it.
  Engine::RunFor(0.85);
  EXPECT_TRUE(h);
  Engine::RunFor(0.1);
  EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, FixedStepsAreFiftyPerSecondOfScaledTime) {
  Probe* p = GameObject::Create("A")->AddComponent<Probe>();
  // A tick of zero length gets Start out of the way without adding a fixed step to the count.
  Engine::Tick(0.0);  // Start
  Engine::RunFor(1.0, 1.0 / 60);
  EXPECT_EQ(p->fixed, 50);
  Time::SetTimeScale(0.5);
  // Half a game second at 50 steps per second adds 25 to the 50 already counted, which gives 75.
  for (int i = 0; i < 60; ++i) Engine::Tick(1.0 / 60);  // one real second, half a game second
  EXPECT_EQ(p->fixed, 75);
  EXPECT_NEAR(Time::GameTime(), 1.5, 1e-9);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveUnloadOfTheirScene) {
  GameObject* keep = GameObject::Create("Keep");
  GameObject* drop = GameObject::Create("Drop");
  Engine::DontDestroyOnLoad(keep);
  Handle<GameObject> hk(keep), hd(drop);
  // Both objects were created in the active scene, and only the marked one is left. The unload
  // takes effect at once, with no Tick needed before the handles are read.
  Engine::UnloadScene(Engine::ActiveScene());
  EXPECT_TRUE(hk);
  EXPECT_FALSE(hd);
}

TEST_F(LifecycleTest, FindByTagAndPathSeeOnlyActiveObjects) {
  GameObject* root = GameObject::Create("UI");
  root->SetTag("RuntimeUI");
  GameObject* level = GameObject::Create("Level", root);
  GameObject* card = GameObject::Create("Card", level);
  EXPECT_EQ(GameObject::FindWithTag("RuntimeUI"), root);
  EXPECT_EQ(root->FindChild("Level/Card"), card);
  EXPECT_EQ(root->FindChild("Level/Nope"), nullptr);
  EXPECT_EQ(GameObject::Find("UI/Level/Card"), card);
  // The card stays active itself but no longer counts as active in the hierarchy, which is what
  // the global Find goes by.
  level->SetActive(false);
  EXPECT_EQ(root->FindChild("Level/Card"), card);  // child paths include inactive children
  EXPECT_EQ(GameObject::Find("Card"), nullptr);
  root->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("RuntimeUI"), nullptr);
}

TEST_F(LifecycleTest, InstantiateClonesTreeAndRemapsInnerReferences) {
  GameObject* tpl = GameObject::CreateTemplate("Dialog");
  GameObject* label = GameObject::Create("Label");
  // The label must move under the template before its Probe is added below. Added while the label
  // was still in the world, the Probe would awake at once and the journal would not be empty.
  label->SetParent(tpl);
  tpl->GetTransform().SetLocalPosition({1, 2, 3});
  auto* link = tpl->AddComponent<Linker>();
  link->target = label;
  AddProbe(label, "label");
  EXPECT_TRUE(journal.empty());              // nothing awakes inside a template
  EXPECT_FALSE(label->ActiveInHierarchy());  // templates are outside the world

  GameObject* parent = GameObject::Create("Parent");
  GameObject* clone = GameObject::Instantiate(*tpl, parent);
  EXPECT_EQ(clone->Parent(), parent);
  EXPECT_EQ(clone->GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
  GameObject* cloneLabel = clone->FindChild("Label");
  ASSERT_NE(cloneLabel, nullptr);
  EXPECT_NE(cloneLabel, label);
  // A reference to an object inside the copied tree must point at that object's copy, not back
  // into the template.
  EXPECT_EQ(clone->GetComponent<Linker>()->target, cloneLabel);
  // The tag reads "label" already in Awake, so member values are copied before the hooks run, even
  // one that is not described as a field.
  EXPECT_EQ(journal, (std::vector<std::string>{"label.Awake", "label.OnEnable"}));
}

TEST_F(LifecycleTest, SendMessageReachesEveryHandlerInComponentOrder) {
  GameObject* g = GameObject::Create("A");
  g->AddComponent<Receiver>();
  g->AddComponent<Probe>();
  g->AddComponent<Receiver>();
  // Drops the Probe's Awake and OnEnable; the Probe has no handler and must not disturb the
  // messages either.
  journal.clear();
  EXPECT_TRUE(g->SendMessage("OnClick"));
  EXPECT_TRUE(g->SendMessage("ShowExtraGames", std::string("7")));
  EXPECT_EQ(journal, (std::vector<std::string>{"click", "click", "extra 7", "extra 7"}));
  LogCapture log;
  // With true as the third argument a message nobody handles is logged, besides the false result.
  EXPECT_FALSE(g->SendMessage("Nobody", {}, true));
  EXPECT_TRUE(log.Contains("SendMessage Nobody has no receiver"));
}

TEST_F(LifecycleTest, InputReachesOnlyActiveObjectsWithEnabledColliders) {
  GameObject* g = GameObject::Create("Spin");
  g->AddComponent<Button>();
  EXPECT_FALSE(Input::Tap(*g));  // no collider
  auto* col = g->AddComponent<Collider>();
  EXPECT_TRUE(Input::Tap(*g));
  // The exact match also proves that the refused tap above called no handler.
  EXPECT_EQ(journal, (std::vector<std::string>{"down", "up", "click"}));
  col->SetEnabled(false);
  EXPECT_FALSE(Input::Tap(*g));
  col->SetEnabled(true);
  g->SetActive(false);
  EXPECT_FALSE(Input::Tap(*g));
  // Still three entries, so neither of the last two taps reached the button.
  EXPECT_EQ(journal.size(), 3u);
}

namespace {
/// Frame hooks declared along odd paths: inherited from a base, private, after
/// a private one, and a class with none at all.
class HookBase : public Component {
  HV_COMPONENT(HookBase, Component)
 public:
  // The counters sit in the base so that the table in the test can read every class through one
  // pointer type.
  int fixed = 0, updates = 0, late = 0;

 protected:
  void LateUpdate() override { ++late; }
};
// Declares no hook itself, so LateUpdate has to be found through its base.
class HookInherits : public HookBase {
  HV_COMPONENT(HookInherits, HookBase)
};
class HookPrivate : public HookBase {
  HV_COMPONENT(HookPrivate, HookBase)

 private:
  // Private, so code outside the class cannot name it, yet the virtual call still reaches it and
  // the hook must be noticed.
  void FixedUpdate() override { ++fixed; }
};
// The nearest FixedUpdate is private in the base and cannot be named even from this class.
class HookAfterPrivate : public HookPrivate {
  HV_COMPONENT(HookAfterPrivate, HookPrivate)
};
// Adds Update to a LateUpdate inherited from two levels up.
class HookUpdates : public HookInherits {
  HV_COMPONENT(HookUpdates, HookInherits)

 protected:
  void Update() override { ++updates; }
};
class HookNone : public Component {
  HV_COMPONENT(HookNone, Component)
};
}  // namespace

TEST_F(LifecycleTest, FrameHooksRunWhereverTheyAreDeclared) {
  GameObject* g = GameObject::Create("Hooks");
  auto* inherits = g->AddComponent<HookInherits>();
  auto* priv = g->AddComponent<HookPrivate>();
  auto* after = g->AddComponent<HookAfterPrivate>();
  auto* updates = g->AddComponent<HookUpdates>();
  g->AddComponent<HookNone>();
  Engine::Tick(0);  // Start, then one update and no fixed step
  for (int i = 0; i < 3; ++i) Engine::Tick(Time::kFixedDeltaTime);
  struct Row {
    const HookBase* c;
    int fixed, updates, late;
  };
  // The tick of zero length and the three fixed-length ones make four updates and late updates,
  // but only three fixed steps.
  for (const Row& r : {Row{inherits, 0, 0, 4}, Row{priv, 3, 0, 4}, Row{after, 3, 0, 4}, Row{updates, 0, 4, 4}}) {
    EXPECT_EQ(r.c->fixed, r.fixed) << r.c->GetType().Name();
    EXPECT_EQ(r.c->updates, r.updates) << r.c->GetType().Name();
    EXPECT_EQ(r.c->late, r.late) << r.c->GetType().Name();
  }
  // A type reports its hooks as one value: zero for a class with none, and an inherited hook
  // counts like an own one.
  EXPECT_EQ(HookNone::StaticType().FrameHooks(), 0u);
  EXPECT_EQ(HookInherits::StaticType().FrameHooks(), unsigned{kLateUpdateHook});
  // Destroyed ones leave the frame loop; the others keep their hooks.
  Engine::Destroy(priv);
  // The first tick completes the destruction, so priv is not read again. Two more frames bring
  // after to 3 + 2 = 5 fixed steps, and the others to 4 + 2 = 6.
  Engine::Tick(Time::kFixedDeltaTime);
  Engine::Tick(Time::kFixedDeltaTime);
  EXPECT_EQ(after->fixed, 5);
  EXPECT_EQ(updates->updates, 6);
  EXPECT_EQ(inherits->late, 6);
}
