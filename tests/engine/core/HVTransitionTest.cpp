/*
 * Drives fade transitions that show or release a dialog, and counts how often the dialog and the
 * transition's callback complete. Creating a transition does no visible work; the following frames
 * start its host, show the target, run the callback and remove the transition. The tests therefore
 * set the callback after creation and step frame by frame. They cover targets given directly, made
 * from a template, found later or lost with their scene.
 */
#include "engine/core/HVTransition.h"

#include <gtest/gtest.h>

#include "CoreTestFixture.h"
#include "engine/core/HVFadeTransition.h"
#include "platform/ui/UIRoot.h"

namespace HVEngine::Transitions {
namespace {

/// Follows the rule of shown components: without a transition it completes itself at start.
class ShownDialog : public HVComponent {
  HV_COMPONENT(ShownDialog, HVComponent)
 public:
  // The modal mark is what lets the tests ask ModalExists while a dialog is still on its way.
  static void Describe(platform::TypeBuilder<ShownDialog>& t) { t.Attribute(HVModalComponentAttribute{true}); }
  int completed = 0;
  void TransitionCompleted() override { ++completed; }

 protected:
  // Completion comes from here or from the transition, depending on usingTransition. A count of 1
  // in the tests shows that the two paths did not both run.
  void Start() override {
    if (!usingTransition) TransitionCompleted();
  }
};

class TransitionTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // A dialog made from a template is placed under the object with this tag, which the template
    // test checks.
    platform::GameObject::Create("UI")->SetTag("RuntimeUI");
  }
  ShownDialog* MakeDialog(bool active) {
    auto* g = platform::GameObject::Create("Dialog");
    // The active state is set before the component is added, so an inactive dialog does not start
    // before the transition shows it.
    g->SetActive(active);
    return g->AddComponent<ShownDialog>();
  }
  int callbacks = 0;
};

TEST_F(TransitionTest, ShowsAnInactiveComponentOnceAndEndsAtTheEndOfItsFirstFrame) {
  ShownDialog* dialog = MakeDialog(false);
  auto* t = HVTransition::CreateTransition<HVFadeTransition>(dialog);
  // Setting the callback after creation is early enough, because the transition runs in the next
  // frame and not inside the creating call.
  t->onTransitionCompleted = [this] { ++callbacks; };
  EXPECT_FALSE(dialog->GetGameObject().ActiveSelf());  // nothing inside the creating call
  EXPECT_TRUE(HVComponent::InstanceExists<HVTransition>());
  platform::GameObject* host = t->GetGameObject().Parent();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->Name(), "Transition_HVFadeTransition");
  EXPECT_EQ(t->GetGameObject().Name(), "Transition");
  EXPECT_EQ(host->GetComponent<platform::UIRoot>()->manualHeight, 768);
  EXPECT_EQ(host->GetComponent<platform::UIRoot>()->scalingStyle, platform::UIScaling::Constrained);

  Frame();
  EXPECT_TRUE(dialog->GetGameObject().ActiveSelf());
  EXPECT_EQ(callbacks, 1);
  EXPECT_FALSE(HVComponent::InstanceExists<HVTransition>());
  // The extra frames would expose a second completion that arrives late.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(dialog->completed, 1);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(TransitionTest, LeavesAnActiveComponentAlone) {
  ShownDialog* dialog = MakeDialog(true);
  // The dialog completes itself in this frame, so its count is already 1 before the transition
  // exists and has to stay there.
  Frame();  // started by itself
  auto* t = HVTransition::CreateTransition<HVFadeTransition>(dialog);
  // Starts as the opposite of the expected value, so the check below fails if the callback never
  // stores a direction.
  auto direction = HVTransition::HVTransitionDirection::HV_TransitionIn;
  // The direction is read inside the callback because the transition is gone once the frame has
  // ended.
  t->onTransitionCompleted = [this, t, &direction] {
    ++callbacks;
    direction = t->direction;
  };
  Frame();
  EXPECT_EQ(direction, HVTransition::HVTransitionDirection::HV_TransitionOut);
  EXPECT_TRUE(dialog->GetGameObject().ActiveSelf());
  EXPECT_EQ(dialog->completed, 1);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(TransitionTest, CompletionRunsOnceWhenDestroyIsStartedTwice) {
  auto* t = HVTransition::CreateTransition<HVFadeTransition>([] {});
  t->onTransitionCompleted = [this] { ++callbacks; };
  // Both tasks start before a frame passes, so the second finds the first already under way and
  // must not run the callback again.
  t->StartTask(t->DestroyTransition());
  t->StartTask(t->DestroyTransition());
  EXPECT_TRUE(t->IsDestroying());
  Frame();
  Frame();
  EXPECT_EQ(callbacks, 1);
}

