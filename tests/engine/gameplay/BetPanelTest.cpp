// The bet panel of the fixture game played offline: the maximum bet's limit,
// when changes are refused, the restored stake, a new server ladder, the
// maximum-bet notice, the buttons' states and sounds.
#include <gtest/gtest.h>

#include "engine/core/HVMusicSource.h"
#include "engine/dialogs/HVMaxBetIncrease.h"
#include "engine/gameplay/BetControls.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/reelsets/PaylineManager.h"
#include "engine/reelsets/Reelset.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "tests/engine/gameplay/OfflineGame.h"

namespace fixturegame {
namespace {

// The total bet is the line bet at the current rung of the ladder times the lines played. The
// tests set these parts by hand on the offline game's panel.
class BetPanel : public OfflineGame {
 protected:
  // The maximum goes in last because its change reapplies the limit to the current rung, which
  // should then be judged by the new ladder and lines. The fields are written directly, past the
  // checks in SetActiveBet and SetBetLines.
  void Ladder(std::vector<double> bets, int lines, float maximum) {
    panel->Bets = std::move(bets);
    panel->betLines = lines;
    HVSharedData::playerMaxBet.SetValue(maximum);
  }
  /// Buttons "1" .. "10" in two groups under one object, made the lines' button object.
  GameObject* LineButtons() {
    GameObject* holder = GameObject::Create("LineButtons");
    // Both groups use the same ten names, so a button is looked up through its group first.
    for (const char* group : {"Left", "Right"}) {
      GameObject* g = GameObject::Create(group, holder);
      for (int i = 1; i <= 10; ++i) GameObject::Create(std::to_string(i), g)->AddComponent<Gameplay::PaylineButton>();
    }
    Config().PaylineButtons = holder;
    return holder;
  }
  Reelsets::PaylineConfig& Config() { return *reelset->paylines.Get()->CurrentConfig(); }
  // Reads the button's state as last refreshed, which is why the tests step the game after a
  // change before they ask.
  static bool Enabled(const char* name) {
    return GameObject::Find(std::string("UI/Bets/") + name)->GetComponent<platform::Button>()->IsEnabled();
  }
};

// The limit compares whole totals. With 20 lines and a maximum of 2,000, rung 3 costs 200 x 20 =
// 4,000 and steps down to rung 2 at exactly 2,000. Asking for 9 is first brought to 3 and then
// ends the same way.
TEST_F(BetPanel, TheMaximumBetLimitsTheRungAndRungZeroIsAlwaysAllowed) {
  const struct {
    float maximum;
    bool ignore;
    int asked, rung;
    bool incBet;
  } cases[] = {
      {2000, false, 3, 2, true},   // 100 x 20 = 2,000 is allowed: only a greater total steps down
      {2000, false, 9, 2, true},   // clamped into the ladder first
      {2000, false, 1, 1, false},  // the next rung is within the maximum
      {0, false, 3, 0, true},      // no statistics yet
      {100, false, 3, 0, true},    // 25 x 20 is over it, rung 0 all the same
      {0, true, 3, 3, true},       // the panel ignores the maximum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.maximum << " asked " << c.asked << (c.ignore ? " ignoring" : ""));
    Ladder({25, 50, 100, 200}, 20, c.maximum);
    panel->ignoreMaxBet = c.ignore;
    // Written directly so that each row starts from the bottom rung, untouched by the limit.
    panel->activeBet = 0;
    panel->SetActiveBet(c.asked);
    EXPECT_EQ(panel->ActiveBet(), c.rung);
    EXPECT_DOUBLE_EQ(panel->TotalBet(), panel->Bets[static_cast<std::size_t>(c.rung)] * 20);
    EXPECT_DOUBLE_EQ(HVSharedData::lastTotalBet.Value(), panel->TotalBet());
    // True means that the button has nowhere to go: the next rung is over the maximum or there is
    // none. DecBetState likewise is true at rung 0.
    EXPECT_EQ(panel->IncBetState(), c.incBet);
    EXPECT_EQ(panel->DecBetState(), c.rung == 0);
  }
}

TEST_F(BetPanel, ArrivingStatisticsReapplyTheLimitAtTheCurrentRung) {
  Ladder({25, 50, 100, 200}, 20, 0);
  panel->SetActiveBet(3);
  ASSERT_EQ(panel->ActiveBet(), 0);
  // 5,000 would allow even the top rung at 4,000, but a raised maximum only permits more; the
  // player has to ask again.
  HVSharedData::playerMaxBet.SetValue(5000);
  EXPECT_EQ(panel->ActiveBet(), 0) << "the rung does not climb back";
  panel->SetActiveBet(3);
  // At 20 lines the rungs cost 500, 1,000, 2,000 and 4,000, so a maximum of 1,000 brings the panel
  // down from rung 3 to rung 1.
  HVSharedData::playerMaxBet.SetValue(1000);
  EXPECT_EQ(panel->ActiveBet(), 1);
}

TEST_F(BetPanel, ChangesWaitForTheReelsFreeGamesAndModalDialogsUnlessForced) {
  // A maximum this large keeps the limit out of the way, so a refusal can only come from the state
  // under test.
  Ladder({1, 2, 5}, 20, 1e9f);
  // Each row pairs the way into a blocking state with the way out, so the next row starts
  // unblocked.
  const struct {
    const char* what;
    std::function<void()> make, undo;
  } cases[] = {
      {"spinning reels", [this] { button->Spin(); }, [this] { ASSERT_TRUE(Rest()); }},
      {"free games", [] { HVSharedData::freeGames = 3; }, [] { HVSharedData::freeGames = 0; }},
      {"a modal dialog", [] { GameObject::Create("Modal")->AddComponent<Gameplay::HVFeatureDialog>(); },
       [] {
         HVComponent::ReleaseInstance<Gameplay::HVFeatureDialog>();
         // A tick of no length carries out the release without moving the game's time.
         platform::Engine::Tick(0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    panel->SetActiveBet(0, true, false);
    c.make();
    Step();
    EXPECT_FALSE(panel->CanChange());
    panel->SetActiveBet(2);
    EXPECT_EQ(panel->ActiveBet(), 0);
    for (const char* b : {"IncBet", "DecBet", "MaxBet"}) EXPECT_FALSE(Enabled(b)) << b;
    panel->SetActiveBet(2, true, false);
    EXPECT_EQ(panel->ActiveBet(), 2) << "a forced rung is taken";
    c.undo();
    Step();
    // The forced rung 2 matters here: at rung 0 this button would be disabled even with nothing
    // blocking.
    EXPECT_TRUE(Enabled("DecBet"));
  }
}

TEST_F(BetPanel, TheButtonsStepTheRungWithTheirSoundsAndStopAtTheEnds) {
  GameObject::Create("Music")->AddComponent<HVMusicSource>();
  Step();
  panel->betUpSound = platform::MakeAudioClip("up", 0.2f);
  panel->betDownSound = platform::MakeAudioClip("down", 0.2f);
  Ladder({1, 2, 5}, 20, 1e9f);
  panel->SetActiveBet(0, true, false);
  Step();
  EXPECT_FALSE(Enabled("DecBet"));
  // The audio log keeps growing, so sounds are counted as differences from an earlier reading.
  auto oneShots = [] { return platform::AudioLog::OfKind(platform::AudioEventKind::OneShot).size(); };
  const auto start = oneShots();
  ASSERT_TRUE(Tap("UI/Bets/IncBet"));
  EXPECT_EQ(panel->ActiveBet(), 1);
  ASSERT_TRUE(Tap("UI/Bets/IncBet"));
  EXPECT_EQ(panel->ActiveBet(), 2);
  Step();
  EXPECT_FALSE(Enabled("IncBet")) << "the top rung";
  ASSERT_TRUE(Tap("UI/Bets/DecBet"));
  EXPECT_EQ(panel->ActiveBet(), 1);
  EXPECT_EQ(oneShots() - start, 3u);
  panel->SetActiveBet(0);
  // Read after the step down to 0, so that a sound from that change is not counted against the
  // next call.
  const auto atZero = oneShots();
  // -1 is clamped to 0, which is already the current rung, so nothing changes.
  panel->SetActiveBet(-1);
  EXPECT_EQ(panel->ActiveBet(), 0);
  EXPECT_EQ(oneShots(), atZero) << "an unchanged rung plays nothing";
}

TEST_F(BetPanel, TheLinesStopAtTheReelsCountAndOnlyThePlayedOnesAreEnabledAndShown) {
  EXPECT_EQ(panel->BetLines(), 10) << "the default of 20 is capped by the game's ten lines";
  EXPECT_FALSE(Enabled("IncLines"));
  GameObject* holder = LineButtons();
  Ladder({1, 2, 5}, 10, 1e9f);
  // As with the bet, incLines and decLines are true when the button must be disabled. Asking for 0
  // gives 1 line and asking for 100 gives the game's 10.
  const struct {
    int asked, lines;
    bool incLines, decLines;
  } cases[] = {
      {3, 3, false, false}, {0, 1, false, true}, {10, 10, true, false}, {100, 10, true, false}, {7, 7, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    panel->SetActiveBet(1, true, false);
    panel->SetBetLines(c.asked);
    EXPECT_EQ(panel->BetLines(), c.lines);
    EXPECT_DOUBLE_EQ(panel->TotalBet(), 2.0 * c.lines);
    EXPECT_EQ(Text("UI/Bets/Lines Value"), std::to_string(c.lines));
    Step();
    EXPECT_EQ(Enabled("IncLines"), !c.incLines);
    EXPECT_EQ(Enabled("DecLines"), !c.decLines);
    // Lines count from 0 and the buttons' names from 1: with 3 lines played, indexes 0 to 2 are
    // enabled and buttons "1" to "3" are shown.
    for (int i = 0; i < 10; ++i) {
      const bool played = i < c.lines;
      EXPECT_EQ(Config().paylines[static_cast<std::size_t>(i)].Enabled, played) << i;
      for (const char* group : {"Left", "Right"})
        EXPECT_EQ(holder->FindChild(group)->FindChild(std::to_string(i + 1))->ActiveSelf(), played) << group << i;
    }
  }
  // The maximum bet: every line and the top rung the limit allows.
  panel->SetBetLines(2);
  // The lines must rise before the rung is chosen. With the 2 lines set above, the top rung would
  // cost only 5 x 2 = 10 and pass; with all ten it costs 50, and 2 x 10 = 20 just fits.
  HVSharedData::playerMaxBet.SetValue(20);
  ASSERT_TRUE(Tap("UI/Bets/MaxBet"));
  EXPECT_EQ(panel->BetLines(), 10);
  EXPECT_EQ(panel->ActiveBet(), 1) << "5 x 10 is over the maximum of 20";
}

TEST_F(BetPanel, APaylineButtonLightsItsLineOutsideFreeGamesWhileTheReelsStandStill) {
  GameObject* holder = LineButtons();
  // Reads the cells the reels stand on: startup is the first visible one and the rows follow it.
  // Comparing these lists shows which symbols a tap left lit.
  auto bright = [this] {
    // Rows lit per reel, from the landing window.
    std::vector<std::vector<int>> rows(5);
    for (int r = 0; r < 5; ++r) {
      const Reelsets::ReelData& reel = reelset->reels[static_cast<std::size_t>(r)];
      for (int row = 0; row < reelset->GetVisibleSymbols(r); ++row)
        if (reel.Cell(static_cast<long long>(reel.startup) + row)->fullBright)
          rows[static_cast<std::size_t>(r)].push_back(row);
    }
    return rows;
  };
  const std::vector<std::vector<int>> all = bright();
  ASSERT_EQ(all[0].size(), 3u) << "at rest the window is fully lit";
  auto tap = [&](const char* group, const char* number) {
    holder->FindChild(group)->FindChild(number)->GetComponent<Gameplay::PaylineButton>()->OnClick();
  };
  HVSharedData::freeGames = 2;
  tap("Right", "4");
  EXPECT_EQ(bright(), all) << "free games";
  HVSharedData::freeGames = 0;
  tap("Right", "4");  // the game file's fourth line: rows 0, 1, 2, 1, 0
  EXPECT_EQ(bright(), (std::vector<std::vector<int>>{{0}, {1}, {2}, {1}, {0}}));
  // Lights everything again, so that a line wrongly lit during the spin would show as missing
  // rows.
  reelset->FullHighlight();
  button->Spin();
  Step();
  tap("Left", "2");
  for (const auto& rows : bright()) EXPECT_EQ(rows.size(), 3u) << "spinning reels";
  // The holder no longer belongs to the current configuration. The reels are then brought to rest
  // outside free games, so this is the only reason left for the tap to be ignored.
  Config().PaylineButtons = nullptr;
  ASSERT_TRUE(Rest());
  reelset->FullHighlight();
  tap("Left", "2");
  EXPECT_EQ(bright(), all) << "a button of another configuration's object";
}

// The rows build on each other. Three rungs pull rung 6 down to 2, the unreadable ladder leaves
// the old one in force, and the last keeps rung 2, whose line bet is now 30.
TEST_F(BetPanel, ANewLadderKeepsTheRungInsideAndTheTotalBetInStep) {
  Ladder({1, 2, 5, 10, 25, 50, 100}, 10, 1e9f);
  panel->SetActiveBet(6);
  ASSERT_DOUBLE_EQ(panel->TotalBet(), 1000);
  const struct {
    const char* ladder;
    int rung;
    double lineBet;
  } cases[] = {{"1,2,5", 2, 5}, {"x,y", 2, 5}, {"10,20,30,40", 2, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ladder);
    PlayerBetLines::server_bets = c.ladder;
    panel->UpdateFromServer();
    EXPECT_EQ(panel->ActiveBet(), c.rung);
    EXPECT_DOUBLE_EQ(panel->BetValue(), c.lineBet);
    EXPECT_DOUBLE_EQ(panel->TotalBet(), c.lineBet * 10) << "the bet charged is the line bet sent times the lines";
  }
}

TEST_F(BetPanel, AHigherTopRungOpensTheMaximumBetNoticeOnceTheReelsStop) {
  // The notice is opened for real here, so resources are loaded from the project's own data.
  platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
  // A first ladder with a top of 5 gives the later ones something to be compared with: 10 is
  // higher and raises the notice, 2 is lower and does not.
  PlayerBetLines::server_bets = "1,2,5";
  panel->UpdateFromServer();
  button->Spin();
  // The higher top arrives in mid-spin, so the notice has to be remembered until the reels stop.
  PlayerBetLines::server_bets = "1,2,5,10";
  panel->UpdateFromServer();
  Step();
  EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::HVMaxBetIncrease>()) << "the reels still spin";
  ASSERT_TRUE(Rest());
  Step();
  EXPECT_TRUE(HVComponent::InstanceExists<Dialogs::HVMaxBetIncrease>());
  ASSERT_TRUE(Tap("UI/Bets/IncBet"));
  Step();
  EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::HVMaxBetIncrease>()) << "a bet button dismisses it";
  PlayerBetLines::server_bets = "1,2";
  panel->UpdateFromServer();
  RunFor(0.2);
  EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::HVMaxBetIncrease>()) << "a lower top raises nothing";
}

// The rung is found from the last total divided by the lines: 10 / 5 is a line bet of 2, rung 1. A
// total of 7 would need 1.4, which no rung has, and gives rung 0. Free games keep the stake even
// over the maximum, as the third row shows.
TEST_F(BetPanel, TheSessionsStakeIsRestoredWhenTheSceneOpens) {
  const struct {
    double lastTotal;
    int freeGames;
    float maximum;
    int rung;
  } cases[] = {{10, 0, 1e9f, 1}, {10, 0, 1, 0}, {10, 2, 1, 1}, {7, 0, 1e9f, 0}, {0, 0, 1e9f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lastTotal << " free " << c.freeGames << " max " << c.maximum);
    Ladder({1, 2, 5}, 5, c.maximum);
    panel->activeBet = 0;
    // Set after Ladder, whose change of the maximum reapplies the limit and with it can store a
    // total bet of its own.
    HVSharedData::lastTotalBet.SetValue(c.lastTotal);
    HVSharedData::freeGames = c.freeGames;
    panel->UpdateValues();
    EXPECT_EQ(panel->ActiveBet(), c.rung);
    // Cleared before the next row, whose Ladder call should run outside free games.
    HVSharedData::freeGames = 0;
  }
}

}  // namespace
}  // namespace fixturegame
