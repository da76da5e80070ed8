// Vexcrank against the local game server: its URL table and row, the wheel's
// pre-rotation table and what a pre-rotated ring stops on, the feature keys
// of answers and of a resume, the end-of-feature dialog's timed count, the
// shipped scene against the server's game file, a whole feature from the
// trigger through the wheel and its panel to the total, and restarts at the
// award (one press starts play) and mid-feature.
#include <gtest/gtest.h>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PickScreen.h"
#include "games/vexcrank/GameNetwork.h"
#include "games/vexcrank/Gameplay.h"
#include "games/vexcrank/WheelFeature.h"
#include "tests/games/ShippedGameFixture.h"

namespace vexcranktest {
namespace {

using namespace shippedgame;
using HVGS::Vexcrank::FreeSpinsWon;
using HVGS::Vexcrank::GameNetwork;
using HVGS::Vexcrank::VXFeature;
using HVGS::Vexcrank::VXFeatureDialog;

// The path is looked up twice, straight from the game's table and through its row in the game
// registry, so a row bound to another table fails as well.
TEST(VexcrankURLs, EachRequestTypeHasItsFileAndTheRowBindsItButNoChoice) {
  platform::Engine::Reset();
  // The registry is shared, so it is emptied before the build and again at the end; rows from
  // another test can neither help this one nor be left behind by it.
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  const struct {
    std::optional<std::string_view> type;
    std::optional<std::string> path;
  } cases[] = {{"start_session", "games/vexcrank/game_session.php"},
               {"spin", "games/vexcrank/spin.php"},
               {"feature_spin", "games/vexcrank/feature_spin.php"},
               {"paytable", "games/vexcrank/paytable.php"},
               {"awards", "games/vexcrank/get_awards.php"},
               {"gamble_spin", "games/vexcrank/spin_gamble.php"},
               {"gamble_finish", "games/vexcrank/spin_gamble_finish.php"},
               {"feature_choose", std::nullopt},
               {"Spin", std::nullopt},
               {std::nullopt, std::nullopt}};
  // The last three cases must give no path: a type without a file, a known type with a capital
  // letter, since the match is case-sensitive, and no type at all.
  for (const auto& c : cases) {
    EXPECT_EQ(GameNetwork::GameURLSS(c.type), c.path) << c.type.value_or("(null)");
    EXPECT_EQ(Network::GameInfo::GetGameURL("vexcrank", c.type), c.path);
  }
  EXPECT_EQ(Network::GameInfo::Data->get("vexcrank")->GameName, "Vexcrank");
  Network::GameInfo::Data.reset();
}

// Checks the pre-turn as a round trip. PreSlot() goes back by the ring's step from the highest
// slot that holds the value, PreRotation() gives that slot's angle, and LandingValue() goes from
// the angle forward by the step and must read the same value again.
TEST(VexcrankWheel, EachValueIsPreTurnedToItsHighestSlotAndTheTurnStopsOnIt) {
  // The rings' tables as the wheel is painted; the angles each value is pre-turned to, worked out by hand.
  const struct {
    bool outer;
    int value, slot;
    float angle;
  } cases[] = {{true, 5, 15, -133.52f}, {true, 10, 14, -148.43f}, {true, 15, 16, -119.0f}, {true, 20, 8, 122.0f},
               {false, 2, 9, -91.71f},  {false, 3, 8, -121.72f},  {false, 4, 10, -62.34f}, {false, 5, 2, 58.08f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.outer ? "outer " : "inner ") << c.value);
    const int slot = c.outer ? VXFeature::PreSlot(VXFeature::fgValues, c.value, VXFeature::fgStep)
                             : VXFeature::PreSlot(VXFeature::mValues, c.value, VXFeature::mStep);
    EXPECT_EQ(slot, c.slot);
    const std::optional<float> angle =
        c.outer ? VXFeature::PreRotation(VXFeature::fgValues, VXFeature::fgPositions, c.value, VXFeature::fgStep)
                : VXFeature::PreRotation(VXFeature::mValues, VXFeature::mPositions, c.value, VXFeature::mStep);
    // Fatal, because the angle is dereferenced from here on.
    ASSERT_TRUE(angle);
    // The angles in the table are rounded to two decimals, so they may be off by up to 0.005.
    EXPECT_NEAR(*angle, c.angle, 0.005);
    const std::optional<int> landed =
        c.outer ? VXFeature::LandingValue(VXFeature::fgValues, VXFeature::fgPositions, *angle, VXFeature::fgStep)
                : VXFeature::LandingValue(VXFeature::mValues, VXFeature::mPositions, *angle, VXFeature::mStep);
    EXPECT_EQ(landed, c.value) << "the turn moves the ring its step on";
  }
  // A value on no slot: no turn; an unturned ring stops on the slot its step reaches.
  EXPECT_FALSE(VXFeature::PreRotation(VXFeature::fgValues, VXFeature::fgPositions, 7, VXFeature::fgStep));
  EXPECT_FALSE(VXFeature::PreRotation(VXFeature::mValues, VXFeature::mPositions, 1, VXFeature::mStep));
  EXPECT_EQ(VXFeature::LandingValue(VXFeature::fgValues, VXFeature::fgPositions, 0, VXFeature::fgStep), 15);
  EXPECT_EQ(VXFeature::LandingValue(VXFeature::mValues, VXFeature::mPositions, 0, VXFeature::mStep), 3);
  EXPECT_FALSE(VXFeature::LandingValue(VXFeature::mValues, VXFeature::mPositions, 12.5f, VXFeature::mStep))
      << "a rotation that is no slot's";
  // With a ring whose highest match lies below the step, the slot wraps round.
  constexpr std::array<int, 4> values{9, 1, 1, 1};
  // The 9 is at slot 0 and the step is 2: 0 - 2 = -2 wraps to 2 on a ring of four. From slot 2 the
  // step leads to 4, which is slot 0 again.
  EXPECT_EQ(VXFeature::PreSlot(values, 9, 2), 2);
}

// Runs the shipped game against the local server. Open() has to come before any use of vx, and
// again after a restart, because it is what points vx at the network object of the game now
// loaded.
class Vexcrank : public ShippedGameFixture {
 protected:
  void Open() {
    OpenGame("vexcrank.bundle", "vexcrank", "Vexcrank");
    vx = dynamic_cast<GameNetwork*>(net);
    ASSERT_TRUE(vx);
  }
  /// A spin answer whose feature block holds `feature`.
  static Network::SSSpinResponse Answer(const std::vector<std::pair<std::string, std::string>>& feature) {
    Network::SSSpinResponse a;
    a.res.emplace();
    a.res->feature.emplace();
    // The values go in as JSON strings even where they are numbers, so the game's hook has to
    // parse them; that is also how the test can send one that is no number.
    for (const auto& [k, v] : feature) (*a.res->feature)[k] = Json(v);
    return a;
  }
  /// Presses the wheel's button once it waits for it; the wheel's report lines.
  std::vector<std::string> PlayWheel() {
    // Goes through the wheel's whole life in order: it appears, opens for the pick, is pressed and
    // disappears. Without a wheel the result is empty, which the callers catch by expecting
    // exactly one line.
    EXPECT_TRUE(RunGame([] { return HVComponent::InstanceExists<VXFeature>(); }, 60));
    auto* wheel = HVComponent::GetInstance<VXFeature>(false);
    if (!wheel) return {};
    EXPECT_TRUE(RunGame([&] { return wheel->PickOpen(); }, 10));
    EXPECT_TRUE(Tap(wheel->StartButton()));
    std::vector<std::string> lines;
    EXPECT_TRUE(RunGame([&] {
      // Reports are taken before the look at whether the wheel still exists, so the last poll,
      // which finds it gone, still collects what it reported on closing.
      for (auto& [name, r] : HVEngine::Gameplay::PickScreens::TakeClosedReports()) {
        lines.insert(lines.end(), r.lines.begin(), r.lines.end());
        EXPECT_TRUE(r.failures.empty()) << r.failures.front();
      }
      return !HVComponent::InstanceExists<VXFeature>();
    }, 20));
    return lines;
  }
  GameNetwork* vx = nullptr;
};

TEST_F(Vexcrank, TheShippedSceneLoadsWithoutAComplaintAndPlaysTheServersSymbols) {
  // The capture starts before the game is opened, so errors logged while the scene loads are
  // counted.
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ExpectSymbolsMatchTheServer(ReelsetAt(0));
  std::vector<std::string> types;
  for (const char* scene : {"Vexcrank", "VexcrankLoader"}) ComponentTypes(ShippedScenes("vexcrank.bundle")[scene]["objects"], types);
  // A component type named in the game scene or the loader scene must be known to the type
  // registry. Testing them one by one names the missing type in the failure.
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
}

TEST_F(Vexcrank, TheFeatureKeysSetTheWheelsValuesOnlyAtTheStartAndTheMultiplierOnlyWhenSent) {
  Open();
  Reelset* r = ReelsetAt(0);
  // Both the free games and the answer's spins_left say 15 here, with no spin done yet, so the
  // wheel's outer value becomes 15.
  HVSharedData::freeGames = 15;
  vx->CustomProcessFeatureSS(r, Answer({{"spins_done", "0"}, {"spins_left", "15"}, {"multiplier", "3"}}));
  EXPECT_EQ(vx->freeSpins, 15);
  EXPECT_EQ(vx->multiplier, 3);
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, 3);
  HVSharedData::winMultiplier = 1;  // as the base sets it before every answer's hook
  // Now both say 14, but spins_done is 1, so the outer value has to stay at 15.
  HVSharedData::freeGames = 14;
  vx->CustomProcessFeatureSS(r, Answer({{"spins_done", "1"}, {"spins_left", "14"}}));
  EXPECT_EQ(vx->freeSpins, 15) << "only the first answer sets the wheel's outer value";
  EXPECT_EQ(vx->multiplier, 3) << "no multiplier: the previous feature's stays";
  // The game's own multiplier keeps its 3, but the shared one is written only when an answer
  // carries a multiplier, so it stays at the 1 set above.
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, 1);
  platform::LogCapture log;
  vx->CustomProcessFeatureSS(r, Answer({{"spins_done", "2"}, {"multiplier", "lots"}}));
  // A text that is no number is logged and leaves the last good value in place.
  EXPECT_EQ(vx->multiplier, 3);
  EXPECT_TRUE(log.Contains("no number"));
  // A restore with no spin done marks the feature; the next answer with a feature block clears it.
  Network::HVNetworkGame::unfinishedFeature = Answer({{"spins_done", "0"}, {"spins_left", "10"}, {"multiplier", "4"}}).res->feature;
  // The resume hook reads the unfinished feature set above and no spin answer: its 10 spins and
  // multiplier of 4 replace the 15 and 3 from before.
  vx->CustomResumeFeature();
  EXPECT_TRUE(GameNetwork::resumeFeatureFromStart);
  EXPECT_EQ(vx->freeSpins, 10);
  EXPECT_EQ(vx->multiplier, 4);
  // Removed before the next answer, so that the answer's feature block alone accounts for the
  // cleared mark. The field is static and would otherwise outlive this test.
  Network::HVNetworkGame::unfinishedFeature.reset();
  vx->CustomProcessFeatureSS(r, Answer({{"spins_done", "1"}, {"spins_left", "9"}}));
  EXPECT_FALSE(GameNetwork::resumeFeatureFromStart);
}

