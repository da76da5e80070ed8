// The spin button of the fixture game played offline (no server): blocking
// conditions, taps, holds, the Space key, captions, what refuses a spin, the
// overlay press, the offline top-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVTransition.h"
#include "engine/dialogs/HVLevelProgress.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/gameplay/HVWinEffect.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "platform/core/Core.h"
#include "platform/core/Input.h"
#include "platform/data/PrefsStore.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"
#include "tests/engine/gameplay/OfflineGame.h"

namespace fixturegame {
namespace {

// The button is blocked while at least one registered condition returns true. Registering
// evaluates the conditions at once, but a change in the variables behind them is seen only at the
// next evaluation, hence the Activate calls after a and c fall.
TEST_F(OfflineGame, BlockingConditionsHoldTheButtonUntilTheyFallAndAutoDeleteOnesDropOut) {
  bool a = true, c = true;
  int calls = 0;
  // The comma expression counts the call and then returns a.
  button->RegisterStateUpdater(
      "A", [&] { return ++calls, a; }, false);
  EXPECT_TRUE(button->Blocked());
  // The name is taken, so this condition is ignored and the first "A" stays; otherwise the button
  // would no longer follow the variable a.
  button->RegisterStateUpdater(
      "A", [] { return false; }, false);  // one per name
  button->RegisterStateUpdater(
      "C", [&] { return c; }, true);
  button->RegisterStateUpdater(
      "B", [] { return false; }, true);
  EXPECT_FALSE(button->HasStateUpdater("B")) << "an auto-delete condition drops out the first time it is false";
  EXPECT_TRUE(button->Blocked());
  // The registrations above evaluated "A" too, so the count starts again here to cover a single
  // Activate.
  calls = 0;
  button->Activate();
  EXPECT_EQ(calls, 1) << "every condition is called, also after one blocked";
  a = false;
  button->Activate();
  EXPECT_TRUE(button->Blocked()) << "C still holds";
  c = false;
  button->Activate();
  EXPECT_FALSE(button->Blocked());
  EXPECT_FALSE(button->HasStateUpdater("C"));
  EXPECT_TRUE(button->HasStateUpdater("A"));

  // Registered during an evaluation: evaluated in the follow-up, once unblocked.
  bool late = true;
  // The condition registers another one while the conditions are being evaluated, then returns
  // false through the comma. As it deletes itself on false, it runs its registration only once.
  button->RegisterStateUpdater(
      "Registers",
      [&] {
        return button->RegisterStateUpdater(
                   "Late", [&] { return late; }, false),
               false;
      },
      true);
  EXPECT_TRUE(button->Blocked());
  late = false;
  // No Activate follows: unregistering is enough for the button to notice that late has fallen.
  button->UnregisterStateUpdater("A");
  EXPECT_FALSE(button->Blocked());

  platform::LogCapture log;
  button->RegisterStateUpdater(
      "Shown", [] { return true; }, false);
  // With true, the evaluation logs each condition with its result. "Late" is still listed as FALSE
  // because it was registered without auto-delete.
  button->Activate(true);
  EXPECT_EQ(log.Count("TRUE -> Shown"), 1) << log.Text();
  EXPECT_EQ(log.Count("FALSE -> Late"), 1) << log.Text();
}

// The pending flag takes effect as soon as its value is set, while a gamble that was just created
// is noticed only at the next Activate.
TEST_F(OfflineGame, PendingReelsAndAnOpenGambleBlockTheButton) {
  HVSharedData::reelsPending.SetValue(true);
  EXPECT_TRUE(button->Blocked());
  HVSharedData::reelsPending.SetValue(false);
  EXPECT_FALSE(button->Blocked());
  GameObject::Create("Gamble")->AddComponent<Gameplay::Gambles::HVGamble>();
  button->Activate();
  EXPECT_TRUE(button->Blocked());
  EXPECT_FALSE(platform::Input::Tap(*ButtonObject())) << "an inactive button takes no taps";
}

TEST_F(OfflineGame, ATapSpinsAndATapWhileTheReelsLandStopsThem) {
  ASSERT_TRUE(platform::Input::Tap(*ButtonObject()));
  Step();
  EXPECT_TRUE(Spinning());
  EXPECT_EQ(Text("UI/SpinButton/TextBig"), "STOP");
  // Long enough for the spin to be under way, short enough that the second tap still finds the
  // reels turning.
  RunFor(0.2);
  ASSERT_TRUE(platform::Input::Tap(*ButtonObject()));
  Step();
  EXPECT_TRUE(button->wasStopped);
  // A stop does not halt the reels on the spot; it leaves each at most four symbols to go.
  for (int r = 0; r < reelset->ReelsCount(); ++r) EXPECT_LE(reelset->GetRemainingSpin(r), 4.0f) << r;
  // This condition keeps the button blocked until the reels are still and is gone once they rest.
  EXPECT_TRUE(button->HasStateUpdater("CheckReelsetRunning"));
  ASSERT_TRUE(Rest());
  EXPECT_FALSE(button->HasStateUpdater("CheckReelsetRunning"));
  EXPECT_EQ(Text("UI/SpinButton/TextBig"), "SPIN");
}

// The hold has to exceed one second: at exactly 1.0 nothing happens, and the next frame both
// switches autoplay on and starts a spin. The click that comes with the release must not count as
// a tap, or it would switch autoplay off again at once.
TEST_F(OfflineGame, AHoldOfMoreThanASecondSwitchesAutoplayOnAndItsReleaseIsSwallowed) {
  GameObject* go = ButtonObject();
  ASSERT_TRUE(platform::Input::Press(*go, true));
  RunFor(1.0);
  EXPECT_FALSE(HVSharedData::autoPlay) << "exactly one second is not enough";
  EXPECT_FALSE(Spinning());
  Step();
  EXPECT_TRUE(HVSharedData::autoPlay);
  EXPECT_TRUE(Spinning());
  EXPECT_EQ(Text("UI/SpinButton/TextBig"), "AUTO");
  EXPECT_EQ(Text("UI/SpinButton/TextSmall"), "PRESS TO\nSTOP");
  ASSERT_TRUE(Rest());
  // The release ends the hold: press up and its click.
  platform::Input::Press(*go, false);
  go->SendMessage("OnClick");
  Step();
  EXPECT_TRUE(HVSharedData::autoPlay) << "the release of the hold is swallowed";
  ASSERT_TRUE(platform::Input::Tap(*go));
  Step();
  EXPECT_FALSE(HVSharedData::autoPlay) << "the next tap switches autoplay off";
  EXPECT_FALSE(Spinning()) << "and does not spin";
  EXPECT_EQ(Text("UI/SpinButton/TextSmall"), "HOLD FOR\nAUTOPLAY");

  // Autoplay is set by hand, so the only difference from the tap before is that the button no
  // longer handles it.
  button->handleAutoplay = false;
  HVSharedData::autoPlay = true;
  ASSERT_TRUE(platform::Input::Tap(*go));
  Step();
  EXPECT_TRUE(Spinning()) << "without autoplay handling a tap spins as usual";
}

// The key acts as a tap on the button and is stopped by whatever lies over it. The cover registers
// no condition with the button, so only its collider and greater depth can keep the second press
// from spinning.
TEST_F(OfflineGame, SpaceTapsTheButtonUnlessADialogCoversIt) {
  platform::Input::Key(platform::keys::Space);
  Step();
  EXPECT_TRUE(Spinning());
  ASSERT_TRUE(Rest());
  GameObject* dialog = GameObject::Create("Cover", GameObject::Find("UI/Dialogs"));
  dialog->AddComponent<platform::Widget>()->depth = 10;
  dialog->AddComponent<platform::Collider>()->size = {2000, 2000, 1};
  platform::Input::Key(platform::keys::Space);
  Step();
  EXPECT_FALSE(Spinning());
}

TEST_F(OfflineGame, WhatRefusesASpin) {
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a level loader",
       [] {
         HVSharedData::TargetScene.clear();
         GameObject::Create("Loader")->AddComponent<HVLevelLoader>();
       }},
      {"a transition", [] { Transitions::HVTransition::CreateTransition<Transitions::HVFadeTransition>([] {}); }},
      {"a level-up dialog", [] { GameObject::Create("LevelUp")->AddComponent<Dialogs::HVLevelProgress>(); }},
      {"a queued award",
       [] {
         Gameplay::HVAward::awards.emplace();
         (*Gameplay::HVAward::awards)["a1"] = {"a1", "a1", 0, 10, 0};
         Gameplay::HVAward::QueueAward("a1");
       }},
      {"an unprocessed spin", [this] { game->MarkUnprocessedSpin(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh scene, since a loader, award or mark left by the one before would
    // refuse the spin as well. SetUp also replaces the game pointer, so the last case captures
    // this and reads the pointer only when it runs.
    SetUp();
    c.make();
    // Called directly and not by a tap, so the refusal has to come from Spin itself and not from
    // an inactive button.
    button->Spin();
    Step();
    EXPECT_FALSE(Spinning());
  }
}

// With an overlay open, Spin only starts closing it and clears canClick; the spin follows within
// the next two frames. The first tap after that is used up setting canClick again, so a player
// tapping the overlay away does not start a second spin by accident.
TEST_F(OfflineGame, APressClosesABigWinOverlayAndSpinsAFrameLaterAndTheNextTapIsSwallowed) {
  GameObject::Create("BigWin")->AddComponent<Gameplay::HVWinEffect>();
  button->Spin();
  EXPECT_FALSE(Spinning());
  EXPECT_FALSE(button->canClick);
  Step();
  Step();
  EXPECT_FALSE(HVComponent::InstanceExists<Gameplay::HVWinEffect>());
  EXPECT_TRUE(Spinning());
  ASSERT_TRUE(Rest());
  ASSERT_TRUE(platform::Input::Tap(*ButtonObject()));
  Step();
  EXPECT_FALSE(Spinning()) << "the tap that follows is swallowed";
  EXPECT_TRUE(button->canClick);
}

// Half a bet cannot pay for a spin, so ten total bets are added: with a total bet of 20 the
// balance goes from 10 to 210. The bet itself has not been taken off yet when Spin returns.
TEST_F(OfflineGame, OfflineLowBalanceIsToppedUpByTenTotalBetsAndSpins) {
  const double bet = panel->TotalBet();
  ASSERT_GT(bet, 0);
  HVSharedData::playerBalance.SetValue(bet / 2);
  button->Spin();
  EXPECT_TRUE(Spinning());
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), bet / 2 + 10 * bet);
}

}  // namespace
}  // namespace fixturegame
