// Ironcask against the local game server: its URL table and row, the
// shipped scene against the server's game file, the mask screen revealing
// at the taps and dismissing 4 s after the second one, the multiplier
// display through the free games, the anticipation objects of respins, and
// a resume without the grant or the multiplier.
#include <gtest/gtest.h>

#include "engine/gameplay/HVFeatureDialog.h"
#include "games/ironcask/GameNetwork.h"
#include "games/ironcask/Gameplay.h"
#include "games/ironcask/MaskFeature.h"
#include "platform/media/Animator.h"
#include "games/ironcask/Gamble.h"
#include "platform/media/TweenEvent.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Tween.h"
#include "tests/games/ShippedGameFixture.h"

namespace ironcasktest {
namespace {

using namespace shippedgame;
using ironcask::GameNetwork;
using ironcask::MaskFeature;

TEST(IroncaskURLs, EachRequestTypeHasItsFileInTheGamesFolderAndTheRowBindsIt) {
  platform::Engine::Reset();
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  EXPECT_EQ(GameNetwork::GameURLSS("feature_spin"), "games/iron_cask/feature_spin.php");
  EXPECT_EQ(GameNetwork::GameURLSS("feature_choose"), std::nullopt);
  EXPECT_EQ(Network::GameInfo::GetGameURL("iron_cask", "spin"), "games/iron_cask/spin.php");
  EXPECT_EQ(Network::GameInfo::Data->get("iron_cask")->GameName, "Ironcask");
  Network::GameInfo::Data.reset();
}

class Ironcask : public ShippedGameFixture {
 protected:
  void Open() {
    OpenGame("iron_cask.bundle", "iron_cask", "Ironcask");
    ic = dynamic_cast<GameNetwork*>(net);
    game = dynamic_cast<ironcask::Gameplay*>(controller);
    ASSERT_TRUE(ic && game);
  }
  MaskFeature* WaitForMasks() {
    EXPECT_TRUE(RunGame([] { return HVComponent::InstanceExists<MaskFeature>(); }, 60));
    auto* screen = HVComponent::GetInstance<MaskFeature>(false);
    EXPECT_TRUE(screen && RunGame([screen] { return screen->GetGameObject().ActiveInHierarchy(); }, 2));
    return screen;
  }
  platform::GameObject* Mask(MaskFeature* screen, const std::string& name) const {
    return screen->GetGameObject().FindChild("Masks/" + name + "/Mask");
  }
  bool Shown(MaskFeature* screen, const std::string& name, const std::string& child) const {
    platform::GameObject* go = screen->GetGameObject().FindChild("Masks/" + name + "/Value/" + child);
    return go && go->ActiveInHierarchy();
  }
  GameNetwork* ic = nullptr;
  ironcask::Gameplay* game = nullptr;
};

TEST_F(Ironcask, TheShippedSceneLoadsWithoutAComplaintAndPlaysTheServersSymbols) {
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ExpectSymbolsMatchTheServer(ReelsetAt(0));
  std::vector<std::string> types;
  for (const char* scene : {"Ironcask", "IroncaskLoader"})
    ComponentTypes(ShippedScenes("iron_cask.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
}

TEST_F(Ironcask, ATapRevealsAtOnceAndTheScreenGoes4sAfterTheSecondTapThenTheDisplayShowsTheMultiplier) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  MaskFeature* screen = WaitForMasks();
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
  Open();
  MaskFeature::multiplier = 2;
  HVEngine::Network::SSFeatureData open;
  open["feature_id"] = "f";
  open["spins_left"] = "5";
  open["spins_done"] = "0";
  ic->unfinishedFeature = open;
  platform::LogCapture log;
  ic->CustomResumeFeature();
  EXPECT_EQ(MaskFeature::spins, 5);
  EXPECT_EQ(MaskFeature::multiplier, 2);
  EXPECT_TRUE(log.Contains("keeps x2"));
  ic->unfinishedFeature.reset();
}

TEST_F(Ironcask, ARestartAtTheMasksPicksTheSameValuesAgainAndOneMidFeatureKeepsTheMultiplier) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(WaitForMasks());
  const int spins = MaskFeature::spins, multiplier = MaskFeature::multiplier;
  Restart();
  MaskFeature::spins = -1;
  Open();
  MaskFeature* screen = WaitForMasks();
  ASSERT_TRUE(screen);
  EXPECT_EQ(MaskFeature::spins, spins);
  ASSERT_TRUE(Tap(Mask(screen, "Spins3")));
  ASSERT_TRUE(Tap(Mask(screen, "Multi3")));
  ASSERT_TRUE(RunGame([&] { return Count("games/iron_cask/feature_spin.php") == 2 && AtRest(); }, 60));
  Restart();
  MaskFeature::multiplier = -1;
  Open();
  EXPECT_EQ(MaskFeature::multiplier, multiplier);
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 40.0 * spins));
  EXPECT_EQ(Count("games/iron_cask/feature_spin.php"), spins);
}


TEST_F(Ironcask, EachGambleTurnTakesAFreshCardWhoseResultFadesInWithTheDrawnCard) {
  Open();
  platform::GameObject* templ = nullptr;
  for (platform::GameObject* root : platform::Engine::AllRoots())
    if (root->Name() == "Templates") templ = root->FindChild("Gamble");
  ASSERT_TRUE(templ);
  platform::GameObject* go = platform::GameObject::Instantiate(*templ);
  auto* gamble = go->GetComponent<ironcask::Gamble>();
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
}  // namespace ironcasktest