TEST_F(Vexcrank, TheEndDialogWaitsHoldsItsPoseAndDismissesOnceAfterTheCount) {
  Open();
  // A win of 0 leaves nothing to count, while 1234 is still counting when the hold begins; the two
  // passes cover both ways into the held pose.
  for (const double win : {0.0, 1234.0}) {
    SCOPED_TRACE(win);
    // The win is set before the dialog is created, since it is the amount the dialog counts to.
    HVSharedData::playerWin.SetValue(win);
    auto* holder = dynamic_cast<HVGS::Vexcrank::Screens*>(controller->GameScreens());
    ASSERT_TRUE(holder && holder->featureWins.Get());
    auto* wins = dynamic_cast<HVGS::Vexcrank::FeatureWins*>(HVComponent::GetInstance(holder->featureWins.Get()));
    ASSERT_TRUE(wins);
    auto* label = wins->GetGameObject().FindChild("Label")->GetComponent<platform::Label>();
    auto* anim = wins->GetGameObject().GetComponent<platform::Animator>();
    // A marker text, so that any early write by the count shows.
    label->SetText("untouched");
    RunUntil([&] { return wins->Elapsed() >= 1.6f; });
    EXPECT_EQ(label->Text(), "untouched") << "nothing before 1.667 s";
    // The held pose, step by step: a count done by 3.5 s resumes it at the window's first step only.
    std::vector<float> speeds;
    // Stops just short of the end of the hold; the 1e-4 covers rounding in the summed time. Ticks
    // of one fixed step give one speed sample per step.
    while (wins->Elapsed() < HVGS::Vexcrank::FeatureWins::kHoldTo - 1e-4f) {
      platform::Engine::Tick(platform::Time::kFixedDeltaTime);
      if (wins->Elapsed() >= HVGS::Vexcrank::FeatureWins::kHoldFrom) speeds.push_back(anim->Speed());
    }
    // Guards the checks that follow: front() needs a sample, and the loop over the later ones
    // would pass unnoticed on an empty window.
    ASSERT_GE(speeds.size(), 8u);
    // With nothing to count the animation runs at speed 1 on the first step; with 1234 it is held
    // at 0. From the second step on it is 0 in both cases.
    EXPECT_EQ(speeds.front(), win == 0 ? 1.0f : 0.0f);
    for (std::size_t i = 1; i < speeds.size(); ++i) EXPECT_EQ(speeds[i], 0.0f) << i;
    ASSERT_TRUE(RunUntil([&] { return wins->Dismissing(); }));
    EXPECT_GE(wins->Elapsed(), HVGS::Vexcrank::FeatureWins::kHoldTo);
    EXPECT_DOUBLE_EQ(wins->Current(), win);
    EXPECT_TRUE(wins->Resumed());
    // The dialog has to be gone before the next pass, which creates its own.
    ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<HVFeatureWins>(); }, 10));
  }
}

