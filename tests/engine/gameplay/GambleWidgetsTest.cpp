// The gamble's widgets offline: the gamble button's state and its reveal
// animation, and the card view drawn from a card code.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/gameplay/gambles/HVGambleCard.h"
#include "engine/gameplay/gambles/HVPlayGamble.h"
#include "platform/core/Core.h"
#include "platform/core/Input.h"
#include "platform/data/PrefsStore.h"
#include "platform/media/Animation.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace gamblewidgets {
namespace {

using namespace HVEngine;
using namespace HVEngine::Gameplay::Gambles;
using platform::GameObject;
using platform::Json;

// Each test starts from a reset engine and fresh in-memory preferences, loads one scene written as
// JSON, then drives the widgets through shared values, a tap or direct calls. Results are read
// back from the components of objects found by name, so the names in the JSON and in the lookups
// must agree.
class GambleWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
  }
  void TearDown() override {
    // The engine goes first, while the preferences instance still exists, so whatever its reset
    // runs does not meet a null instance.
    platform::Engine::Reset();
    HVPlayerPrefs::instance.reset();
  }
  // The text must parse, because the result is dereferenced unchecked. The function has to return
  // void for ASSERT_TRUE to compile in it.
  static void Load(const std::string& json) {
    platform::SceneManager::RegisterScene("Widgets", {{"objects", *platform::ParseJsonText(json)}});
    ASSERT_TRUE(platform::SceneManager::LoadScene("Widgets"));
    // Two frames of zero length run before a test looks at the scene. Virtual time stands still,
    // so animation progress comes from the test's own ticks.
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
  }
  // One enabled collider is enough for true, and an object without colliders reads as false. The
  // path must name an existing object.
  static bool Active(const char* path) {
    for (const platform::Collider* c : GameObject::Find(path)->GetComponents<platform::Collider>())
      if (c->Enabled()) return true;
    return false;
  }
};

TEST_F(GambleWidgets, TheButtonIsUsableOnlyAfterAProcessedWinTheServerStillHoldsOpen) {
  Load(R"([{"name": "Gamble", "components": [{"type": "Button"}, {"type": "Collider"}, {"type": "HVPlayGamble"}],
            "children": [{"name": "Label"}]}])");
  auto& win = HVSharedData::playerWin;
  auto& can = HVSharedData::canGamble;
  const struct {
    const char* name;
    bool canGamble, pending, finished;
    double win;
    // The expected answer for both the collider and Usable(), which have to agree. The first row
    // is usable, and each later row changes exactly one of its inputs.
    bool usable;
  } cases[] = {
      {"a processed win", true, false, false, 120, true},
      {"a win of exactly 0", true, false, false, 0, false},
      {"before the spin is processed", false, false, false, 120, false},
      {"while reel strips load", true, true, false, 120, false},
      {"a gamble the server finished", true, false, true, 120, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HVGamble::gambleFinished = c.finished;
    HVSharedData::reelsPending.SetValue(c.pending);
    can.SetValue(c.canGamble);
    win.SetValue(c.win);
    // gambleFinished is a plain static that announces nothing, and the last three rows repeat a
    // win of 120. The explicit notification makes the button look again without relying on a
    // changed value.
    win.NotifyListeners();
    EXPECT_EQ(Active("Gamble"), c.usable);
    EXPECT_EQ(GameObject::Find("Gamble")->GetComponent<HVPlayGamble>()->Usable(), c.usable);
  }
  // Without a screens holder nothing opens: the tap stops, the win stays open.
  HVGamble::gambleFinished = false;
  HVSharedData::reelsPending.SetValue(false);
  can.SetValue(true);
  win.SetValue(50);
  // The tap itself has to succeed, otherwise gambling staying false would prove nothing about the
  // refused opening.
  ASSERT_TRUE(platform::Input::Tap(*GameObject::Find("Gamble")));
  EXPECT_FALSE(HVGamble::gambling);
  EXPECT_TRUE(can.Value());
}

