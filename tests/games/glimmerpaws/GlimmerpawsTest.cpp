// Glimmerpaws against the local game server: its URL tables and rows (with
// their own session starter), the shipped scenes against the server's game
// file, the autoplay menu's rows, count-down and slider, the button art's
// transitions, the orbs' multiplier, the feature from the dialog through the
// spins-won panel to the first free spin, and restarts at the award and
// mid-feature.
#include <gtest/gtest.h>

#include "engine/gameplay/HVFeatureDialog.h"
#include "games/glimmerpaws/GXEventHandler.h"
#include "games/glimmerpaws/GXGameplay.h"
#include "games/glimmerpaws/GXNetwork.h"
#include "games/glimmerpaws/GXSpinReelset.h"
#include "tests/games/ShippedGameFixture.h"

namespace glimmerpawstest {
namespace {

using namespace shippedgame;
using HVGS::Glimmerpaws::GXAutoplayButton;
using HVGS::Glimmerpaws::GXGameplay;
using HVGS::Glimmerpaws::GXNetwork;
using HVGS::Glimmerpaws::GXNetworkVIP;
using HVGS::Glimmerpaws::GXSpinReelset;
using HVGS::Glimmerpaws::GXSpinsWon;

// Drives the game with taps and simulated time, then reads widget states, network fields and
// request counts to see what happened. The URL case rebuilds the game table by itself, while the
// fixture's tests begin with Open, which loads a scene and finds the network, gameplay, spin
// button and menu that the assertions read. Those pointers belong to the open scene, so a test
// that goes on after Restart calls Open again before it uses them. Scripted answers and the
// scripted trigger are set before the tap whose spin leads to them.
TEST(GlimmerpawsURLs, BothRowsHaveTheirFoldersAndTheGamesOwnSessionStarter) {
  platform::Engine::Reset();
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  const struct {
    const char* key;
    std::optional<std::string_view> type;
    // No value means the lookup must find no URL, as for feature_choose under both keys.
    std::optional<std::string> path;
  } cases[] = {{"glimmerpaws", "spin", "games/glimmerpaws/spin.php"},
               {"glimmerpaws", "feature_choose", std::nullopt},
               {"glimmerpaws_vip", "feature_spin", "games/glimmerpaws_vip/feature_spin.php"},
               {"glimmerpaws_vip", "feature_choose", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(Network::GameInfo::GetGameURL(c.key, c.type), c.path) << c.key;
  EXPECT_EQ(GXNetworkVIP::GameURLSS("spin"), "games/glimmerpaws_vip/spin.php");
  for (const char* key : {"glimmerpaws", "glimmerpaws_vip"}) {
    const Network::GameData* row = Network::GameInfo::Data->get(key);
    ASSERT_TRUE(row);
    // std::function's target gives null unless it holds exactly this function pointer type, so a
    // row bound through a lambda would stop at the assert even if that lambda called the same
    // starter.
    const auto* starter = row->GameSessionSS.target<decltype(&GXNetwork::StartGameSessionSS)>();
    ASSERT_TRUE(starter) << key;
    EXPECT_EQ(*starter, &GXNetwork::StartGameSessionSS) << key;
  }
  EXPECT_EQ(Network::GameInfo::Data->get("glimmerpaws_vip")->GameName, "GlimmerpawsVIP");
  // The table is static and would outlive this test, so it is dropped here to keep its rows out of
  // the next one.
  Network::GameInfo::Data.reset();
}

class Glimmerpaws : public ShippedGameFixture {
 protected:
  // Both keys load from the same bundle and differ only in key and scene name. A failed
  // ASSERT_TRUE returns from this helper alone, so the calling test carries on after it.
  void Open(const std::string& key = "glimmerpaws") {
    OpenGame("glimmerpaws.bundle", key, key == "glimmerpaws" ? "Glimmerpaws" : "GlimmerpawsVIP");
    gx = dynamic_cast<GXNetwork*>(net);
    ASSERT_TRUE(gx);
    game = dynamic_cast<GXGameplay*>(controller);
    spinButton = dynamic_cast<GXSpinReelset*>(button);
    menu = HVComponent::GetInstance<GXAutoplayButton>(false);
    ASSERT_TRUE(game && spinButton && menu);
    reelset = ReelsetAt(0);
  }
  float Slider() const { return menu->slider.Get()->Value(); }
  // A row without a collider counts as not tappable, just like one whose collider is disabled.
  bool RowTappable(int row) const {
    const auto* c = menu->Row(row)->GetComponent<platform::Collider>();
    return c && c->Enabled();
  }
  GXNetwork* gx = nullptr;
  GXGameplay* game = nullptr;
  GXSpinReelset* spinButton = nullptr;
  GXAutoplayButton* menu = nullptr;
  Reelset* reelset = nullptr;
};

TEST_F(Glimmerpaws, BothShippedScenesLoadWithoutAComplaintAndPlayTheServersSymbols) {
  for (const char* key : {"glimmerpaws", "glimmerpaws_vip"}) {
    SCOPED_TRACE(key);
    // A new capture for each key keeps the first scene's messages out of the second scene's error
    // count.
    platform::LogCapture log;
    Open(key);
    EXPECT_EQ(log.Count("error"), 0) << log.Text();
    ExpectSymbolsMatchTheServer(reelset);
    // Open's cast to GXNetwork succeeds for both scenes, so this is the check that tells which
    // network class the scene really holds.
    EXPECT_EQ(HVComponent::InstanceExists<GXNetworkVIP>(), std::string(key) == "glimmerpaws_vip");
    Restart();
  }
  // The loader scenes are not opened above, so their component types are checked by name: each one
  // must be registered with the platform.
  std::vector<std::string> types;
  for (const char* scene : {"Glimmerpaws", "GlimmerpawsLoader", "GlimmerpawsVIP", "GlimmerpawsVIPLoader"})
    ComponentTypes(ShippedScenes("glimmerpaws.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
}

TEST_F(Glimmerpaws, TheMenuOpensAndClosesOnItsButtonAndItsRowsSetTheRunHighlightCheckAndSlider) {
  Open();
  EXPECT_FALSE(RowTappable(2)) << "closed at start";
  ASSERT_TRUE(Tap(menu->MenuButton()));
  EXPECT_TRUE(menu->popupOn);
  EXPECT_TRUE(RowTappable(2));
  EXPECT_EQ(menu->animScript, "MenuOpen");
  ASSERT_TRUE(Tap(menu->MenuButton()));
  EXPECT_FALSE(menu->popupOn);
  EXPECT_EQ(menu->animScript, "MenuClose");
  // Row 0 while autoplay is off: highlight, check mark, slider and the menu only.
  Tap(menu->MenuButton());
  ASSERT_TRUE(Tap(menu->Row(0)));
  EXPECT_FALSE(menu->popupOn);
  EXPECT_FALSE(HVSharedData::autoPlay);
  EXPECT_FALSE(menu->checkMark.Get()->ActiveSelf());
  EXPECT_FLOAT_EQ(Slider(), 0);
  EXPECT_FLOAT_EQ(menu->selection.Get()->GetTransform().LocalPosition().y,
                  menu->Row(0)->GetTransform().LocalPosition().y);
  EXPECT_EQ(Count("games/glimmerpaws/spin.php"), 0);
  // Rows outside the table are ignored.
  platform::LogCapture log;
  // The valid rows run from 0 to 5, so -1 lies just below them and 6 just above. Each call must
  // log one refusal and leave currentValue at 0.
  for (int bad : {-1, 6, 99}) menu->OptionClicked(bad);
  EXPECT_EQ(menu->currentValue, 0);
  EXPECT_EQ(log.Count("ignored"), 3);
}

TEST_F(Glimmerpaws, ATenSpinRunCountsDownOnTheSlidersTenthsAndTurnsItselfOffAfterItsTenthSpin) {
  Open();
  Tap(menu->MenuButton());
  ASSERT_TRUE(Tap(menu->Row(1)));
  EXPECT_TRUE(HVSharedData::autoPlay);
  EXPECT_TRUE(menu->checkMark.Get()->ActiveSelf());
  // Picking the row presses the first spin itself, so ten becomes 9 left and the slider shows 9 /
  // 10 = 0.9.
  EXPECT_EQ(menu->spinsLeft, 9) << "the first spin went at once";
  EXPECT_NEAR(Slider(), 0.9, 1e-6);
  // Autoplay goes off when the tenth spin is pressed, not when its reels have landed. The half
  // second that follows lets that last request reach the server's count.
  ASSERT_TRUE(RunGame([&] { return !HVSharedData::autoPlay; }, 200));
  RunFor(0.5);
  EXPECT_EQ(Count("games/glimmerpaws/spin.php"), 10) << "off at the tenth spin's press";
  EXPECT_FALSE(menu->checkMark.Get()->ActiveSelf());
  EXPECT_FLOAT_EQ(Slider(), 0);
  EXPECT_EQ(menu->currentValue, 0);
  // The tenth spin is played out first, because a further spin could only start once the game is
  // at rest. The idle seconds after it would reveal an eleventh.
  RunGame([&] { return AtRest(); }, 20);
  RunFor(5);
  EXPECT_EQ(Count("games/glimmerpaws/spin.php"), 10) << "and no eleventh";
}

TEST_F(Glimmerpaws, TheUnlimitedRowShowsAFullSliderThatNeverMovesUntilRowZero) {
  Open();
  Tap(menu->MenuButton());
  ASSERT_TRUE(Tap(menu->Row(5)));
  // Four finished requests give a count-down four chances to move the slider. It must still read
  // 1, with spinsLeft at -1, the value that stands for a run without an end.
  ASSERT_TRUE(RunGame([&] { return Count("games/glimmerpaws/spin.php") == 4; }, 100));
  EXPECT_FLOAT_EQ(Slider(), 1);
  EXPECT_EQ(menu->spinsLeft, -1);
  EXPECT_TRUE(HVSharedData::autoPlay);
  Tap(menu->MenuButton());
  ASSERT_TRUE(Tap(menu->Row(0)));
  EXPECT_FALSE(HVSharedData::autoPlay);
  EXPECT_FLOAT_EQ(Slider(), 0);
}

TEST_F(Glimmerpaws, TheButtonsStopLookTransitionPlaysOncePerPressHoweverOftenTheCaptionsRefresh) {
  Open();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  RunFor(0.05);
  ASSERT_TRUE(reelset->Spinning());
  // This refresh comes while the reels turn and before the transition has played, so the stop look
  // has to go through its transition first.
  spinButton->UpdateText();
  RunFor(0.1);
  EXPECT_TRUE(spinButton->stopTransition.Get()->ActiveSelf());
  EXPECT_FALSE(spinButton->stopCollider.Get()->Enabled()) << "no press during the transition";
  // By now the transition has ended: the static art takes its place and the collider comes back
  // on, which makes the button pressable again.
  RunFor(0.5);
  EXPECT_TRUE(spinButton->stopTransitionPlayed);
  EXPECT_TRUE(spinButton->stopStatic.Get()->ActiveSelf());
  EXPECT_FALSE(spinButton->stopTransition.Get()->ActiveSelf());
  EXPECT_TRUE(spinButton->stopCollider.Get()->Enabled());
  // With stopTransitionPlayed already set, further refreshes must leave the static art alone.
  // Restarting the transition here would also switch the collider off again in the middle of a
  // spin.
  for (int i = 0; i < 3; ++i) spinButton->UpdateText();
  RunFor(0.1);
  EXPECT_FALSE(spinButton->stopTransition.Get()->ActiveSelf()) << "played once since the press";
  EXPECT_TRUE(spinButton->stopStatic.Get()->ActiveSelf());
  ASSERT_TRUE(RunGame([&] { return AtRest(); }, 20));
  spinButton->UpdateText();
  RunFor(0.1);
  EXPECT_TRUE(spinButton->spinTransition.Get()->ActiveSelf()) << "back into the spin look";
  ASSERT_TRUE(RunGame([&] { return spinButton->spinTransitionPlayed; }, 1));
  EXPECT_TRUE(spinButton->spinStatic.Get()->ActiveSelf());
}

TEST_F(Glimmerpaws, TheFeatureShowsItsSpinsWonPanelForTwoSecondsThenTheOrbsShowEachFreeSpinsMultiplier) {
  Open();
  const auto reels = file["feature"]["reelsets"][0]["reels"].get<std::vector<std::string>>();
  Json answers = Json::array();
  const int multipliers[] = {3, 5, 1};
  // The counts and multipliers travel as text. The first answer says 2 left, 1 done and multiplier
  // 3, and the last says 0 left, 3 done and multiplier 1.
  for (int i = 0; i < 3; ++i) {
    Json part = SpinPart(reels, Stops(file, reels, "NQJTK"), 0);
    part["feature"] = {{"feature_id", "scripted"}, {"spins_left", std::to_string(2 - i)},
                       {"spins_done", std::to_string(i + 1)}, {"multiplier", std::to_string(multipliers[i])}};
    answers.push_back(Json{{"data", {{"res", part}}}});
  }
  ScriptAnswers("games/glimmerpaws/feature_spin.php", answers);
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<GXSpinsWon>(); }, 60));
  // Read from the shared data rather than written as a number, since the grant comes with the
  // scripted trigger and the panel must show the same count.
  const int granted = HVSharedData::freeGames;
  EXPECT_FALSE(HVComponent::InstanceExists<HVFeatureDialog>()) << "the feature's start closed it";
  auto* panel = HVComponent::GetInstance<GXSpinsWon>(false);
  RunFor(0.2);
  EXPECT_EQ(panel->freeSpins.Get()->Text(), std::to_string(granted));
  EXPECT_EQ(Count("games/glimmerpaws/feature_spin.php"), 0);
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<GXSpinsWon>(); }, 3));
  ASSERT_TRUE(RunGame([&] { return Count("games/glimmerpaws/feature_spin.php") == 1; }, 3)) << "then the first free spin";
  for (int spin = 1; spin <= 3; ++spin) {
    SCOPED_TRACE(spin);
    // The count must equal this spin while the game is at rest, so the orbs are read before the
    // next request can change them. The half second then lets their animation settle into OrbIdle.
    ASSERT_TRUE(RunGame([&] { return Count("games/glimmerpaws/feature_spin.php") == spin && AtRest(); }, 40));
    RunFor(0.5);
    // The last answer leaves no free games: the orbs keep what they show.
    const std::string shown = "x" + std::to_string(multipliers[spin < 3 ? spin - 1 : 1]);
    EXPECT_EQ(gx->multiplier, multipliers[spin - 1]) << "the network has it all the same";
    EXPECT_EQ(game->leftMultiplierValue.Get()->Text(), shown);
    EXPECT_EQ(game->rightMultiplierValue.Get()->Text(), shown);
    EXPECT_TRUE(game->leftMultiAnim.Get()->IsPlaying("OrbIdle"));
    if (spin < 3) RunGame([&] { return Count("games/glimmerpaws/feature_spin.php") > spin; }, 20);
  }
}

