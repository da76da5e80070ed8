// SavannorDeluxe against the local game server: its URL table and row, the
// shipped scene against the server's game file, the mask screen from the
// dialog to the first free spin in either order of the picks, one dismiss
// for fast taps, the feature's values in force through the free games, and
// a resume without the grant or the multiplier.
#include <gtest/gtest.h>

#include "engine/gameplay/HVFeatureDialog.h"
#include "games/savannor/GameNetwork.h"
#include "games/savannor/Gameplay.h"
#include "games/savannor/MaskFeature.h"
#include "games/savannor/Gamble.h"
#include "platform/media/TweenEvent.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Tween.h"
#include "tests/games/ShippedGameFixture.h"

namespace savannortest {
namespace {

using namespace shippedgame;
using HVGS::SavannorSS::GameNetwork;
using HVGS::SavannorSS::MaskFeature;

TEST(SavannorURLs, EachRequestTypeHasItsFileInTheGamesFolderAndTheRowBindsIt) {
  platform::Engine::Reset();
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  EXPECT_EQ(GameNetwork::GameURLSS("feature_spin"), "games/savannor_deluxe_ss/feature_spin.php");
  EXPECT_EQ(GameNetwork::GameURLSS("feature_choose"), std::nullopt);
  EXPECT_EQ(Network::GameInfo::GetGameURL("savannor_deluxe_ss", "spin"), "games/savannor_deluxe_ss/spin.php");
  EXPECT_EQ(Network::GameInfo::Data->get("savannor_deluxe_ss")->GameName, "SavannorDeluxe");
  Network::GameInfo::Data.reset();
}

class Savannor : public ShippedGameFixture {
 protected:
  void Open() {
    OpenGame("savannor_deluxe_ss.bundle", "savannor_deluxe_ss", "SavannorDeluxe");
    sv = dynamic_cast<GameNetwork*>(net);
    ASSERT_TRUE(sv);
  }
  MaskFeature* WaitForMasks() {
    EXPECT_TRUE(RunGame([] { return HVComponent::InstanceExists<MaskFeature>(); }, 60));
    auto* screen = HVComponent::GetInstance<MaskFeature>(false);
    EXPECT_TRUE(screen && RunGame([screen] { return screen->GetGameObject().ActiveInHierarchy(); }, 2));
    return screen;
  }
  platform::GameObject* Mask(MaskFeature* screen, const std::string& name) const {
    return screen->GetGameObject().FindChild(name + "/Mask");
  }
  bool Shown(MaskFeature* screen, const std::string& name, const std::string& child) const {
    platform::GameObject* go = screen->GetGameObject().FindChild(name + "/Result/" + child);
    return go && go->ActiveInHierarchy();
  }
  GameNetwork* sv = nullptr;
};

TEST_F(Savannor, TheShippedSceneLoadsWithoutAComplaintAndPlaysTheServersSymbols) {
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ExpectSymbolsMatchTheServer(ReelsetAt(0));
  std::vector<std::string> types;
  for (const char* scene : {"SavannorDeluxe", "SavannorDeluxeLoader"})
    ComponentTypes(ShippedScenes("savannor_deluxe_ss.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
}

TEST_F(Savannor, MultiplierFirstThenSpinsRevealsBothAndDismissesOnce4sAfterTheSecondReveal) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  MaskFeature* screen = WaitForMasks();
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
  Open();
  MaskFeature::multiplier = 3;
  HVEngine::Network::SSFeatureData open;
  open["feature_id"] = "f";
  open["spins_left"] = "7";
  open["spins_done"] = "0";
  sv->unfinishedFeature = open;
  platform::LogCapture log;
  sv->CustomResumeFeature();
  EXPECT_EQ(MaskFeature::spins, 7);
  EXPECT_EQ(MaskFeature::multiplier, 3);
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, 3);
  EXPECT_TRUE(log.Contains("keeps x3"));
  open["freespins"] = "12";
  open["multiplier"] = "2";
  sv->unfinishedFeature = open;
  sv->CustomResumeFeature();
  EXPECT_EQ(MaskFeature::spins, 12);
  EXPECT_EQ(MaskFeature::multiplier, 2);
  sv->unfinishedFeature.reset();
}

TEST_F(Savannor, ARestartAtTheMasksPicksTheSameValuesAgainAndOneMidFeatureKeepsTheMultiplier) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(WaitForMasks());
  const int spins = MaskFeature::spins, multiplier = MaskFeature::multiplier;
  Restart();
  MaskFeature::spins = -1;
  Open();
  MaskFeature* screen = WaitForMasks();
  ASSERT_TRUE(screen) << "the masks again";
  EXPECT_EQ(MaskFeature::spins, spins);
  ASSERT_TRUE(Tap(Mask(screen, "Spins1")));
  ASSERT_TRUE(Tap(Mask(screen, "Multi1")));
  ASSERT_TRUE(RunGame([&] { return Count("games/savannor_deluxe_ss/feature_spin.php") == 2 && AtRest(); }, 60));
  Restart();
  MaskFeature::multiplier = -1;
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_EQ(MaskFeature::multiplier, multiplier);
  EXPECT_FALSE(HVComponent::InstanceExists<MaskFeature>()) << "no masks mid-feature";
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 40.0 * spins));
  EXPECT_EQ(Count("games/savannor_deluxe_ss/feature_spin.php"), spins);
}


TEST_F(Savannor, EachGambleTurnTakesAFreshCardWhoseResultFadesInWithTheDrawnCard) {
  Open();
  platform::GameObject* templ = nullptr;
  for (platform::GameObject* root : platform::Engine::AllRoots())
    if (root->Name() == "Templates") templ = root->FindChild("Gamble");
  ASSERT_TRUE(templ);
  platform::GameObject* go = platform::GameObject::Instantiate(*templ);
  auto* gamble = go->GetComponent<HVGS::SavannorSS::Gamble>();
  ASSERT_TRUE(gamble);
  EXPECT_FLOAT_EQ(gamble->ResultDelay(), 1);
  gamble->ResetResult();
  platform::GameObject* first = gamble->theCard.Get();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetTransform().Parent(), &go->GetTransform());
  gamble->ResetResult();
  platform::GameObject* second = gamble->theCard.Get();
  ASSERT_TRUE(second);
  EXPECT_NE(first, second) << "a fresh copy per turn";
  gamble->ShowResult("hearts_7");
  EXPECT_TRUE(second->GetComponent<platform::TweenEvent>()->Enabled());
  EXPECT_TRUE(second->FindChild("Background")->GetComponent<platform::TweenAlpha>()->Enabled());
  EXPECT_TRUE(second->FindChild("Result")->GetComponent<platform::TweenAlpha>()->Enabled());
  EXPECT_EQ(second->FindChild("Result")->GetComponent<platform::Sprite>()->spriteName, "hearts_7");
  HVComponent::SafeDestroy(go);
}

}  // namespace
}  // namespace savannortest
