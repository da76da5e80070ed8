// Rosewyn against the local game server: its URL tables and rows, the shipped
// scene against the server's game file, the hearts pick's reveal sequence over
// every count and figure, the feature keys read with their faults mended, the
// win-selection screen, a whole feature from the trigger to the counted payout
// and a client restarted mid-feature that pays nothing twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/gameplay/HVFeatureDialog.h"
#include "games/rosewyn/RWEventHandler.h"
#include "games/rosewyn/RWGameplay.h"
#include "games/rosewyn/RWHeartsFeature.h"
#include "games/rosewyn/RWNetwork.h"
#include "games/rosewyn/RWSymbols.h"
#include "games/rosewyn/RWWinSelection.h"
#include "tests/games/ShippedGameFixture.h"

namespace rosewyntest {
namespace {

using namespace shippedgame;
using HVGS::Rosewyn::RWHeartsFeature;
using HVGS::Rosewyn::RWNetwork;
using HVGS::Rosewyn::RWWinSelection;

TEST(RosewynURLs, BothRowsBindTheirOwnFolder) {
  platform::Engine::Reset();
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  // Each type is asked of both rows, so a row bound to the other's folder fails. A null path means
  // that the type has no file, which also holds for the empty type.
  const struct {
    std::optional<std::string_view> type;
    std::optional<std::string> plain, vip;
  } cases[] = {{"spin", "games/rosewyn/spin.php", "games/rosewyn_vip/spin.php"},
               {"feature_spin", "games/rosewyn/feature_spin.php", "games/rosewyn_vip/feature_spin.php"},
               {"start_session", "games/rosewyn/game_session.php", "games/rosewyn_vip/game_session.php"},
               {"paytable", "games/rosewyn/paytable.php", "games/rosewyn_vip/paytable.php"},
               {"feature_choose", std::nullopt, std::nullopt},
               {"", std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    EXPECT_EQ(Network::GameInfo::GetGameURL("rosewyn", c.type), c.plain);
    EXPECT_EQ(Network::GameInfo::GetGameURL("rosewyn_vip", c.type), c.vip);
  }
  EXPECT_EQ(Network::GameInfo::Data->get("rosewyn_vip")->GameName, "RosewynVIP");
  Network::GameInfo::Data.reset();
}

TEST(RosewynHearts, TheSequenceEndsOnTheServersValuesForEveryCountAndFigure) {
  platform::Engine::Reset();
  // The fixed seed makes the random sequences the same in each run, so a failure named by the
  // trace can be repeated.
  platform::Random::Seed(3);
  const char* colours[] = {"pink", "yellow", "red"};
  for (int bonus = 1; bonus <= 4; ++bonus)
    for (int spins : {10, 12, 15, 20, 0}) {
      // The index of the winning colour: 20 spins end on red, 15 on yellow, and the other figures,
      // 10, 12 and 0, on pink.
      const int won = spins == 20 ? 2 : spins == 15 ? 1 : 0;
      for (int draw = 0; draw < 30; ++draw) {
        SCOPED_TRACE(::testing::Message() << bonus << " " << spins << " " << draw);
        auto* go = platform::GameObject::Create("Hearts");
        auto* hearts = go->AddComponent<RWHeartsFeature>();
        // Both figures are static inputs of BuildOutcome and must be set before the call.
        RWHeartsFeature::reelsetBonus = bonus;
        RWHeartsFeature::spinsBonus = spins;
        hearts->BuildOutcome();
        const auto& o = hearts->outcome;
        ASSERT_FALSE(o.empty());
        // The longest case has three reelset entries, two roses of each of the three colours and
        // the rose that completes the winner. The scene needs at least as many hearts as this.
        EXPECT_LE(o.size(), 10u) << "at most 3 + 2 + 2 + 2 + 1";
        // One reelset comes without a pick, so a bonus of 4 puts three reelset entries in the
        // sequence and a bonus of 1 puts none.
        EXPECT_EQ(std::count(o.begin(), o.end(), "reelset"), bonus - 1);
        EXPECT_EQ(o.back(), colours[won]);
        // Replayed as the pick counts roses: the won colour reaches three on the last entry, no other ever.
        std::map<std::string, int> roses;
        for (std::size_t i = 0; i < o.size(); ++i) {
          if (o[i] == "reelset") continue;
          ++roses[o[i]];
          // Both sides are booleans and must agree at each step. A colour that reaches three early
          // fails, and so does a last entry that brings its colour to any other count.
          EXPECT_EQ(roses[o[i]] == 3, i + 1 == o.size()) << o[i];
        }
        // The value beside the winning colour is 20 or 15 for those figures and 10 for the rest,
        // so 12 and 0 also end on 10.
        EXPECT_EQ(hearts->rosesVal[static_cast<std::size_t>(won)], spins == 20 ? 20 : spins == 15 ? 15 : 10);
        // Each draw gets a new object, so no outcome or rose value carries over from the draw
        // before.
        HVEngine::HVComponent::SafeDestroy(go);
      }
    }
  platform::Engine::Reset();
}

TEST(RosewynKeys, ACountOutsideOneToFourIsClampedAndLoggedAndTheRestReadAsSent) {
  const struct {
    // A null value stands for an answer without the key; the other rows send text, as the
    // remaining keys do.
    Json counted;
    int bonus;
    bool logged;
  } cases[] = {{"3", 3, false}, {"1", 1, false}, {"4", 4, false}, {"0", 1, true},
               {"5", 4, true},  {"-2", 1, true}, {"x", 1, true},  {Json(), 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counted.dump());
    Network::SSFeatureData f;
    // The key is left out for the null row instead of being sent as null.
    if (!c.counted.is_null()) f["nr_counted"] = c.counted;
    // These two keys are the same in each row, which shows that a bad count does not keep the
    // others from being read.
    f["freespins"] = "15";
    f["sets_counted"] = "0,2";
    platform::LogCapture log;
    RWNetwork::ReadFeatureKeys(f);
    EXPECT_EQ(RWHeartsFeature::reelsetBonus, c.bonus);
    // Checked in both directions: a clamped value must be logged, and a good one must not be.
    EXPECT_EQ(log.Contains("nr_counted"), c.logged);
    EXPECT_EQ(RWHeartsFeature::spinsBonus, 15);
    EXPECT_EQ(RWWinSelection::reels_counted, "0,2");
  }
}

class Rosewyn : public ShippedGameFixture {
 protected:
  void Open() {
    OpenGame("rosewyn.bundle", "rosewyn", "Rosewyn");
    // The pointer is taken again at each Open, so a test that restarts the client does not go on
    // with the controller of the earlier run.
    game = dynamic_cast<HVGS::Rosewyn::RWGameplay*>(controller);
    ASSERT_TRUE(game);
  }
  // Reelset 0 is normal play, so the free-game indexes are shifted by one: Handler(2) belongs to
  // ReelsetAt(3).
  HVGS::Rosewyn::RWEventHandler* Handler(int index) const {
    return HVGS::Rosewyn::RWGameplay::HandlerOf(ReelsetAt(static_cast<std::size_t>(index + 1)));
  }
  /// Taps the hearts in order until the pick ends.
  void PlayHearts() {
    ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<RWHeartsFeature>(); }, 60));
    auto* hearts = HVComponent::GetInstance<RWHeartsFeature>(false);
    for (std::size_t i = 0; i < hearts->hearts.size() && HVComponent::InstanceExists<RWHeartsFeature>(); ++i) {
      // The pick can close during the wait. The existence test stands first so that hearts is not
      // read after its screen has gone; the same test is repeated before the tap.
      if (!RunGame([&] { return !HVComponent::InstanceExists<RWHeartsFeature>() || hearts->canClick; }, 5)) break;
      if (!HVComponent::InstanceExists<RWHeartsFeature>()) break;
      ASSERT_TRUE(Tap(hearts->hearts[i].Get()));
    }
    ASSERT_TRUE(RunGame([&] { return !HVComponent::InstanceExists<RWHeartsFeature>(); }, 10));
  }
  /// The server's credits since the last bet (the trigger's): its win and the counted reelsets'.
  static double FeatureCredit() {
    const auto ledger = server->ControlGet("ledger");
    double sum = 0;
    // A missing ledger gives -1, which cannot pass for a feature that won nothing.
    if (!ledger) return -1;
    for (const auto& e : (*ledger)["ledger"]["entries"]) {
      // Each bet restarts the sum, so only the wins after the last one remain. With win 4, bet 10,
      // win 3 and win 5 the result is 8.
      if (e.value("kind", std::string()) == "bet") sum = 0;
      if (e.value("kind", std::string()) == "win") sum += e.value("amount", 0.0);
    }
    return sum;
  }
  HVGS::Rosewyn::RWGameplay* game = nullptr;
};

