// Gong bonuses against the local game server: a two-reelset feature whose
// credits bonuses count once into each reelset's own total, joined to the
// player's win at the end as the server counts it; a restart in the middle
// of it that brings back the layout, the strips and the totals and counts no
// coin twice; a four-reelset feature with grid bonuses that leaves no bet
// pending; and two bonuses of different lengths that keep the button blocked
// until the longer one is over.
#include <gtest/gtest.h>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/network/SpinReport.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Log.h"
#include "tests/games/orbellane/OrbellaneFixture.h"

namespace orbellanetest {
namespace {

using HVEngine::Network::SpinReport;

/// Plays a scripted feature: every free game shows the gong on the reelsets `gongs` marks.
class BonusFeature : public OrbellaneFixture {
 protected:
  void SetUp() override {
    OrbellaneFixture::SetUp();
    UseShippedDialogs();
  }
  static int FreeSpinPosts() { return Count("games/orbellane_ss/feature_spin.php"); }
  void ScriptFeature(const std::vector<bool>& gongs) {
    Json items = Json::array({TriggerStops()});
    for (int i = 0; i < 10; ++i) items.push_back(FreeStops(gongs));
    Script("orbellane_ss", items);
  }
  double Storage(int count, int i) const {
    EventHandler* h = HandlerOf(Layout(count, i));
    return h && h->winStorage ? h->winStorage->Value() : -1;
  }
  /// Plays on until the feature's wins dialog shows; the pick is struck on the way.
  bool PlayToTheEnd() {
    return LongRun(
        [&] {
          if (auto* pick = HVComponent::GetInstance<GongFeature>(false); pick && pick->PickOpen())
            platform::Input::Tap(*pick->ClosedItems().front());
          return HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureWins>();
        },
        600);
  }
};

class TwoReelsetCredits : public BonusFeature {
 protected:
  static void SetUpTestSuite() { StartServer("two-credits", {{"2", 1}}, {{"credits", 1}}); }
};

TEST_F(TwoReelsetCredits, EachReelsetKeepsItsWinsWithTheCreditsOnceAndThePlayersWinIsTheServers) {
  OpenGame();
  ScriptFeature({true, false});
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(PlayPick());
  EXPECT_EQ(Active().size(), 2u);
  // Each free spin's reelset total grows by its part's whole win, the credits once.
  double expected0 = 0, expected1 = 0;
  for (int spin = 1; spin <= 3; ++spin) {
    ASSERT_TRUE(LongRun([&] { return FreeSpinPosts() == spin && AtRest(); }, 60)) << spin;
    expected0 += SpinReport::ServerWin(Layout(2, 0)).value_or(-1);
    expected1 += SpinReport::ServerWin(Layout(2, 1)).value_or(-1);
    EXPECT_DOUBLE_EQ(Storage(2, 0), expected0) << spin;
    EXPECT_DOUBLE_EQ(Storage(2, 1), expected1) << spin;
    EXPECT_EQ(HVSharedData::pendingBet, 0);
    ASSERT_TRUE(net->gongDic.contains("Reelset1"));
    EXPECT_EQ(net->gongDic["Reelset1"].bonus, "credits");
    EXPECT_GT(net->gongDic["Reelset1"].credits, 0);
  }
  ASSERT_TRUE(PlayToTheEnd());
  ASSERT_TRUE(SpinReport::featureWin);
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), *SpinReport::featureWin) << "every coin once";
  ASSERT_TRUE(RunUntil([&] { return !HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureWins>(); }, 20));
  ASSERT_TRUE(RunUntil([&] { return AtRest(); }, 10));
  EXPECT_EQ(Active().size(), 1u) << "back on one reelset";
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), ServerBalance());
}

TEST_F(TwoReelsetCredits, ARestartMidFeatureBringsBackTheLayoutAndTotalsAndCountsNothingTwice) {
  OpenGame();
  ScriptFeature({true, false});
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(PlayPick());
  ASSERT_TRUE(LongRun([&] { return FreeSpinPosts() == 4 && AtRest(); }, 200));
  const double total0 = Storage(2, 0), total1 = Storage(2, 1);
  const std::string reels0 = Layout(2, 0)->reelIDs.value_or("");

  Restart();
  OpenGame();
  ASSERT_TRUE(RunUntil([&] { return Active().size() == 2; }, 10)) << "the two-reelset layout again";
  EXPECT_DOUBLE_EQ(Storage(2, 0), total0);
  EXPECT_DOUBLE_EQ(Storage(2, 1), total1);
  EXPECT_EQ(Layout(2, 0)->reelIDs.value_or(""), reels0);
  ASSERT_TRUE(PlayToTheEnd());
  ASSERT_TRUE(SpinReport::featureWin);
  EXPECT_EQ(FreeSpinPosts(), 10) << "four before the restart, the six left after it";
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), *SpinReport::featureWin) << "the counters held no coin twice";
}

