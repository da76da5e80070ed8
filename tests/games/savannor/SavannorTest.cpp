// SavannorDeluxe against the local game server: its URL table and row, the
// shipped scene against the server's game file, the mask screen from the
// dialog to the first free spin in either order of the picks, one dismiss
// for fast taps, the feature's values in force through the free games, a
// resume without the grant or the multiplier, a restart at the masks and
// mid-feature, the longer autoplay pause after the first free spin, and the
// gamble card.
#include <gtest/gtest.h>

#include "games/savannor/Gamble.h"
#include "games/savannor/GameNetwork.h"
#include "games/savannor/Gameplay.h"
#include "games/savannor/MaskFeature.h"
#include "tests/games/common/MaskPickFixture.h"

namespace savannortest {
namespace {

using namespace maskpicktest;
using HVGS::SavannorSS::GameNetwork;
using HVGS::SavannorSS::MaskFeature;

TEST(SavannorURLs, EachRequestTypeHasItsFileInTheGamesFolderAndTheRowBindsIt) {
  ExpectURLTableAndRow<GameNetwork>("savannor_deluxe_ss", "SavannorDeluxe");
}

class Savannor : public MaskPickFixture<GameNetwork, MaskFeature> {
 protected:
  Savannor() : MaskPickFixture({"savannor_deluxe_ss.bundle", "savannor_deluxe_ss", "SavannorDeluxe", "", "Result"}) {}
  void Open() { OpenMasks(); }
};

TEST_F(Savannor, TheShippedSceneLoadsWithoutAComplaintAndPlaysTheServersSymbols) { ExpectTheShippedScene(); }

TEST_F(Savannor, MultiplierFirstThenSpinsRevealsBothAndDismissesOnce4sAfterTheSecondReveal) {
  Open();
  MaskFeature* screen = TriggerTheMasks();
  ASSERT_TRUE(screen);
  const int spins = MaskFeature::spins, multiplier = MaskFeature::multiplier;
  EXPECT_GT(spins, 0);
  EXPECT_FALSE(HVComponent::InstanceExists<HVFeatureDialog>()) << "the feature's start closed it";
  ASSERT_TRUE(Tap(Mask(screen, "Multi2")));
  EXPECT_FALSE(Tap(Mask(screen, "Multi3"))) << "the kind is untappable once one is tapped";
  ASSERT_TRUE(Tap(Mask(screen, "Spins3")));
  EXPECT_FALSE(Tap(Mask(screen, "Spins1")));
  // Both reveals finish after both taps: one dismiss, one press.
  ASSERT_TRUE(RunGame([&] { return Shown(screen, "Spins3", std::to_string(spins) + " Spins"); }, 2));
  EXPECT_TRUE(Shown(screen, "Multi2", "X" + std::to_string(multiplier)));
  EXPECT_FALSE(Shown(screen, "Multi3", "X" + std::to_string(multiplier)));
  EXPECT_EQ(HVSharedData::freeGames, spins);
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, static_cast<float>(multiplier));
  screen->CheckDone();
  screen->CheckDone();
  RunFor(3.8);
  EXPECT_TRUE(HVComponent::InstanceExists<MaskFeature>()) << "4 s after the second reveal";
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<MaskFeature>(); }, 1));
  ASSERT_TRUE(RunGame([&] { return Count("games/savannor_deluxe_ss/feature_spin.php") == 1; }, 3));
  RunFor(1);
  EXPECT_EQ(Count("games/savannor_deluxe_ss/feature_spin.php"), 1) << "one press";
  ASSERT_TRUE(RunGame([&] { return AtRest(); }, 20));
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, static_cast<float>(multiplier)) << "in force while answers repeat it";
}

TEST_F(Savannor, AResumeWithoutTheGrantRevealsTheGamesLeftAndABlockWithoutAMultiplierKeepsTheLast) {
  ExpectAResumeWithoutTheGrantOrTheMultiplier(3, 7);
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, 3);
  HVEngine::Network::SSFeatureData open;
  open["feature_id"] = "f";
  open["spins_left"] = "7";
  open["spins_done"] = "0";
  open["freespins"] = "12";
  open["multiplier"] = "2";
  network->unfinishedFeature = open;
  network->CustomResumeFeature();
  EXPECT_EQ(MaskFeature::spins, 12);
  EXPECT_EQ(MaskFeature::multiplier, 2);
  network->unfinishedFeature.reset();
}

TEST_F(Savannor, ARestartAtTheMasksPicksTheSameValuesAgainAndOneMidFeatureKeepsTheMultiplier) {
  ExpectARestartAtTheMasksAndOneMidFeature("Spins1", "Multi1");
}

TEST_F(Savannor, AfterTheFirstFreeSpinAutoplayWaitsTheLongerPauseFor2AndAHalfSeconds) {
  ExpectTheLongerPauseAfterTheFirstFreeSpin();
}

TEST_F(Savannor, EachGambleTurnTakesAFreshCardWhoseResultFadesInWithTheDrawnCard) {
  ExpectTheGambleCard<HVGS::SavannorSS::Gamble>();
}

}  // namespace
}  // namespace savannortest