TEST_F(TransitionTest, InitializerRunsWhenTheHostStartsAndTheCallbackAtTheEndOfThatFrame) {
  int initialized = 0;
  auto* t = HVTransition::CreateTransition<HVFadeTransition>([&] { ++initialized; });
  // Encodes order and count in one number: 11 means one callback after one initializer run. A
  // callback that came first would give 1, and two callbacks would give 22.
  t->onTransitionCompleted = [&] { callbacks += 1 + 10 * initialized; };
  EXPECT_EQ(initialized, 0);
  Frame();
  EXPECT_EQ(callbacks, 11);
}

TEST_F(TransitionTest, CreatesFromATemplateAndCountsAsModalBeforeItExists) {
  platform::GameObject* prefab = platform::GameObject::CreateTemplate("DialogTemplate");
  auto* templ = prefab->AddComponent<ShownDialog>();
  auto* t = HVTransition::CreateTransition<HVFadeTransition, ShownDialog>(templ);
  t->onTransitionCompleted = [this] { ++callbacks; };
  // The pending transition alone makes a modal count as present; no ShownDialog instance is
  // registered yet, as the next check shows.
  EXPECT_TRUE(HVComponent::ModalExists());
  EXPECT_FALSE(HVComponent::InstanceExists<ShownDialog>());
  Frame();
  ShownDialog* shown = HVComponent::GetInstance<ShownDialog>(false);
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->GetGameObject().ActiveInHierarchy());
  EXPECT_EQ(shown->GetGameObject().Parent()->Tag(), "RuntimeUI");
  Frame();
  EXPECT_EQ(shown->completed, 1);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(TransitionTest, WaitsForAnInstanceThatComesLater) {
  auto* t = HVTransition::CreateTransition<HVFadeTransition, ShownDialog>();
  t->onTransitionCompleted = [this] { ++callbacks; };
  for (int i = 0; i < 3; ++i) Frame();  // no template and no attributes: nothing to create from
  EXPECT_EQ(callbacks, 0);
  EXPECT_TRUE(HVComponent::ModalExists());
  ShownDialog* late = MakeDialog(false);
  // Switching on and off leaves a dialog that can be found but is inactive, so the transition
  // still has something to show.
  late->GetGameObject().SetActive(true);  // registers
  late->GetGameObject().SetActive(false);
  // The 2 is a limit in frames, not in seconds.
  EXPECT_TRUE(platform::Engine::RunUntil([&] { return callbacks > 0; }, 2));  // found, then shown
  EXPECT_TRUE(late->GetGameObject().ActiveSelf());
  Frame();
  EXPECT_EQ(late->completed, 1);
  EXPECT_EQ(callbacks, 1);
}

TEST_F(TransitionTest, AHostReplacedWithItsSceneNeverCompletes) {
  auto* t = HVTransition::CreateTransition<HVFadeTransition, ShownDialog>();  // waits for an object that never comes
  t->onTransitionCompleted = [this] { ++callbacks; };
  // A handle turns false when its object is destroyed, so it can be tested after the scene change,
  // where a raw pointer would dangle.
  platform::Handle<platform::GameObject> host(t->GetGameObject().Parent());
  Frame();
  platform::SceneManager::AddToBuild("Next", platform::Json::parse(R"({"objects": []})"));
  ASSERT_TRUE(platform::SceneManager::LoadScene("Next"));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(host);
  EXPECT_FALSE(HVComponent::InstanceExists<HVTransition>());
  EXPECT_EQ(callbacks, 0);
}

// Zero and negative delays create the transition inside the call. With 0.5 there is none after
// 0.45 seconds and there is one after 0.05 more.
TEST_F(TransitionTest, ReleaseWithTransitionAfterItsDelay) {
  struct Case {
    float delay;
    double createdWithin;  // seconds after the call
  } cases[] = {{0, 0}, {-1, 0}, {0.5f, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    ShownDialog* dialog = MakeDialog(true);
    Frame();
    platform::Handle<platform::GameObject> object(&dialog->GetGameObject());
    TransitionExtensions::ReleaseWithTransition<HVFadeTransition>(dialog, c.delay);
    if (c.createdWithin > 0) {
      platform::Engine::RunFor(c.createdWithin - 0.05);
      EXPECT_FALSE(HVComponent::InstanceExists<HVTransition>());
      platform::Engine::RunFor(0.05);
    }
    EXPECT_TRUE(HVComponent::InstanceExists<HVTransition>());
    // The dialog outlives the creation of the transition and is released while the transition
    // runs.
    EXPECT_TRUE(object);
    Frame();  // the host starts, releases the dialog at the end of the frame
    Frame();
    EXPECT_FALSE(object);
    EXPECT_FALSE(HVComponent::InstanceExists<HVTransition>());
  }
}

}  // namespace
}  // namespace HVEngine::Transitions