TEST_F(Glimmerpaws, AMultiplierAfterAPressThatStoppedTheReelsShowsACapitalXAtOnceWithoutItsAnimation) {
  Open();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  RunFor(0.05);
  ASSERT_TRUE(RunGame([&] { return reelset->Spinning() && spinButton->CanStop(reelset); }, 5));
  // Called directly because the stop collider is off while the stop transition plays, so a tap
  // this early need not reach the button.
  button->Spin();
  ASSERT_TRUE(spinButton->wasStopped);
  // Setting the field by hand stands for an answer's multiplier. AnimateMultipliers reads it and,
  // as wasStopped is set, writes the text at once with the capital X.
  gx->multiplier = 4;
  game->AnimateMultipliers();
  RunFor(0.05);
  EXPECT_EQ(game->leftMultiplierValue.Get()->Text(), "X4");
  EXPECT_TRUE(game->leftMultiAnim.Get()->IsPlaying("OrbIdle"));
  EXPECT_FALSE(game->rightMultiAnim.Get()->IsPlaying("OrbIn"));
}

TEST_F(Glimmerpaws, RestartsAtTheAwardAndMidFeatureComeBackWithTheDialogAndWithTheMultiplier) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureDialog>(); }, 60));
  const int granted = HVSharedData::freeGames;
  Restart();
  Open();
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<GXSpinsWon>(); }, 60)) << "the award again";
  EXPECT_EQ(HVSharedData::freeGames, granted);
  ASSERT_TRUE(RunGame([&] { return Count("games/glimmerpaws/feature_spin.php") == 2 && AtRest(); }, 60));
  // Copied before the restart, since gx points at another network object once Open has run again.
  const int multiplier = gx->multiplier;
  Restart();
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_EQ(gx->multiplier, multiplier) << "the open feature's multiplier";
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, static_cast<float>(multiplier));
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 40.0 * granted));
  // Two free spins were requested before the second restart and the others after it. The total
  // must equal the grant, so a restart neither repeats a spin nor loses one.
  EXPECT_EQ(Count("games/glimmerpaws/feature_spin.php"), granted) << "every free spin once";
}

}  // namespace
}  // namespace glimmerpawstest