TEST_F(Rosewyn, TheShippedSceneLoadsWithoutAComplaintAndEachReelsetPlaysTheServersSymbols) {
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ASSERT_EQ(game->reelsets.size(), 5u);
  // A negative index marks the normal reelset; the four free-game reelsets count from 0, one below
  // their place in the list.
  EXPECT_LT(ReelsetAt(0)->multiReelsetIndex, 0) << "normal play apart from the free games";
  for (std::size_t i = 0; i < 5; ++i) {
    ExpectSymbolsMatchTheServer(ReelsetAt(i));
    if (i > 0) {
      EXPECT_EQ(ReelsetAt(i)->multiReelsetIndex, static_cast<int>(i) - 1);
      EXPECT_TRUE(HVGS::Rosewyn::RWGameplay::HandlerOf(ReelsetAt(i))->winCounter.Get()) << i;
    }
  }
  auto* holder = dynamic_cast<HVGS::Rosewyn::RWScreens*>(game->GameScreens());
  ASSERT_TRUE(holder && holder->heartsFeature.Get());
  // The scene must offer a heart for each entry of the longest outcome, or the pick could run out
  // of hearts before the winning rose.
  EXPECT_GE(holder->heartsFeature.Get()->hearts.size(), 10u) << "the longest sequence";
  std::vector<std::string> types;
  for (const char* scene : {"Rosewyn", "RosewynLoader", "RosewynVIP", "RosewynVIPLoader"})
    ComponentTypes(ShippedScenes("rosewyn.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
  // The clips' events are scene data: each reaches a method of its object.
  std::vector<std::string> unbound;
  // The VIP scenes are checked as well, because they ship in the same bundle but are not opened by
  // this test.
  for (const char* scene : {"Rosewyn", "RosewynLoader", "RosewynVIP", "RosewynVIPLoader"}) UnboundEvents(ShippedScenes("rosewyn.bundle")[scene]["objects"], unbound);
  EXPECT_TRUE(unbound.empty()) << unbound.front();
}

TEST_F(Rosewyn, TheWinSelectionRevealsFourPanelsPaysOnlyTheCountedAndShootsByItselfWhenLeft) {
  Open();
  RWHeartsFeature::reelsetBonus = 1;
  // A single reelset is counted, number 2, so just one of the four totals may be paid.
  RWWinSelection::reels_counted = "2";
  game->SetObjectsState(true);
  // The totals are 10, 20, 30 and 40. As they all differ, the amount paid tells which reelset it
  // came from.
  for (int k = 0; k < 4; ++k) Handler(k)->winStorage->SetValue(10.0 * (k + 1));
  HVSharedData::playerWin.SetValue(5);
  game->winsDiscarded = true;  // as the first end call leaves it: the screen's end is the final one
  auto* holder = dynamic_cast<HVGS::Rosewyn::RWScreens*>(game->GameScreens());
  auto* selection = HVComponent::GetInstance(holder->winSelectionScreen.Get());
  ASSERT_TRUE(selection);
  auto* cupid = selection->GetGameObject().GetComponentInChildren<HVGS::Rosewyn::RWWinSelectionCupid>();
  ASSERT_TRUE(cupid);
  cupid->ShootArrow();
  RunFor(1.1);
  EXPECT_EQ(selection->panelID, 1);
  // Left alone, the screen shoots after 10 s.
  ASSERT_TRUE(RunGame([&] { return selection->panelID == 2; }, 11.5));
  cupid->ShootArrow();
  cupid->ShootArrow();
  // After the shot the screen made by itself the panel is 2, so two shots reach 4 and this third
  // one has no panel left.
  cupid->ShootArrow();  // past the last panel: ignored
  ASSERT_TRUE(RunGame([&] { return selection->panelID == 4; }, 3));
  for (int p = 0; p < 4; ++p) {
    platform::GameObject* panel = selection->GetGameObject().FindChild("Panel" + std::to_string(p));
    // Each panel shows exactly one of the two faces: Win on the counted panel 2 and Lost on 0, 1
    // and 3.
    EXPECT_EQ(panel->FindChild("Panel/Win")->ActiveSelf(), p == 2) << p;
    EXPECT_EQ(panel->FindChild("Panel/Lost")->ActiveSelf(), p != 2) << p;
  }
  // This waits for any change from 5, so a wrong amount fails the exact comparison below instead
  // of running into the limit.
  ASSERT_TRUE(RunGame([&] { return HVSharedData::playerWin.Value() != 5; }, 2));
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), 5 + 30) << "reelset 2's total alone";
  ASSERT_TRUE(RunGame([&] { return !HVComponent::InstanceExists<RWWinSelection>(); }, 30)) << "it fades out";
  // Read again after the screen has gone, since its end could add the total a second time and give
  // 65.
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), 5 + 30) << "paid once";
}

