// Sandoric4 against the local game server: its URL table and row, the prism
// faces for the server's values and the decoys beside them, the feature keys
// (wild reels, the falcon's coins and whose feature they belong to), the
// shipped scene against the server's game file, a whole feature through the
// prism reels and the falcon pick, the falcon closed without a pick, and
// restarts at the award and mid-feature.
#include <gtest/gtest.h>

#include <set>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PickScreen.h"
#include "games/sandoric4/SN4Gameplay.h"
#include "games/sandoric4/SN4Network.h"
#include "games/sandoric4/SN4PharaohFeature.h"
#include "games/sandoric4/SN4SekharaFeature.h"
#include "platform/media/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/ImmediateGui.h"
#include "engine/core/FormatExtensions.h"
#include "engine/network/SpinReport.h"
#include "tests/games/AnswerProblem.h"
#include "tests/games/ShippedGameFixture.h"

namespace sandoric4test {
namespace {

using namespace shippedgame;
using HVGS::Sandoric4::SN4Network;
using HVGS::Sandoric4::SN4PharaohFeature;
using HVGS::Sandoric4::SN4ReelsRandomizer;
using HVGS::Sandoric4::SN4SekharaFeature;
using HVGS::Sandoric4::SN4SpinFeatureReel;
using ::restartLevel;

TEST(Sandoric4URLs, EachRequestTypeHasItsFileAndTheRowBindsItButNoChoice) {
  platform::Engine::Reset();
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  // The type must match exactly, so SPIN in capitals has no file, and a missing type has none
  // either. The file name need not repeat the type: gamble_spin goes to spin_gamble.php.
  const struct {
    std::optional<std::string_view> type;
    std::optional<std::string> path;
  } cases[] = {{"start_session", "games/sandoric_4_ss/game_session.php"},
               {"feature_spin", "games/sandoric_4_ss/feature_spin.php"},
               {"gamble_spin", "games/sandoric_4_ss/spin_gamble.php"},
               {"feature_choose", std::nullopt},
               {"SPIN", std::nullopt},
               {std::nullopt, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(Network::GameInfo::GetGameURL("sandoric_4_ss", c.type), c.path);
  EXPECT_EQ(Network::GameInfo::Data->get("sandoric_4_ss")->GameName, "Sandoric4");
  Network::GameInfo::Data.reset();
}

/// A prism of six faces over `materials` names.
SN4ReelsRandomizer* MakePrism(int materials) {
  auto* go = platform::GameObject::Create("Prism");
  for (int i = 0; i < 6; ++i) platform::GameObject::Create("Face" + std::to_string(i))->SetParent(go, false);
  // The object is inactive while its materials are added, so that the component starts with the
  // full list. Its choice for face 0 at start depends on how many there are.
  go->SetActive(false);
  auto* prism = go->AddComponent<SN4ReelsRandomizer>();
  for (int i = 0; i < materials; ++i) prism->symbolMaterials.push_back("m" + std::to_string(i));
  go->SetActive(true);
  // A tick of zero length lets the component start without any time passing.
  platform::Engine::Tick(0);
  return prism;
}

TEST(Sandoric4Restart, TheResetButtonLoadsTheGameSceneItselfWithoutItsLoader) {
  platform::Engine::Reset();
  // The registered scene holds a single object with a known name, so finding that object proves
  // that this scene was loaded.
  platform::SceneManager::RegisterScene("Sandoric4", {{"objects", Json::array({{{"name", "Reloaded"}}})}});
  auto* go = platform::GameObject::Create("Debug");
  go->AddComponent<restartLevel>();
  platform::Engine::Tick(0.02);
  EXPECT_EQ(platform::ImmediateGui::Buttons(), std::vector<std::string>{"Reset"});
  EXPECT_FALSE(platform::GameObject::Find("Reloaded"));
  platform::ImmediateGui::Click("Reset");
  // A few ticks are run because the click and the scene load are handled by the engine's loop.
  for (int i = 0; i < 3; ++i) platform::Engine::Tick(0.02);
  EXPECT_TRUE(platform::GameObject::Find("Reloaded")) << "no loader scene, no session on the way";
  EXPECT_EQ(platform::SceneManager::ActiveSceneName(), "Sandoric4");
  platform::Engine::Reset();
}

TEST(Sandoric4Prisms, TheFaceGetsItsMaterialAndTheDecoysNeverTheLastOrAlternateForTwo) {
  platform::Engine::Reset();
  // The decoys are random; a fixed seed gives the same draws in each run.
  platform::Random::Seed(5);
  auto* six = MakePrism(6);
  EXPECT_EQ(six->FaceMaterial(0), 5) << "at start face 0 shows the last material";
  for (int draw = 0; draw < 40; ++draw) {
    // Face and material go round together from 0 to 5. The last material, 5, is therefore asked
    // for on face 5, which shows that it may be the result although it may not be a decoy.
    const int id = draw % 6, bonus = draw % 6;
    six->Randomize(id, bonus);
    EXPECT_EQ(six->FaceMaterial(id), bonus);
    for (int f = 0; f < 6; ++f)
      if (f != id) {
        EXPECT_LT(six->FaceMaterial(f), 5) << "the last material is never a decoy";
      }
  }
  auto* two = MakePrism(2);
  EXPECT_EQ(two->FaceMaterial(0), 0) << "two materials: face 0 starts on the first";
  two->Randomize(4, 1);
  // The faces are walked from the chosen one and wrap past 5: face 4 shows 1, face 5 shows 0, face
  // 0 shows 1, and so on in turn.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(two->FaceMaterial((4 + i) % 6), (1 + i) % 2) << i;
  // A face past the materials, and a prism with one: clamped, logged, never a crash.
  platform::LogCapture log;
  // Material 7 does not exist with two materials, so the last one, 1, is used.
  two->Randomize(0, 7);
  EXPECT_EQ(two->FaceMaterial(0), 1);
  EXPECT_TRUE(log.Contains("clamped"));
  auto* one = MakePrism(1);
  one->Randomize(2, 0);
  // With a single material there is nothing to tell a decoy from the result, so all six faces show
  // it.
  for (int f = 0; f < 6; ++f) EXPECT_EQ(one->FaceMaterial(f), 0);
  EXPECT_TRUE(log.Contains("one material"));
  platform::Engine::Reset();
}

class Sandoric4 : public ShippedGameFixture {
 protected:
  void Open() {
    OpenGame("sandoric_4_ss.bundle", "sandoric_4_ss", "Sandoric4");
    // The network object is kept under its own type because the tests call its feature reading
    // directly. It is taken again at each Open, after a restart too.
    sn4 = dynamic_cast<SN4Network*>(net);
    ASSERT_TRUE(sn4);
  }
  static Network::SSSpinResponse Answer(const std::vector<std::pair<std::string, std::string>>& feature) {
    Network::SSSpinResponse a;
    // The result and its feature map are optional and must exist before any key can be stored.
    a.res.emplace();
    a.res->feature.emplace();
    // Each value goes in as JSON text, even a number such as 14, so the reading code has to
    // convert it.
    for (const auto& [k, v] : feature) (*a.res->feature)[k] = Json(v);
    return a;
  }
  /// Waits for the prism screen, presses its start and waits until it has gone; its report.
  HVEngine::Gameplay::PickReport PlayPrisms(bool pressStop = false) {
    HVEngine::Gameplay::PickReport out;
    EXPECT_TRUE(RunGame([] { return HVComponent::InstanceExists<SN4PharaohFeature>(); }, 60));
    auto* screen = HVComponent::GetInstance<SN4PharaohFeature>(false);
    // Without a screen the empty report is returned, and the caller's check for one line then
    // fails as well.
    if (!screen) return out;
    EXPECT_TRUE(RunGame([&] { return screen->PickOpen(); }, 10));
    EXPECT_TRUE(Tap(screen->StartButton()));
    if (pressStop) {
      EXPECT_TRUE(RunGame([] { return platform::GameObject::Find("Prisms/Stop") != nullptr; }, 3));
      EXPECT_TRUE(Tap(platform::GameObject::Find("Prisms/Stop")));
    }
    EXPECT_TRUE(RunGame([&] {
      // Closed reports are handed out once, so they are gathered on each pass. They are taken
      // before the check that the screen has gone, so a report that arrives together with the
      // closing is not missed.
      for (auto& [name, r] : HVEngine::Gameplay::PickScreens::TakeClosedReports()) {
        out.lines.insert(out.lines.end(), r.lines.begin(), r.lines.end());
        out.failures.insert(out.failures.end(), r.failures.begin(), r.failures.end());
      }
      return !HVComponent::InstanceExists<SN4PharaohFeature>();
    }, 30));
    return out;
  }
  SN4Network* sn4 = nullptr;
};

TEST_F(Sandoric4, TheShippedSceneLoadsWithoutAComplaintAndPlaysTheServersSymbols) {
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ExpectSymbolsMatchTheServer(ReelsetAt(0));
  std::vector<std::string> types;
  for (const char* scene : {"Sandoric4", "Sandoric4Loader"})
    ComponentTypes(ShippedScenes("sandoric_4_ss.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
}

TEST_F(Sandoric4, TheFeatureKeysReadTheWildReelsTruncateTheCoinsAndANewFeatureClearsTheLastOnes) {
  Open();
  Reelset* r = ReelsetAt(0);
  const struct {
    const char* wild;
    bool r3, r4, r5;
  } cases[] = {{"3,5", true, false, true}, {"", false, false, false}, {"4", false, true, false}, {"345", true, true, true}};
  // The flags are static and keep their values between rows, so a row such as the empty text also
  // proves that the wild reels of the row before are cleared. The digits are found with or without
  // commas, as 345 shows.
  for (const auto& c : cases) {
    sn4->CustomProcessFeatureSS(r, Answer({{"spins_done", "0"}, {"spins_left", "14"}, {"freespins", "14"},
                                           {"multiplier", "3"}, {"wild_reels", c.wild}}));
    EXPECT_EQ(SN4PharaohFeature::reel3wild, c.r3) << c.wild;
    EXPECT_EQ(SN4PharaohFeature::reel4wild, c.r4) << c.wild;
    EXPECT_EQ(SN4PharaohFeature::reel5wild, c.r5) << c.wild;
    EXPECT_EQ(SN4PharaohFeature::spins, 14);
    EXPECT_EQ(SN4PharaohFeature::multiplier, 3);
    EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, 3);
  }
  // Three spins are done here, so this answer belongs to a running feature. The answers with
  // spins_done 0 start a new one.
  Network::SSSpinResponse free = Answer({{"spins_done", "3"}, {"spins_left", "11"}, {"multiplier", "2"}});
  HVGS::Sandoric4::SN4Network::SN4FeatureSpinResponse keys;
  // The coins become a whole number: 999.99 must give 999, where rounding would give 1000.
  keys.sekhara_feature = SN4Network::SekhFeature{999.99f, "5"};
  free.added = std::make_shared<const HVGS::Sandoric4::SN4Network::SN4FeatureSpinResponse>(keys);
  sn4->CustomProcessFeatureSS(r, free);
  EXPECT_EQ(SN4SekharaFeature::credits, 999) << "truncated towards zero";
  // The record is absent here, not zero. Resetting the coins for such an answer would lose them
  // before the falcon pick is shown.
  free.added = std::make_shared<const HVGS::Sandoric4::SN4Network::SN4FeatureSpinResponse>();
  sn4->CustomProcessFeatureSS(r, free);
  EXPECT_EQ(SN4SekharaFeature::credits, 999) << "a free spin without the record leaves the coins";
  // With spins_done back at 0 a new feature starts, and the coins kept until now must go.
  sn4->CustomProcessFeatureSS(r, Answer({{"spins_done", "0"}, {"spins_left", "10"}, {"freespins", "10"}}));
  EXPECT_EQ(SN4SekharaFeature::credits, 0) << "a new feature never pays the last one's coins";
  EXPECT_FALSE(SN4Network::serverCoins);
}

TEST_F(Sandoric4, ThePrismsLandOnTheServersFacesAndAStopPressLandsThemAllAtOnce) {
  Open();
  // These statics take the place of an answer and have to be set before the screen opens, because
  // it picks its faces from them.
  SN4PharaohFeature::spins = 14;
  SN4PharaohFeature::multiplier = 3;
  SN4PharaohFeature::reel3wild = SN4PharaohFeature::reel4wild = true;
  SN4PharaohFeature::reel5wild = false;
  SN4PharaohFeature::serverWilds = "3,4";
  auto* holder = dynamic_cast<HVGS::Sandoric4::SN4Screens*>(controller->GameScreens());
  ASSERT_TRUE(holder && holder->pharaohFeature.Get());
  // The button must not spin into a free spin here.
  button->RegisterStateUpdater("TestHold", [] { return true; }, false);
  auto* screen = HVComponent::GetInstance(holder->pharaohFeature.Get());
  ASSERT_TRUE(screen);
  RunFor(0.1);
  // The numbers are face indexes and not the values themselves: 14 spins and multiplier 3 both lie
  // on face 2 of their own prism.
  EXPECT_EQ(screen->spinsReel.Get()->bonus, 2);
  EXPECT_EQ(screen->multiReel.Get()->bonus, 2);
  EXPECT_EQ(screen->wild1Reel.Get()->bonus, 2) << "both 3 and 4: the reel-4 face";
  // Reel 5 has its own prism, and face 0 is the one for a reel that is not wild.
  EXPECT_EQ(screen->wild2Reel.Get()->bonus, 0);
  EXPECT_EQ(HVSharedData::freeGames, 14);
  ASSERT_TRUE(Tap(screen->StartButton()));
  ASSERT_TRUE(RunGame([] { return platform::GameObject::Find("Prisms/Stop") != nullptr; }, 2));
  // The time of the press is kept to check that the screen then stays for at least 2 s, with the
  // landed faces in view.
  const double pressed = platform::Time::GameTime();
  ASSERT_TRUE(Tap(platform::GameObject::Find("Prisms/Stop")));
  // Nothing is run between the press and this check, so all four prisms must have landed in the
  // press itself.
  EXPECT_EQ(screen->stoppedReels, 4) << "every prism reports at the press";
  for (const auto* reel : {&screen->spinsReel, &screen->multiReel, &screen->wild1Reel, &screen->wild2Reel})
    EXPECT_EQ(reel->Get()->FrontMaterial(), reel->Get()->bonus);
  // Just short of the 2 s, where the screen must still be there.
  RunFor(1.9);
  EXPECT_TRUE(HVComponent::InstanceExists<SN4PharaohFeature>());
  std::vector<std::string> lines, failures;
  ASSERT_TRUE(RunGame([&] {
    for (auto& [name, r] : HVEngine::Gameplay::PickScreens::TakeClosedReports()) {
      lines.insert(lines.end(), r.lines.begin(), r.lines.end());
      failures.insert(failures.end(), r.failures.begin(), r.failures.end());
    }
    return !HVComponent::InstanceExists<SN4PharaohFeature>();
  }, 5));
  EXPECT_GE(platform::Time::GameTime() - pressed, 2.0);
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, 3);
  ASSERT_EQ(lines.size(), 1u);
  // The line gives the faces shown first and the server's values in brackets after them, so the
  // shared prism's loss of reel 3 can be read from it.
  EXPECT_EQ(lines[0], "prisms: 14 spins x3, reels 4 wild (server 14, 3, 3,4)");
  EXPECT_EQ(failures.size(), 1u) << "reels 3 and 4 share a prism: it shows the one";
}

TEST_F(Sandoric4, AWholeFeaturePaysTheFalconsCoinsOnceAndWhatItShowsIsTheServers) {
  Open();
  ScriptTrigger();
  const double before = HVSharedData::playerBalance.Value();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  const HVEngine::Gameplay::PickReport prisms = PlayPrisms();
  ASSERT_EQ(prisms.lines.size(), 1u);
  EXPECT_TRUE(prisms.failures.empty()) << prisms.failures.front();
  // The number of free spins is needed twice: for the time limit of 60 a spin and for the count of
  // requests once the falcons appear.
  const int spins = SN4PharaohFeature::spins;
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<SN4SekharaFeature>(); }, 60.0 * spins));
  // The falcon pick must come after the last free spin, with each spin requested once.
  EXPECT_EQ(Count("games/sandoric_4_ss/feature_spin.php"), spins);
  EXPECT_TRUE(button->Blocked()) << "the falcon pick holds the button";
  auto* pick = HVComponent::GetInstance<SN4SekharaFeature>(false);
  ASSERT_TRUE(RunGame([&] { return pick->PickOpen(); }, 5));
  // The list is copied before the tap, so the falcons that were not chosen can still be reached
  // after the pick.
  const std::vector<platform::GameObject*> falcons = pick->ClosedItems();
  // Two are needed: one to pick and another to show that it no longer takes a tap.
  ASSERT_GE(falcons.size(), 2u);
  const double shown = HVSharedData::playerWin.Value();
  ASSERT_TRUE(Tap(falcons[1]));
  EXPECT_FALSE(Tap(falcons[0])) << "the other falcons are off";
  // The coins join the shown win with the tap itself, before the screen closes.
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), shown + SN4SekharaFeature::credits);
  const HVEngine::Gameplay::PickReport r = pick->TakeReport();
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_TRUE(r.failures.empty()) << r.failures.front();
  pick->CloseDialog();  // the close button after the tap: the coins are not paid again
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 10));
  auto* wins = HVComponent::GetInstance<HVFeatureWins>(false);
  ASSERT_TRUE(RunGame([&] { return wins->CountStarted(); }, 3));
  // The feature's reported win already includes the coins, so a second payment would push the
  // counted total past it. The margin covers rounding below a hundredth.
  EXPECT_NEAR(wins->Target(), *Network::SpinReport::featureWin, 0.005) << "the feature's win holds the coins once";
  ASSERT_TRUE(RunGame([&] { return !HVComponent::InstanceExists<HVFeatureWins>() && AtRest(); }, 30));
  // The client adds up its own balance during the feature, and at rest it must agree with the
  // server's.
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), ServerBalance());
  EXPECT_GT(HVSharedData::playerBalance.Value(), before - 10 - 1e-9);
}