TEST_F(Vexcrank, AFeatureTurnsTheWheelToTheServersValuesAndPaysEveryFreeSpinMultiplied) {
  Open();
  ScriptTrigger();
  const double before = HVSharedData::playerBalance.Value();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<VXFeatureDialog>(); }, 30));
  const std::vector<std::string> lines = PlayWheel();
  ASSERT_EQ(lines.size(), 1u);
  // The line names the values the rings landed on and then the server's. Both halves are built
  // from the same two fields, so a wheel that stops elsewhere does not match.
  EXPECT_EQ(lines[0], "wheel: " + std::to_string(vx->freeSpins) + " free spins x" + std::to_string(vx->multiplier) +
                          " (server " + std::to_string(vx->freeSpins) + ", " + std::to_string(vx->multiplier) + ")");
  ASSERT_TRUE(HVComponent::InstanceExists<FreeSpinsWon>());
  EXPECT_TRUE(button->Blocked()) << "the panel holds the spin button";
  // No free spin may be requested before the panel has closed.
  EXPECT_EQ(Count("games/vexcrank/feature_spin.php"), 0);
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<FreeSpinsWon>(); }, 10));
  const int spins = vx->freeSpins;
  // The time limit grows with the feature, 60 s for each free spin the wheel awarded.
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 60.0 * spins));
  EXPECT_GE(Count("games/vexcrank/feature_spin.php"), spins);
  auto* wins = dynamic_cast<HVGS::Vexcrank::FeatureWins*>(HVComponent::GetInstance<HVFeatureWins>(false));
  ASSERT_TRUE(wins) << "the game's own end dialog";
  // The target is read only once the count has started and the dialog's clock has moved.
  ASSERT_TRUE(RunGame([&] { return wins->CountStarted() && wins->Elapsed() > 0; }, 3));
  const auto ledger = server->ControlGet("ledger");
  double credited = 0;
  for (const auto& e : (*ledger)["ledger"]["entries"]) {
    // A bet starts the sum afresh, so what remains are the wins since the last one: the triggering
    // spin and its feature. Bet, win 5, bet, win 2, win 30 leaves 32.
    if (e.value("kind", std::string()) == "bet") credited = 0;
    if (e.value("kind", std::string()) == "win") credited += e.value("amount", 0.0);
  }
  EXPECT_NEAR(wins->Target(), credited, 0.005) << "the total is what the server credited";
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<HVFeatureWins>(); }, 30));
  ASSERT_TRUE(RunGame([&] { return AtRest(); }, 10));
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), ServerBalance());
  // The round may cost at most 10 net; the 1e-9 lets an exact loss of 10 pass despite rounding.
  EXPECT_GT(HVSharedData::playerBalance.Value(), before - 10 - 1e-9);
}