TEST_F(Rosewyn, AResumeReadsTheCountersInDoubleAndLeavesAReelsetWithoutAnEntryAsItIs) {
  Open();
  game->SetObjectsState(true);
  // A value other than 0 tells a counter that was left alone from one that was reset for want of
  // an entry.
  Handler(1)->winStorage->SetValue(7);
  RWHeartsFeature::reelsetBonus = 2;
  RWWinSelection::reels_counted = "0,3";
  RWHeartsFeature::reels = Json::object();
  RWHeartsFeature::stops = Json::object();
  // Amounts come as text and as numbers, and both must be read. The first needs a double: a float
  // would round 1234567.89 to 1234567.875. Reelset 1 has no entry on purpose.
  RWHeartsFeature::wins = Json{{"0", "1234567.89"}, {"2", "3"}, {"3", 12.5}};
  // The win starts with the totals of the counted reelsets 0 and 3 in it. The resume must take
  // those out and leave 100, without subtracting the 3 of reelset 2, which is not counted.
  HVSharedData::playerWin.SetValue(1234567.89 + 12.5 + 100);
  // The resume's free spin must not start here.
  button->RegisterStateUpdater("TestHold", [] { return true; }, false);
  game->ResumeFeature();
  EXPECT_DOUBLE_EQ(Handler(0)->winStorage->Value(), 1234567.89);
  EXPECT_DOUBLE_EQ(Handler(1)->winStorage->Value(), 7) << "no entry: as it is";
  EXPECT_DOUBLE_EQ(Handler(3)->winStorage->Value(), 12.5);
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), 100) << "the counted counters join the win once, at the end";
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(Handler(k)->ignoreWins);
  // Wins that are not a map must leave the counters as they are, so the 1 set here has to survive
  // the second resume.
  RWHeartsFeature::wins = Json("not a map");
  Handler(0)->winStorage->SetValue(1);
  game->ResumeFeature();
  EXPECT_DOUBLE_EQ(Handler(0)->winStorage->Value(), 1);
}

