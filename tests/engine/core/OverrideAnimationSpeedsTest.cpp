/*
 * Builds an animation with three clips and checks how two parallel lists, names and speeds, set
 * the speeds of its states. Entries belong together by index. The lists are applied on activation,
 * changed by name afterwards, and rebuilt from the real clips by the editing helper.
 */
#include "engine/core/OverrideAnimationSpeeds.h"

#include <gtest/gtest.h>

#include "CoreTestFixture.h"
#include "platform/media/Animation.h"

namespace {

using platform::Animation;
using platform::GameObject;
using platform::MakeAnimationClip;

class OverrideSpeedsTest : public HVEngine::testing::CoreTest {
 protected:
  /// An inactive object with states idle, spin, win; the override is made when it is activated.
  OverrideAnimationSpeeds* Make(std::optional<std::vector<std::string>> names,
                                std::optional<std::vector<float>> speeds) {
    GameObject* g = GameObject::Create("Button");
    // The object is kept inactive while the clips and both lists are filled in, because activation
    // applies them.
    g->SetActive(false);
    anim = g->AddComponent<Animation>();
    anim->SetPlayAutomatically(false);
    for (const char* n : {"idle", "spin", "win"}) anim->AddClip(MakeAnimationClip(n, 1), n);
    auto* o = g->AddComponent<OverrideAnimationSpeeds>();
    o->animsToOverride = std::move(names);
    o->animSpeeds = std::move(speeds);
    g->SetActive(true);
    return o;
  }
  // The state is dereferenced without a check, so the name has to be one of the three clips.
  float Speed(const char* state) const { return anim->State(state)->Speed(); }
  Animation* anim = nullptr;
};

TEST_F(OverrideSpeedsTest, SpeedsApplyAtCreationOverTheShorterList) {
  using Names = std::optional<std::vector<std::string>>;
  using Speeds = std::optional<std::vector<float>>;
  // Pairing stops at the end of the shorter list. An unknown name is skipped but keeps its place:
  // with "missing", "idle" and 9, 0.25 the idle state gets 0.25, not 9. If either list is absent,
  // the speeds stay at 1.
  struct Case {
    Names names;
    Speeds speeds;
    float idle, spin, win;
  } cases[] = {
      {Names({"spin", "win"}), Speeds({2, 0.5f}), 1, 2, 0.5f},
      {Names({"spin", "win", "idle"}), Speeds(std::vector<float>{2}), 1, 2, 1},  // more names than speeds
      {Names({"win"}), Speeds({3, 4, 5}), 1, 1, 3},                              // more speeds than names
      {Names({"missing", "idle"}), Speeds({9, 0.25f}), 0.25f, 1, 1},
      {std::nullopt, Speeds(std::vector<float>{2}), 1, 1, 1},
      {Names({"spin"}), std::nullopt, 1, 1, 1},
  };
  for (const auto& c : cases) {
    ResetAll();
    Make(c.names, c.speeds);
    EXPECT_FLOAT_EQ(Speed("idle"), c.idle);
    EXPECT_FLOAT_EQ(Speed("spin"), c.spin);
    EXPECT_FLOAT_EQ(Speed("win"), c.win);
  }
}

TEST_F(OverrideSpeedsTest, OverrideByNameChangesOnlyAListedState) {
  auto* o = Make(std::vector<std::string>{"spin", "win"}, std::vector<float>{2});
  o->OverrideAnimationSpeed("idle", 4);
  EXPECT_FLOAT_EQ(Speed("idle"), 1);
  o->OverrideAnimationSpeed("win", 4);  // listed, but without a speed to keep
  EXPECT_FLOAT_EQ(Speed("win"), 1);
  // A listed name with a speed changes both the playing state and the stored list, so the two stay
  // in step.
  o->OverrideAnimationSpeed("spin", 3);
  EXPECT_FLOAT_EQ(Speed("spin"), 3);
  EXPECT_FLOAT_EQ((*o->animSpeeds)[0], 3);
}

TEST_F(OverrideSpeedsTest, EditingHelpersRebuildTheListsKeepingKnownSpeeds) {
  auto* o = Make(std::vector<std::string>{"win", "gone"}, std::vector<float>{0.5f, 7});
  // The rebuilt lists follow the clip order. "win" moves from index 0 to 2 and keeps 0.5, "gone"
  // is dropped with its 7, and the newly listed states get 1.
  o->CheckArrayConsistency();
  EXPECT_EQ(*o->animsToOverride, (std::vector<std::string>{"idle", "spin", "win"}));
  EXPECT_EQ(*o->animSpeeds, (std::vector<float>{1, 1, 0.5f}));

  // Without names the old speeds cannot be matched to states, so 0.5 is lost and all three return
  // to 1.
  o->animsToOverride.reset();
  o->CheckArrayConsistency();
  EXPECT_EQ(*o->animSpeeds, (std::vector<float>{1, 1, 1}));

  platform::LogCapture log;
  // Valid indexes run from 0 to 2. Outside them the getters log a message and return an empty
  // string or zero.
  EXPECT_EQ(o->GetAnimationName(2), "win");
  EXPECT_EQ(o->GetAnimationName(3), "");
  EXPECT_FLOAT_EQ(o->GetAnimationSpeed(-1), 0);
  EXPECT_TRUE(log.Contains("can't return real animation name at index 3, returning empty string."));
  EXPECT_TRUE(log.Contains("can't return real animation speed at index -1, returning zero."));
}

}  // namespace