TEST_F(Vexcrank, ARestartAtTheAwardTurnsTheWheelAgainAndStartsPlayWithOnePressAndOneMidFeatureSpinsOn) {
  Open();
  ScriptTrigger();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<VXFeatureDialog>(); }, 30));
  // Copied before the restart, because Open() replaces vx and the resumed wheel has to be compared
  // with what was awarded before it.
  const int spins = vx->freeSpins, mult = vx->multiplier;
  Restart();
  Open();
  EXPECT_TRUE(GameNetwork::resumeFeatureFromStart);
  const std::vector<std::string> lines = PlayWheel();
  ASSERT_EQ(lines.size(), 1u);
  // Only the server's half is compared here: the restart must bring back the same award.
  EXPECT_NE(lines[0].find("(server " + std::to_string(spins) + ", " + std::to_string(mult) + ")"), std::string::npos)
      << lines[0];
  // The resumed press and the panel's are one: nothing spins while the panel shows, one spin after it,
  // and no second press stops it.
  bool early = false;
  ASSERT_TRUE(RunGame([&] {
    // Once true it stays true, so a request seen at any poll is remembered until the panel has
    // gone.
    early = early || Count("games/vexcrank/feature_spin.php") > 0;
    return !HVComponent::InstanceExists<FreeSpinsWon>();
  }, 10));
  EXPECT_FALSE(early) << "a press while the panel showed";
  ASSERT_TRUE(RunGame([&] { return Count("games/vexcrank/feature_spin.php") == 1; }, 10)) << "play starts";
  auto* cycle = dynamic_cast<HVEngine::Gameplay::SpinReelsetCycle*>(button);
  ASSERT_TRUE(cycle);
  // The reels have to come to rest first; a stop by a second press would show only during the
  // spin.
  ASSERT_TRUE(RunGame([&] { return !ReelsetAt(0)->Spinning(); }, 20));
  EXPECT_FALSE(cycle->wasStopped) << "a second press cut the first free spin short";
  EXPECT_EQ(Count("games/vexcrank/feature_spin.php"), 1);
  // Mid-feature: the free spins go on by themselves, no wheel.
  Restart();
  Open();
  // With a free spin already done the game resumes as free play, so neither the wheel nor a press
  // is needed.
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  ASSERT_TRUE(RunGame([&] { return Count("games/vexcrank/feature_spin.php") >= 1; }, 30));
  EXPECT_FALSE(HVComponent::InstanceExists<VXFeature>());
  // The resumed feature must also reach its end dialog. The limit uses the full number of spins,
  // although some are already played.
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 60.0 * spins));
}

}  // namespace
}  // namespace vexcranktest