TEST_F(TwoReelsetCredits, TwoBonusesOfDifferentLengthsKeepTheButtonBlockedUntilTheLongerEnds) {
  OpenGame();
  game->Active2Reelsets();
  RunFor(0.1);
  HVSharedData::lastSpinType = "free";
  const char* kinds[] = {"credits", "shift_right"};
  EventHandler* handlers[2] = {};
  for (int k = 0; k < 2; ++k) {
    Reelset* r = Layout(2, k);
    EventHandler* h = handlers[k] = HandlerOf(r);
    std::string ids;
    for (const auto& id : file["feature"]["reelsets"][static_cast<std::size_t>(k)]["reels"])
      ids += (ids.empty() ? "" : ",") + id.get<std::string>();
    r->reelIDs = ids;
    r->ApplyReelsAndRandomize();
    r->SetReelItem(EventHandler::kGongReel, 1, r->symbols.Get()->GetSymbolID("BONUSGONG"), false);
    h->awardGongs = true;
    ASSERT_TRUE(h->ProcessGongs(r));
    h->gongData = GameNetwork::GongResponseData{kinds[k], k == 0 ? 5.0f : 0.0f, k == 0 ? 5.0 : 0.0, r->currentSpinID};
    h->bonusRetrieved = true;
    h->SelectGongBonus();
    h->AwardGongBonus(r);
  }
  button->Activate(false);
  EXPECT_TRUE(button->Blocked());
  RunFor(EventHandler::kAwardDelay + 0.2);
  EXPECT_FALSE(handlers[0]->gongPending) << "the credits bonus is over";
  EXPECT_TRUE(handlers[1]->gongPending);
  button->Activate(false);
  EXPECT_TRUE(button->Blocked()) << "one reelset's end does not free the button";
  RunFor(EventHandler::kMoveSeconds - EventHandler::kAwardDelay + 0.2);
  EXPECT_FALSE(handlers[1]->gongPending);
  button->Activate(false);
  EXPECT_FALSE(button->Blocked());
  EXPECT_DOUBLE_EQ(Storage(2, 0), 5) << "the credits once";
  HVSharedData::lastSpinType = "normal";
}

TEST_F(TwoReelsetCredits, AGongMadeAgainWhileABonusIsSelectedShowsItsIconAndBlocksUntilPrepared) {
  OpenGame();
  Reelset* r = Layout(1, 0);
  EventHandler* h = HandlerOf(r);
  h->id = 3;
  // Beside the pick's template, under the inactive templates object.
  platform::GameObject* tmpl = game->GameScreens()->gongFeature.Get()->GetGameObject().Parent()->FindChild("Gong3D");
  ASSERT_TRUE(tmpl);
  platform::LogCapture log;
  platform::GameObject* gong = platform::GameObject::Instantiate(*tmpl, &r->GetGameObject());
  auto* gb = gong->GetComponent<HVGS::OrbellaneSS::GBController>();
  ASSERT_TRUE(gb);
  gb->owner = r;
  RunFor(0.1);
  EXPECT_TRUE(log.Contains("overlay reset!!!"));
  EXPECT_TRUE(gb->bonuses[3].Get()->ActiveSelf());
  EXPECT_FALSE(gb->gongSymbol.Get()->ActiveSelf());
  // Its animation blocks the button while the handler's bonus is pending, until the bonus is prepared.
  h->gongPending = true;
  h->done = false;
  gb->Animate();
  button->Activate(false);
  EXPECT_TRUE(button->Blocked());
  h->gongData = GameNetwork::GongResponseData{"credits", 3, 3, std::nullopt};
  h->bonusRetrieved = true;
  h->PrepareBonus();
  EXPECT_EQ(gb->preventSpin, 2);
  EXPECT_EQ(gb->creditsLabel.Get()->Text(), "3");
  h->gongPending = false;
  button->Activate(false);
  EXPECT_FALSE(button->Blocked());
}

class FourReelsetGrid : public BonusFeature {
 protected:
  static void SetUpTestSuite() {
    StartServer("four-grid", {{"4", 1}}, {{"shift_right", 1}, {"first_to_last", 1}, {"flip_vertical", 1}});
  }
};

TEST_F(FourReelsetGrid, GridBonusesPlayOnEveryReelsetAndLeaveNoBetPending) {
  OpenGame();
  ScriptFeature({true, false, true, false});
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(PlayPick());
  EXPECT_EQ(Active().size(), 4u);
  ASSERT_TRUE(LongRun([&] { return FreeSpinPosts() == 1 && !game->HasProcessedSpin(); }, 60));
  // The gong reelsets block the spin while their bonuses play.
  ASSERT_TRUE(LongRun([&] { return HandlerOf(Layout(4, 0))->gongPending; }, 20));
  EXPECT_FALSE(HandlerOf(Layout(4, 1))->gongPending);
  ASSERT_TRUE(LongRun([&] { return FreeSpinPosts() == 1 && AtRest(); }, 60));
  EXPECT_EQ(HVSharedData::pendingBet, 0) << "the grid bonus put the bet back";
  ASSERT_TRUE(PlayToTheEnd());
  ASSERT_TRUE(SpinReport::featureWin);
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), *SpinReport::featureWin);
}

}  // namespace
}  // namespace orbellanetest
