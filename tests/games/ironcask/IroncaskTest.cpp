// Ironcask against the local game server: its URL table and row, the
// shipped scene against the server's game file, the mask screen revealing
// at the taps and dismissing 4 s after the second one, the multiplier
// display through the free games, the anticipation objects of respins, a
// resume without the grant or the multiplier, a restart at the masks and
// mid-feature, the longer autoplay pause after the first free spin, and the
// gamble card.
#include <gtest/gtest.h>

#include "games/ironcask/Gamble.h"
#include "games/ironcask/GameNetwork.h"
#include "games/ironcask/Gameplay.h"
#include "games/ironcask/MaskFeature.h"
#include "platform/media/Animator.h"
#include "tests/games/common/MaskPickFixture.h"

namespace ironcasktest {
namespace {

using namespace maskpicktest;
using ironcask::GameNetwork;
using ironcask::MaskFeature;

TEST(IroncaskURLs, EachRequestTypeHasItsFileInTheGamesFolderAndTheRowBindsIt) {
  ExpectURLTableAndRow<GameNetwork>("iron_cask", "Ironcask");
}

class Ironcask : public MaskPickFixture<GameNetwork, MaskFeature> {
 protected:
  Ironcask() : MaskPickFixture({"iron_cask.bundle", "iron_cask", "Ironcask", "Masks/", "Value"}) {}
  void Open() {
    OpenMasks();
    game = dynamic_cast<ironcask::Gameplay*>(controller);
    ASSERT_TRUE(game);
  }
  ironcask::Gameplay* game = nullptr;
};

TEST_F(Ironcask, TheShippedSceneLoadsWithoutAComplaintAndPlaysTheServersSymbols) { ExpectTheShippedScene(); }

TEST_F(Ironcask, ATapRevealsAtOnceAndTheScreenGoes4sAfterTheSecondTapThenTheDisplayShowsTheMultiplier) {
  Open();
  MaskFeature* screen = TriggerTheMasks();
  ASSERT_TRUE(screen);
  const int spins = MaskFeature::spins, multiplier = MaskFeature::multiplier;
  auto* animator = screen->GetGameObject().FindChild("Masks")->GetComponent<platform::Animator>();
  EXPECT_FALSE(animator->Enabled()) << "still until a tap";
  ASSERT_TRUE(Tap(Mask(screen, "Multi1")));
  EXPECT_TRUE(Shown(screen, "Multi1", "Multi" + std::to_string(multiplier))) << "at the tap";
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, static_cast<float>(multiplier));
  EXPECT_TRUE(animator->Enabled());
  EXPECT_FALSE(Tap(Mask(screen, "Multi2")));
  ASSERT_TRUE(Tap(Mask(screen, "Spins2")));
  EXPECT_TRUE(Shown(screen, "Spins2", "Spins" + std::to_string(spins)));
  EXPECT_EQ(HVSharedData::freeGames, spins);
  RunFor(3.8);
  EXPECT_TRUE(HVComponent::InstanceExists<MaskFeature>());
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<MaskFeature>(); }, 1)) << "4 s after the second tap";
  platform::GameObject* display = game->freeMultiplierLabel.Get()->GetGameObject().GetTransform().Parent()
                                      ? &game->freeMultiplierLabel.Get()->GetGameObject()
                                      : nullptr;
  ASSERT_TRUE(display);
  ASSERT_TRUE(RunGame([&] { return Count("games/iron_cask/feature_spin.php") == 1; }, 3));
  EXPECT_EQ(Count("games/iron_cask/feature_spin.php"), 1) << "one press";
  EXPECT_TRUE(display->ActiveSelf());
  EXPECT_TRUE(display->GetTransform().GetChild(multiplier)->GetGameObject().ActiveSelf());
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 40.0 * spins));
  ASSERT_TRUE(RunGame([&] { return !display->ActiveSelf(); }, 20)) << "gone with the free games";
}

TEST_F(Ironcask, ARespinShowsTheAnticipationObjectOfTheNextReelForASecond) {
  Open();
  auto* handler = ReelsetAt(0)->GetGameObject().GetComponent<ironcask::EventHandler>();
  ASSERT_TRUE(handler);
  platform::GameObject* next = handler->anticipationObjects[2].Get();
  handler->OnRespin(ReelsetAt(0), 1);
  EXPECT_TRUE(next->ActiveSelf());
  RunFor(1.1);
  EXPECT_FALSE(next->ActiveSelf());
  handler->OnRespin(ReelsetAt(0), 4);  // no reel after the last: nothing
}

TEST_F(Ironcask, AResumeWithoutTheGrantRevealsTheGamesLeftAndABlockWithoutAMultiplierKeepsTheLast) {
  ExpectAResumeWithoutTheGrantOrTheMultiplier(2, 5);
  network->unfinishedFeature.reset();
}

TEST_F(Ironcask, ARestartAtTheMasksPicksTheSameValuesAgainAndOneMidFeatureKeepsTheMultiplier) {
  ExpectARestartAtTheMasksAndOneMidFeature("Spins3", "Multi3");
}

TEST_F(Ironcask, AfterTheFirstFreeSpinAutoplayWaitsTheLongerPauseFor2AndAHalfSeconds) {
  ExpectTheLongerPauseAfterTheFirstFreeSpin();
}

TEST_F(Ironcask, EachGambleTurnTakesAFreshCardWhoseResultFadesInWithTheDrawnCard) {
  ExpectTheGambleCard<ironcask::Gamble>();
}

}  // namespace
}  // namespace ironcasktest