TEST_F(GambleWidgets, AShownOnWinOnlyButtonPlaysItsRevealOnceAStateChanges) {
  Load(R"([{"name": "Gamble", "components": [{"type": "Button"}, {"type": "Collider"},
              {"type": "Animation", "fields": {"clip": {"name": "Reveal", "length": 0.4}, "playAutomatically": false}},
              {"type": "HVPlayGamble", "fields": {"showOnWinOnly": true}}]}])");
  auto* button = GameObject::Find("Gamble")->GetComponent<HVPlayGamble>();
  auto* state = GameObject::Find("Gamble")->GetComponent<platform::Animation>()->State("Reveal");
  // Unusable at the first frame: the reveal went backwards; its event says hidden.
  EXPECT_EQ(state->Speed(), -1);
  // The clip in this scene carries no events, so the test reports them by hand: 1 for hidden after
  // the backward run, 0 for shown after the forward one.
  button->StoreState(1);
  HVSharedData::canGamble.SetValue(true);
  HVSharedData::playerWin.SetValue(80);  // usable: the reveal plays forwards from its start
  EXPECT_EQ(state->Speed(), 1);
  EXPECT_TRUE(state->Enabled());
  button->StoreState(0);  // its event: shown
  // 0.2 s into a clip of 0.4 s is halfway, so a restart from either end would visibly change
  // Time().
  platform::Engine::Tick(0.2f);
  const float midway = state->Time();
  button->UpdateState(80);
  EXPECT_EQ(state->Time(), midway) << "an unchanged state does not replay it";
  HVSharedData::playerWin.SetValue(0);  // unusable: backwards from its end, and inactive
  EXPECT_EQ(state->Speed(), -1);
  EXPECT_FLOAT_EQ(state->NormalizedTime(), 1);
  EXPECT_FALSE(Active("Gamble"));
}

TEST_F(GambleWidgets, TheCardViewDrawsItsCodeAndKeepsItsLookForAnythingElse) {
  Load(R"([{"name": "Card", "components": [{"type": "HVGambleCard"}], "children": [
            {"name": "CenterSprite", "components": [{"type": "Sprite"}]},
            {"name": "UpSprite", "components": [{"type": "Sprite"}]},
            {"name": "DownSprite", "components": [{"type": "Sprite"}]},
            {"name": "interior", "components": [{"type": "Sprite"}]},
            {"name": "UpLabel", "components": [{"type": "Label"}]},
            {"name": "DownLabel", "components": [{"type": "Label"}]}]}])");
  GameObject* go = GameObject::Find("Card");
  auto* card = go->GetComponent<HVGambleCard>();
  auto sprite = [go](const char* n) { return go->FindChild(n)->GetComponent<platform::Sprite>()->spriteName; };
  auto* up = go->FindChild("UpLabel")->GetComponent<platform::Label>();
  // A code is a rank character followed by a suit character: T is written out as "10", and D picks
  // the diamond sprites with the red label and interior.
  card->SetCard("TD");
  EXPECT_EQ(up->Text(), "10");
  EXPECT_EQ(up->color, (platform::Color{1, 0, 0, 1}));
  EXPECT_EQ(sprite("CenterSprite"), "large_diamonds");
  EXPECT_EQ(sprite("DownSprite"), "small_diamonds");
  EXPECT_EQ(sprite("interior"), "red_interior");
  card->SetCard("QS");
  EXPECT_EQ(up->Text(), "Q");
  EXPECT_EQ(up->color, (platform::Color{0, 0, 0, 1}));
  EXPECT_EQ(sprite("UpSprite"), "small_spades");
  card->SetCard("1Z");
  EXPECT_EQ(up->Text(), "Q") << "a code outside the 52 leaves the card as it was";
  EXPECT_EQ(sprite("interior"), "black_interior");
  // The draw is random within the given suit, so it is repeated; a single draw could show a heart
  // by luck.
  for (int i = 0; i < 40; ++i) {
    card->Randomize('H');
    ASSERT_EQ(card->Card()[1], 'H');
  }
  // The list runs by rank, with four suits to a rank: index 5 is 1 * 4 + 1, the second rank and
  // its second suit, hence "3H".
  EXPECT_EQ(HVGambleCard::valid_cards.front(), "2C");
  EXPECT_EQ(HVGambleCard::valid_cards[5], "3H");
  EXPECT_EQ(HVGambleCard::valid_cards.back(), "AS");
  // Ranks count up from 0 for a two, so a ten is 8 and a king 11.
  EXPECT_EQ(HVGambleCard::Rank("KD"), 11);
  EXPECT_EQ(HVGambleCard::Rank("2S"), 0);
  EXPECT_FALSE(HVGambleCard::Rank("ZZ"));
}

}  // namespace
}  // namespace gamblewidgets
