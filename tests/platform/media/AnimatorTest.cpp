// The state-machine animator from scene data: bool parameters, the
// transitions they take (and the end of a state), the current state's length
// at its own speed; and the tween events played, stopped and ended by the clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/Animator.h"
#include "platform/media/TweenEvent.h"

using namespace platform;

namespace {

// Shared by Ear and the tests because Ear is created by the engine. SetUp empties it, and Ear's
// size check depends on that.
std::vector<std::string> heard;

class Ear : public Component {
  HV_COMPONENT(Ear, Component)
 public:
  static void Describe(TypeBuilder<Ear>& t) { t.Message("Done", &Ear::Done); }
  // Called by message name when an event that names "Done" ends. The size check allows a replay on
  // the first call alone; without it "Once" would start again at every end. The object needs a
  // TweenEvent, since the pointer is used unchecked.
  void Done() {
    heard.push_back("done");
    // A receiver may play again at once.
    if (heard.size() == 1) GetGameObject().GetComponent<TweenEvent>()->Play("Once");
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    heard.clear();
  }
  void TearDown() override { Engine::Reset(); }

  /// A cat whose paw and look are taken by bools, back to idling at their end.
  Animator* Cat() {
    auto* cat = GameObject::Create("Cat")->AddComponent<Animator>();
    cat->SetAnimationClips({MakeAnimationClip("Idle", 3.0f, WrapMode::Loop), MakeAnimationClip("Paw", 1.2f),
                            MakeAnimationClip("Look", 2.0f)});
    // A transition lists its target, bool, wanted value and exit time. With -1 the bool alone
    // decides; Paw's empty bool and exit time 1.0 make it leave at its end. The states give 0 as
    // length, so the clip of the same name supplies it.
    cat->SetStates({{"Idle", "", 0, {{"Paw", "paw", true, -1}, {"Look", "look", true, -1}}},
                    {"Paw", "", 0, {{"Idle", "", true, 1.0f}}},
                    {"Look", "", 0, {{"Paw", "paw", true, -1}, {"Idle", "look", false, -1}}}});
    cat->defaultState = "Idle";
    Engine::Tick(0);  // its first frame
    return cat;
  }
};

}  // namespace

TEST_F(AnimatorTest, BoolsTakeTheTransitionsOnTheNextUpdateAndAStateEndsAtItsLength) {
  Animator* cat = Cat();
  ASSERT_TRUE(cat);
  EXPECT_EQ(cat->CurrentState(), "Idle") << "its default state";
  EXPECT_FLOAT_EQ(cat->GetCurrentStateLength(0), 3.0f);
  cat->SetBool("paw", true);
  EXPECT_EQ(cat->CurrentState(), "Idle") << "a transition waits for the animator's update";
  Engine::Tick(0.02);
  EXPECT_EQ(cat->CurrentState(), "Paw");
  EXPECT_FLOAT_EQ(cat->GetCurrentStateLength(0), 1.2f);
  // Cleared while Paw still runs, or Idle would go straight back to Paw on return.
  cat->SetBool("paw", false);
  Engine::Tick(1.0);
  EXPECT_EQ(cat->CurrentState(), "Paw") << "played to its end first";
  // 1.0 + 0.3 s passes Paw's 1.2 s.
  Engine::Tick(0.3);
  EXPECT_EQ(cat->CurrentState(), "Idle");
  cat->SetBool("look", true);
  Engine::Tick(0.02);
  EXPECT_EQ(cat->CurrentState(), "Look");
  EXPECT_FLOAT_EQ(cat->GetCurrentStateLength(1), 0.0f) << "one layer";
  // Look lists Paw first, but paw is false, so the second transition, wanting look false, is
  // taken.
  cat->SetBool("look", false);
  Engine::Tick(0.02);
  EXPECT_EQ(cat->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, APlayedStateComesBeforeTheDefault) {
  auto* other = GameObject::Create("Other")->AddComponent<Animator>();
  other->defaultState = "Idle";
  // Called before the first frame, when the default state has not been entered yet; that frame
  // must not replace it.
  other->Play("Look");
  Engine::Tick(0);
  EXPECT_EQ(other->CurrentState(), "Look");
}

TEST_F(AnimatorTest, TweenEventsRunTheirDelayAndDurationOnceOrLoopAndTellTheirEnd) {
  GameObject* go = GameObject::Create("Rays");
  go->AddComponent<Ear>();
  auto* tween = go->AddComponent<TweenEvent>();
  // The fields are name, duration, delay, loop and completion message, so "Once" ends 0.5 + 1.0 =
  // 1.5 s after it is played.
  tween->events = {{"Once", 1.0f, 0.5f, false, "Done"}, {"Pulse", 0.4f, 0, true, ""}};
  EXPECT_FALSE(tween->Play("Missing"));
  EXPECT_TRUE(tween->Play());  // the first event
  EXPECT_TRUE(tween->Play("Pulse"));
  Engine::Tick(1.4);
  EXPECT_TRUE(tween->IsPlaying("Once")) << "delay and duration: 1.5 s";
  Engine::Tick(0.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"done"}));
  EXPECT_TRUE(tween->IsPlaying("Once")) << "played again by its receiver";
  EXPECT_TRUE(tween->IsPlaying("Pulse")) << "a loop never ends by itself";
  tween->Stop("Pulse");
  EXPECT_FALSE(tween->IsPlaying("Pulse"));
  EXPECT_TRUE(tween->SetDelay("Once", 3));
  tween->Stop();
  EXPECT_FALSE(tween->IsPlaying());
  // Counts Play(), Play("Pulse") and the receiver's replay; the refused "Missing" adds nothing.
  EXPECT_EQ(tween->PlayCount(), 3);
  // Long enough for "Once" to have ended even with its new delay: 3 + 1 = 4 s.
  Engine::Tick(5);
  EXPECT_EQ(heard.size(), 1u) << "a stopped event does not end";
}
