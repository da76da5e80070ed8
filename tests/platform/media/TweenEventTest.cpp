/*
 * Plays named tween events in fixed steps and counts the completion message they send to another
 * component on the same object. An event waits for its delay, runs for its duration, then sends
 * its message and either ends or, when looping, starts another pass. Times in the tests are picked
 * just before and just after those ends.
 */
#include "platform/media/TweenEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class Done : public Component {
  HV_COMPONENT(Done, Component)
 public:
  static void Describe(TypeBuilder<Done>& t) { t.Message("Grown", &Done::Grown); }
  // Reached by the message name "Grown"; the count shows both missing and repeated completions.
  void Grown() { ++count; }
  int count = 0;
};

class TweenEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    auto* go = GameObject::Create("Button");
    done = go->AddComponent<Done>();
    tween = go->AddComponent<TweenEvent>();
    // Duration comes before delay: "grow" waits 0.25 s and then runs 0.5 s.
    tween->events = {{"grow", 0.5f, 0.25f, false, "Grown"}, {"glow", 1.0f, 0, true, ""}};
  }
  void TearDown() override { Engine::Reset(); }
  static void Run(double seconds) {
    // The small margin keeps rounding in the summed steps from adding an extra tick.
    for (double t = 0; t < seconds - 1e-9; t += Time::kFixedDeltaTime) Engine::Tick(Time::kFixedDeltaTime);
  }
  Done* done = nullptr;
  TweenEvent* tween = nullptr;
};

TEST_F(TweenEventTest, AnEventRunsItsDelayAndDurationThenSendsItsCompletionOnce) {
  EXPECT_TRUE(tween->Play());  // the first event
  EXPECT_TRUE(tween->IsPlaying("grow"));
  Run(0.7);
  EXPECT_TRUE(tween->IsPlaying("grow"));
  EXPECT_EQ(done->count, 0);
  Run(0.06);  // 0.25 s delay + 0.5 s
  EXPECT_FALSE(tween->IsPlaying("grow"));
  EXPECT_EQ(done->count, 1);
  Run(1);
  EXPECT_EQ(done->count, 1);
}

TEST_F(TweenEventTest, PlayRestartsFromTheStartStopHoldsItAndALoopRunsUntilStopped) {
  tween->Play("grow");
  Run(0.5);
  tween->Play("grow");  // from its start again: another 0.75 s
  Run(0.5);
  // 1.0 s after the first Play, past its 0.75 s, but only 0.5 s after the second.
  EXPECT_TRUE(tween->IsPlaying("grow"));
  tween->Stop("grow");
  Run(1);
  EXPECT_EQ(done->count, 0) << "a stopped event never completes";
  EXPECT_TRUE(tween->Play("glow"));
  Run(5);
  EXPECT_TRUE(tween->IsPlaying("glow"));
  tween->Stop();
  EXPECT_FALSE(tween->IsPlaying());
  EXPECT_FALSE(tween->Play("shrink"));
  EXPECT_FALSE(tween->SetDelay("shrink", 1));
  // Two plays of "grow" and one of "glow"; the unknown "shrink" is not counted.
  EXPECT_EQ(tween->PlayCount(), 3);
}

TEST_F(TweenEventTest, ALoopSendsItsCompletionAtTheEndOfEveryPassUntilStopped) {
  tween->events.push_back({"circle", 0.5f, 1.0f, true, "Grown"});
  tween->Play("circle");
  Run(0.96);  // inside the delay of 1 s
  EXPECT_EQ(done->count, 0);
  Run(0.1);  // 1.06 s: the first pass runs to 1.5 s
  EXPECT_EQ(done->count, 0);
  Run(0.5);  // 1.56 s
  EXPECT_EQ(done->count, 1);
  // The delay is spent once, before the first pass, so ends fall at 1.5, 2.0 and 2.5 s.
  Run(1.0);  // 2.56 s: passes ended at 2.0 and 2.5 s
  EXPECT_EQ(done->count, 3);
  EXPECT_TRUE(tween->IsPlaying("circle"));
  tween->Stop("circle");
  Run(2);
  EXPECT_EQ(done->count, 3);
}

}  // namespace
