/*
 * Plays animation clips in simulated engine time and checks which events fire, in what order, and
 * which state is playing afterwards. A Listener on the same object receives the events by method
 * name and adds them to the shared list heard. The fixture resets the engine and clears that list
 * before each test. Tests pass a stretch of time with RunFor, or a single frame of a chosen length
 * with Tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/media/Animation.h"

using namespace platform;

namespace {
std::vector<std::string> heard;

class Listener : public Component {
  HV_COMPONENT(Listener, Component)
 public:
  // Registers the handlers under the names that clip events use; an event for "Mark" reaches its
  // method through this entry.
  static void Describe(TypeBuilder<Listener>& t) {
    t.Message("Mark", &Listener::Mark).Message("Switch", &Listener::Switch);
  }
  void Mark(std::string arg) { heard.push_back(arg); }
  /// Plays another state from inside an event.
  void Switch(std::string next) {
    heard.push_back("switch");
    GetGameObject().GetComponent<Animation>()->Play(next);
  }
};

// The events are listed out of time order, so hearing a, b, c, end shows that they are played by
// time. The last one lies exactly at the clip's end.
AnimationClipPtr Flip(WrapMode wrap = WrapMode::Once) {
  return MakeAnimationClip("flip", 1.0f, wrap,
                           {{0.75f, "Mark", "c"}, {0.0f, "Mark", "a"}, {0.5f, "Mark", "b"}, {1.0f, "Mark", "end"}});
}

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    heard.clear();
    object = GameObject::Create("Card");
    object->AddComponent<Listener>();
    anim = object->AddComponent<Animation>();
    // Keeps clips from starting by themselves, so time counts from the test's own Play call.
    anim->SetPlayAutomatically(false);
  }
  void TearDown() override { Engine::Reset(); }
  GameObject* object = nullptr;
  Animation* anim = nullptr;
};
}  // namespace

TEST_F(AnimationTest, EventsFireOnceInTimeOrderAndOnceClipsStopAndRewind) {
  anim->AddClip(Flip(), "flip");
  ASSERT_TRUE(anim->Play("flip"));
  // 0.6 s passes the events at 0 and 0.5 but not the one at 0.75.
  Engine::RunFor(0.6);
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));
  Engine::RunFor(0.6);
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "c", "end"}));
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_FLOAT_EQ(anim->State("flip")->Time(), 0);
  Engine::RunFor(2);
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(AnimationTest, BackwardsFromTheEndFiresEventsInReverse) {
  anim->AddClip(Flip(), "flip");
  AnimationState* s = anim->State("flip");
  // Speed and time are set before Play, which must keep them. Playback then starts on the event at
  // 1 s and ends on the one at 0.
  s->SetSpeed(-1);
  s->SetTime(s->Length());
  EXPECT_FLOAT_EQ(s->NormalizedTime(), 1);
  anim->Play("flip");
  Engine::RunFor(1.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"end", "c", "b", "a"}));
  EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(AnimationTest, WrapModesAtTheEnd) {
  // In 2.1 s a looping clip of 1 s passes its start at 0, 1 and 2, so a is heard three times; the
  // event exactly at the end is not heard when looping. ClampForever fires it once and still
  // counts as playing.
  struct Case {
    WrapMode wrap;
    std::vector<std::string> heard;  // after 2.1 s
    bool playing;
  } cases[] = {
      {WrapMode::Loop, {"a", "b", "c", "a", "b", "c", "a"}, true},
      {WrapMode::ClampForever, {"a", "b", "c", "end"}, true},
  };
  for (const auto& c : cases) {
    heard.clear();
    anim->AddClip(Flip(c.wrap), "flip");
    anim->Play("flip");
    Engine::RunFor(2.1);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(anim->IsPlaying(), c.playing);
    anim->Stop();
  }
}

TEST_F(AnimationTest, AHandlerThatSwitchesStateEndsTheOldStatesEvents) {
  // The switch happens at 0.2, so the event at 0.4 must stay silent although the same frame passes
  // it.
  anim->AddClip(MakeAnimationClip("intro", 1, WrapMode::Once, {{0.2f, "Switch", "idle"}, {0.4f, "Mark", "late"}}),
                "intro");
  anim->AddClip(MakeAnimationClip("idle", 1, WrapMode::Loop, {{0.1f, "Mark", "idle"}}), "idle");
  anim->Play("intro");
  Engine::Tick(0.5);  // one long frame passes both intro events
  EXPECT_EQ(heard, (std::vector<std::string>{"switch"}));
  EXPECT_TRUE(anim->IsPlaying("idle"));
  EXPECT_FALSE(anim->IsPlaying("intro"));
  Engine::RunFor(0.15);
  EXPECT_EQ(heard, (std::vector<std::string>{"switch", "idle"}));
}

TEST_F(AnimationTest, StatesCountAndReplaceByName) {
  anim->SetClip(Flip());
  anim->AddClip(MakeAnimationClip("spin", 2), "spin");
  // States are keyed by the name given here, not by the clip's own name. The count therefore stays
  // at 2 and the length changes from 2 to 3.
  anim->AddClip(MakeAnimationClip("spin2", 3), "spin");
  EXPECT_EQ(anim->GetClipCount(), 2);
  EXPECT_FLOAT_EQ(anim->State("spin")->Length(), 3);
  EXPECT_EQ(anim->StateAt(0)->Name(), "flip");
  EXPECT_EQ(anim->State("missing"), nullptr);
  EXPECT_FALSE(anim->Play("missing"));
  EXPECT_TRUE(anim->Play());
  EXPECT_TRUE(anim->IsPlaying("flip"));
}

TEST_F(AnimationTest, ClipsComeFromSceneData) {
  const Json j = Json::parse(R"({"clip": {"name": "open", "length": 0.5, "wrap": "Loop",
      "events": [{"time": 0.25, "function": "Mark", "stringArg": "x"}]}, "playAutomatically": true})");
  for (const char* field : {"clip", "playAutomatically"}) {
    JsonError err;
    ASSERT_TRUE(Animation::StaticType().FindField(field)->read(*anim, j[field], err)) << err.Text();
  }
  Engine::RunFor(0.3);
  EXPECT_FALSE(anim->IsPlaying());  // playing automatically happens on enable
  // Switching the object off and on triggers enabling, which is when the flag read above takes
  // effect.
  object->SetActive(false);
  object->SetActive(true);
  Engine::RunFor(0.3);
  EXPECT_EQ(heard, (std::vector<std::string>{"x"}));
  EXPECT_EQ(anim->State("open")->Wrap(), WrapMode::Loop);

  AnimationClipPtr bad;
  std::string error;
  EXPECT_FALSE(FromJson(Json::parse(R"({"name": "x", "wrap": "Sideways"})"), bad, &error));
  EXPECT_NE(error.find("Sideways"), std::string::npos);
}

TEST_F(AnimationTest, QueuedPlayStartsFromItsBeginningOnceTheOthersEnded) {
  anim->AddClip(Flip(), "flip");
  anim->AddClip(MakeAnimationClip("glow", 0.5f, WrapMode::Once, {{0.0f, "Mark", "glow"}}), "glow");
  EXPECT_FALSE(anim->PlayQueued("missing"));
  anim->Play("flip");
  ASSERT_TRUE(anim->PlayQueued("glow"));
  Engine::Tick(0.5);
  EXPECT_TRUE(anim->IsPlaying("flip"));
  EXPECT_FALSE(anim->IsPlaying("glow")) << "waits for the one playing";
  // 0.5 and 0.6 make 1.1 s, past the end of flip. The 0.1 s left over is not passed on, so glow
  // stands at 0 and its first event is heard only after the next tick.
  Engine::Tick(0.6);
  EXPECT_TRUE(anim->IsPlaying("glow"));
  EXPECT_FLOAT_EQ(anim->State("glow")->Time(), 0);
  Engine::Tick(0.1);
  EXPECT_EQ(heard.back(), "glow");
  anim->PlayQueued("flip");
  anim->Stop();
  Engine::Tick(0.1);
  EXPECT_FALSE(anim->IsPlaying()) << "a stop drops the queue";
}
