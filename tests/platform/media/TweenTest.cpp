// The object tweens: a path with update and completion calls and a total
// time changed while it runs, the named paths, a rotate-by turn with its
// easings, and the animator's transitions and state behaviours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/media/Animator.h"
#include "platform/media/PathTween.h"
#include "platform/media/RotateTween.h"

using namespace platform;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
  // Steps the clock in small frames, since callbacks and transitions happen once per frame and one
  // long tick would hide their order.
  static void Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) Engine::Tick(dt);
  }
};

TEST_F(TweenTest, EasingsStartAtNothingEndAtTheWholeWayAndBendAsNamed) {
  for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutQuad}) {
    EXPECT_FLOAT_EQ(Eased(e, 0), 0);
    EXPECT_FLOAT_EQ(Eased(e, 1), 1);
    EXPECT_FLOAT_EQ(Eased(e, 2), 1) << "clamped";
  }
  EXPECT_FLOAT_EQ(Eased(Ease::Linear, 0.25f), 0.25f);
  // InSine is 1 - cos(t * pi / 2), so half the time gives about 0.293 of the way.
  EXPECT_NEAR(Eased(Ease::InSine, 0.5f), 1 - std::cos(3.14159265f / 4), 1e-6);
  EXPECT_FLOAT_EQ(Eased(Ease::OutQuad, 0.5f), 0.75f) << "1 - (1 - t)^2";
}

TEST_F(TweenTest, APathCallsItsUpdateEveryStepThenCompletesOnceAndAShorterTotalArrivesSooner) {
  GameObject* go = GameObject::Create("Monkey");
  const Vec3 nodes[] = {{0, 1, 0}, {0, -1, 0}};
  int updates = 0, done = 0;
  std::vector<float> ys;
  PathTween* tween = PathTween::Move(
      *go, nodes, 3.0f, Ease::InSine,
      [&] {
        ++updates;
        ys.push_back(go->GetTransform().LocalPosition().y);
      },
      [&] { ++done; });
  EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().y, 1) << "put on the first node";
  Engine::Tick(0.5);
  Engine::Tick(0.5);
  // With InSine over 3 s, y is about 0.93 after 0.5 s and 0.73 after 1 s.
  ASSERT_EQ(updates, 2);
  EXPECT_LT(ys[1], ys[0]) << "falling";
  EXPECT_FLOAT_EQ(tween->Elapsed(), 1.0f);
  // The rest, 2 s, cut to a third: t + (T - t) * 0.33.
  tween->SetDuration(tween->Elapsed() + (tween->Duration() - tween->Elapsed()) * 0.33f);
  // 1 + (3 - 1) * 0.33 = 1.66 s.
  EXPECT_NEAR(tween->Duration(), 1.66f, 1e-5);
  // Reaches 1.6 s, just short of the new total; the two frames after it pass 1.66 s.
  Frames(6, 0.1);
  EXPECT_EQ(done, 0);
  Frames(2, 0.1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(tween->Running());
  EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().y, -1);
  const int after = updates;
  Frames(3, 0.1);
  EXPECT_EQ(updates, after) << "no call once arrived";
  tween->SetDuration(10);
  EXPECT_FLOAT_EQ(tween->Duration(), 1.66f) << "nothing once it has arrived";
  // A total below the time run arrives at the next step.
  PathTween::Move(*go, nodes, 3.0f, Ease::Linear, nullptr, [&] { ++done; });
  Engine::Tick(0.5);
  // The earlier path on this object has arrived, and this finds the one running now. It has
  // already run 0.5 s, more than the new total of 0.1 s.
  go->GetComponent<PathTween>()->SetDuration(0.1f);
  Engine::Tick(0.02);
  EXPECT_EQ(done, 2);
}

TEST_F(TweenTest, AnUpdateCallThatDestroysTheObjectEndsTheTweenWithoutItsCompletion) {
  GameObject* go = GameObject::Create("Gone");
  const Vec3 nodes[] = {{0, 0, 0}, {1, 0, 0}};
  int done = 0;
  PathTween::Move(
      *go, nodes, 1.0f, Ease::Linear, [go] { Engine::Destroy(go); }, [&] { ++done; });
  // 1.6 s of frames for a 1 s path, so the completion would be due if the tween had lived on. The
  // object is destroyed in its first update call, and the tween must not touch it after that.
  Frames(80, 0.02);
  EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, NamedPathsAreFoundWhileEnabledAndTheRegistryEmptiesAtOnce) {
  GameObject* holder = GameObject::Create("Handler");
  auto* a = holder->AddComponent<TweenPath>();
  a->SetPathName("monkey_1");
  auto* b = holder->AddComponent<TweenPath>();
  b->SetPathName("monkey_3");
  EXPECT_EQ(TweenPath::Find("monkey_1"), a);
  EXPECT_EQ(TweenPath::Find("monkey_3"), b);
  EXPECT_EQ(TweenPath::Find("monkey_2"), nullptr);
  // Disabling takes the path out of the lookup while the component itself stays.
  b->SetEnabled(false);
  EXPECT_EQ(TweenPath::Find("monkey_3"), nullptr);
  // Empties the lookup only; path A is still there and enabled but can no longer be found.
  TweenPath::ClearRegistry();
  EXPECT_EQ(TweenPath::RegisteredCount(), 0u);
  EXPECT_EQ(TweenPath::Find("monkey_1"), nullptr);
  // The paths go after the registry was emptied, so their removal has to cope with not being
  // listed.
  Engine::Destroy(holder);
}