TEST_F(Sandoric4, TheFalconClosedWithoutAPickStillAddsTheCoinsAndEndsTheFeatureOnce) {
  Open();
  // The state at the end of a feature is set by hand: coins waiting, a win of 100 and no free
  // games left. The call to DeactivateFeature then has to open the falcon pick instead of ending
  // the feature.
  SN4SekharaFeature::credits = 2500;
  HVSharedData::playerWin.SetValue(100);
  HVSharedData::freeGames = 0;
  controller->SetObjectsState(true);
  if (auto* label = controller->freeGamesLabel.Get()) label->GetGameObject().SetActive(true);
  controller->DeactivateFeature();
  ASSERT_TRUE(HVComponent::InstanceExists<SN4SekharaFeature>());
  EXPECT_TRUE(button->Blocked());
  auto* pick = HVComponent::GetInstance<SN4SekharaFeature>(false);
  pick->CloseDialog();
  // The second close must do nothing. Paying again would give 5100 instead of 100 + 2500 = 2600.
  pick->CloseDialog();
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), 2600) << "the server paid them: they join the win once";
  int dialogs = 0;
  ASSERT_TRUE(RunGame([&] {
    // The largest number of win dialogs present at one time is kept. An end that ran twice could
    // open two of them, and asking only whether one exists would not tell. An absent list counts
    // as none.
    dialogs = std::max(dialogs, static_cast<int>(HVComponent::GetInstances<HVFeatureWins>().value_or(std::vector<HVFeatureWins*>{}).size()));
    return !HVComponent::InstanceExists<SN4SekharaFeature>() && HVComponent::InstanceExists<HVFeatureWins>();
  }, 10));
  RunFor(0.5);
  EXPECT_EQ(dialogs, 1) << "the base end runs once";
}