TEST_F(Rosewyn, AWholeFeaturePaysTheCountedReelsetsOnceWhatARestartMidFeatureChanges) {
  // The second round plays the same feature with a restart in the middle, and both rounds must
  // meet the same payout checks.
  for (bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "restarted" : "straight");
    if (restart) Restart();
    Open();
    ScriptTrigger();
    const double before = HVSharedData::playerBalance.Value();
    ASSERT_TRUE(Tap("UI/SpinButton"));
    PlayHearts();
    EXPECT_EQ(HVSharedData::freeGames, RWHeartsFeature::spinsBonus) << "the roses end on the server's figure";
    // Taken as a base because the second round may start with the first round's requests already
    // counted.
    const int posted = Count("games/rosewyn/feature_spin.php");
    if (restart) {
      // Three free spins are played and the reels are at rest, so the restart falls between two
      // spins and not during one.
      ASSERT_TRUE(RunGame([&] { return Count("games/rosewyn/feature_spin.php") == posted + 3 && AtRest(); }, 120));
      Restart();
      Open();
      EXPECT_EQ(HVSharedData::lastSpinType, "free");
    }
    ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 1500));
    auto* wins = HVComponent::GetInstance<HVFeatureWins>(false);
    ASSERT_TRUE(RunGame([&] { return wins->CountStarted(); }, 3));
    // The ledger is an independent record of the payout. A total paid twice after the restart, or
    // a reelset that was not counted, would make the two differ.
    EXPECT_DOUBLE_EQ(wins->Target(), FeatureCredit()) << "the shown total is what the server credited, once";
    ASSERT_TRUE(RunGame([&] { return !HVComponent::InstanceExists<HVFeatureWins>() && AtRest(); }, 30));
    EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), ServerBalance());
    // The small margin lets a feature without any win pass, where the balance is down by exactly
    // the bet of 10, whatever the rounding.
    EXPECT_GT(HVSharedData::playerBalance.Value(), before - 1e-9 - 10) << "one bet of 10 at most lost";
  }
}

}  // namespace
}  // namespace rosewyntest