TEST_F(TweenTest, ARotateByTurnAddsItsAmountEasedOutAndCompletesOnArrival) {
  GameObject* wheel = GameObject::Create("Wheel");
  wheel->GetTransform().SetLocalEulerAngles({0, 60, 0});
  int done = 0;
  RotateTween* turn = RotateTween::RotateBy(*wheel, {0, 810, 0}, 5.0f, Ease::OutQuad, [&] { ++done; });
  Frames(125, 0.02);  // 2.5 s: three quarters of the way
  // OutQuad at half time is 1 - 0.5^2 = 0.75, so the angle is 60 + 607.5 = 667.5 degrees.
  EXPECT_NEAR(wheel->GetTransform().LocalEulerAngles().y, 60 + 810 * 0.75, 0.05);
  Frames(125, 0.02);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(turn->Running());
  // 60 + 810 is kept as 870 instead of being brought back to 150, so the number of turns is not
  // lost.
  EXPECT_NEAR(wheel->GetTransform().LocalEulerAngles().y, 870, 1e-3) << "not wrapped";
  RotateTween::RotateBy(*wheel, {0, 0, -30}, 0, Ease::Linear, [&] { ++done; });
  // No tick lies between: with no duration the turn and its completion happen inside the call.
  EXPECT_EQ(done, 2) << "0 s: at once";
  EXPECT_FLOAT_EQ(wheel->GetTransform().LocalEulerAngles().z, -30);
}

// Outlives each test and SetUp does not empty it, so the test that uses it clears it first.
std::vector<std::string> entered;

class Recorder : public StateMachineBehaviour {
  HV_COMPONENT(Recorder, StateMachineBehaviour)
 public:
  // Clearing "Fire" here is what lets Stop go on to Idle, whose transition wants it false.
  void OnStateEnter(Animator& animator, std::string_view enteredState) override {
    entered.push_back(std::string(enteredState));
    animator.SetBool("Fire", false);
  }
};

TEST_F(TweenTest, AnAnimatorLeavesAStateByItsConditionOrItsEndAndCallsTheEnteredStatesBehaviours) {
  entered.clear();
  GameObject* dragons = GameObject::Create("Dragons");
  auto* anim = dragons->AddComponent<Animator>();
  anim->SetAnimationClips({MakeAnimationClip("fly", 2.0f, WrapMode::Once, {})});
  // Idle has a length of 1 s and no exit time, so it waits for "Fire" however long it has run.
  Animator::StateDef idle{"Idle", "", 1.0f, {{"Fire", "Fire", true, -1}}};
  // No bool and no exit time: the state is left at its end. The length of 0 leaves that to the 2 s
  // "fly" clip.
  Animator::StateDef fire{"Fire", "fly", 0, {{"Stop", "", true, -1}}};
  // Needs both "Fire" false and one full length, 0.5 s, played.
  Animator::StateDef stop{"Stop", "", 0.5f, {{"Idle", "Fire", false, 1.0f}}};
  anim->SetStates({idle, fire, stop});
  anim->defaultState = "Idle";
  auto* rec = dragons->AddComponent<Recorder>();
  // Limits the behaviour to one state, so entering Idle and Fire leaves no entry in the log.
  rec->state = "Stop";
  Engine::Tick(0.02);
  EXPECT_EQ(anim->CurrentState(), "Idle") << "entered at Start";
  // 2 s, twice the length of Idle, to show that reaching its end alone does not leave it.
  Frames(100, 0.02);
  EXPECT_EQ(anim->CurrentState(), "Idle") << "no condition held, no exit time";
  anim->SetBool("Fire", true);
  Engine::Tick(0.02);
  EXPECT_EQ(anim->CurrentState(), "Fire");
  EXPECT_NEAR(anim->NormalizedTime(), 0, 1e-6) << "from the start";
  Frames(50, 0.02);
  EXPECT_EQ(anim->CurrentState(), "Fire");
  // 50 frames of 0.02 s are 1 s of the 2 s clip.
  EXPECT_NEAR(anim->NormalizedTime(), 0.5, 1e-4) << "on the clock";
  int frames = 0;
  // The limit of 60 ends the loop if the state is not left, so a failure shows as a failed check
  // and not as a hang.
  while (anim->CurrentState() == "Fire" && frames < 60) {
    Engine::Tick(0.02);
    ++frames;
  }
  EXPECT_EQ(anim->CurrentState(), "Stop") << "left at its end";
  EXPECT_NEAR(frames, 50, 1) << "its second second";
  // The state has changed, but its behaviours hear of it one frame later, so "Fire" is still set
  // here.
  EXPECT_TRUE(entered.empty()) << "called at the next frame";
  Engine::Tick(0.02);
  ASSERT_EQ(entered, std::vector<std::string>{"Stop"});
  EXPECT_FALSE(anim->GetBool("Fire")) << "the behaviour's own change";
  // 0.6 s, past the 0.5 s the state lasts.
  Frames(30, 0.02);
  EXPECT_EQ(anim->CurrentState(), "Idle") << "0.5 s state, exit time 1";
  rec->SetEnabled(false);
  anim->Play("Stop");
  // Two frames, because an enabled behaviour would be called one frame after the state is entered.
  Frames(2, 0.02);
  EXPECT_EQ(entered.size(), 1u) << "a disabled behaviour is not called";
}

}  // namespace