TEST_F(Sandoric4, ARestartAtTheAwardShowsThePrismsAgainAndOneMidFeatureSpinsOn) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  // The restart comes while the award dialog is up, before the prisms and before any free spin.
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureDialog>(); }, 30));
  const int spins = SN4PharaohFeature::spins;
  Restart();
  Open();
  // The stop button is pressed this time, so the report after a restart is also checked for prisms
  // that were landed by hand.
  const HVEngine::Gameplay::PickReport prisms = PlayPrisms(true);
  ASSERT_EQ(prisms.lines.size(), 1u);
  // The server's part of the line must begin with the number of spins awarded before the restart,
  // which shows that the same award was read again.
  EXPECT_NE(prisms.lines[0].find("(server " + std::to_string(spins) + ","), std::string::npos) << prisms.lines[0];
  // One free spin is completed first, so the next restart finds a feature that is under way and
  // must not show the prisms again.
  ASSERT_TRUE(RunGame([&] { return Count("games/sandoric_4_ss/feature_spin.php") == 1 && AtRest(); }, 30));
  Restart();
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_FALSE(HVComponent::InstanceExists<SN4PharaohFeature>());
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<SN4SekharaFeature>(); }, 60.0 * spins));
  // The spin made before the second restart is included, so a repeated spin would give one too
  // many and a lost one would give one too few.
  EXPECT_EQ(Count("games/sandoric_4_ss/feature_spin.php"), spins) << "every free spin once";
}

// The sekhara feature's coins are a win: out of reason, they fail the answer as a malformed one.
TEST(Sandoric4AnswerBounds, SekharaCoinsOutOfReasonFailTheAnswer) {
  // The cases cover an ordinary amount, a negative one and one past the upper bound:
  // 2,199,023,255,552 against 1,000,000,000,000.
  const struct {
    const char* answer;  ///< the answer's "res"
    // Null means that the answer is accepted. Otherwise the whole message is compared, including
    // the field name and the figure.
    std::optional<std::string> problem;
  } cases[] = {
      {R"({"paytable_win":0,"sekhara_feature":{"coins":250,"multiplier":"5"}})", std::nullopt},
      {R"({"paytable_win":0,"sekhara_feature":{"coins":-250}})", "sekhara_feature.coins -250 is negative"},
      // 2^41: a float holds it exactly.
      {R"({"paytable_win":0,"sekhara_feature":{"coins":2199023255552}})",
       "sekhara_feature.coins 2199023255552 is past the bound of 1,000,000,000,000 coins (maxCoins)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gametests::AnswerProblemOf<SN4Network::SN4FeatureSpinResponseRaw>(c.answer), c.problem) << c.answer;
}

}  // namespace
}  // namespace sandoric4test
