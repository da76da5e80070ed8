// Free games on the fixture game against the local game server: a feature the
// server awards plays its free spins by itself and ends with its wins dialog;
// a client restarted mid-feature resumes it on the right spin with the right
// win, also when a modal dialog is open as the game opens; autoplay and what
// stops it.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/HVTrackEvent.h"
#include "engine/dialogs/HVLevelProgress.h"
#include "engine/dialogs/HVPlayerMessage.h"
#include "engine/iap/HVShopScreen.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/HVPlayerProgress.h"
#include "engine/network/HVNetworkGame.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Resources.h"
#include "tests/engine/gameplay/SpinFixture.h"
#include "tests/engine/gameplay/WinOracle.h"

namespace gametest {
namespace {

using platform::Json;

class FeatureFixture : public SpinFixture {
 protected:
  int FreeSpinPosts() { return Count("games/testslot/feature_spin.php"); }
  int PaidSpinPosts() { return Count("games/testslot/spin.php"); }
  bool LabelShown() { return Object("UI/FreeGames") && Object("UI/FreeGames")->ActiveSelf(); }
  bool LabelContentShown() {
    platform::GameObject* label = Object("UI/FreeGames/Label");
    return label && label->ActiveSelf();
  }
  /// Analytics events sent so far, by name; screens as "screen " + type.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const auto& e : social->events) {
      std::string name = e.name;
      for (const auto& [k, v] : e.parameters)
        if (k == "fb_content_type") name = "screen " + v;
      out.push_back(name);
    }
    return out;
  }
  bool Sent(const std::string& event) const {
    const auto events = Events();
    return std::find(events.begin(), events.end(), event) != events.end();
  }

  /// A trigger spin (three scatters: ten free games) and `free` free spins
  /// without scatters, scripted; returns the win the feature ends with: the
  /// trigger's win and every free spin's, by the independent oracle.
  double ScriptFeature(int free) {
    const std::vector<std::string> base = Reels(file["base"]);
    const std::vector<std::string> feature = Reels(file["feature"]["reelsets"][0]);
    const std::vector<int> trigger = Stops(file, base, "SSSAB");
    Json stops = Json::array({trigger});
    double total = ExpectedWin(file, base, trigger, lineBet, "base");
    const char* windows[] = {"ABCDE", "CCCAB", "DEFAB", "BBBDE", "EFABC"};
    for (int i = 0; i < free; ++i) {
      const std::vector<int> s = Stops(file, feature, windows[i % 5]);
      stops.push_back(s);
      total += ExpectedWin(file, feature, s, lineBet, "feature");
    }
    Script("testslot", stops);
    return total;
  }

  void Open(const Json& extra = Json::array()) {
    OpenGame({1, 2, 5}, extra);
    file = GameFile("testslot");
    lineBet = panel->BetValue();
  }

  Json file;
  double lineBet = 0;
};

TEST_F(FeatureFixture, AFeatureWonByTheServerPlaysItsFreeSpinsByItselfAndEndsWithItsWinsDialog) {
  Open();
  // The game's first feature also wins an award, whose pop-up would hold the
  // feature's start until the win meter is done; this test is about the start.
  ASSERT_TRUE(RunUntil([] { return HVAward::awards.has_value(); }, 30));
  HVAward::awards->erase("testslot_free_games");
  const double total = ScriptFeature(10);
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunUntil([&] { return LabelShown(); }));
  EXPECT_EQ(HVSharedData::freeGames, 10);
  // Won, waiting: the label shows without its content and nothing may spin.
  EXPECT_TRUE(LabelShown());
  EXPECT_FALSE(LabelContentShown());
  EXPECT_TRUE(game->CheckBlockModal());
  EXPECT_TRUE(Sent("screen FEATURE"));
  EXPECT_FALSE(Tap("UI/SpinButton") && RunUntil([&] { return PaidSpinPosts() > 1; }, 0.5))
      << "no paid spin while the feature is about to start";

  // Ten free spins, not one tap. The count is read as each free spin goes out: the server's log
  // is read frames later, by when a busy machine may have played the next one.
  std::vector<int> left;
  struct ListenerGuard {
    ~ListenerGuard() { platform::HttpClient::Instance().SetTrafficListener(nullptr); }
  } listening;
  platform::HttpClient::Instance().SetTrafficListener([&left](const platform::HttpTraffic& t) {
    if (!t.ended && t.url.find("games/testslot/feature_spin.php") != std::string_view::npos)
      left.push_back(HVSharedData::freeGames);
  });
  ASSERT_TRUE(LongRun([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 200));
  EXPECT_EQ(FreeSpinPosts(), 10);
  EXPECT_EQ(PaidSpinPosts(), 1);
  EXPECT_TRUE(Sent("FEATURE INIT TestSlot"));
  EXPECT_FALSE(game->CheckBlockModal());
  std::vector<int> countdown;
  for (int i = 10; i >= 1; --i) countdown.push_back(i);
  EXPECT_EQ(left, countdown) << "free games left as each free spin is asked for";
  EXPECT_EQ(HVSharedData::freeGames, 0);

  // The wins dialog counts the feature's whole win up and then goes.
  auto* wins = HVComponent::GetInstance<HVFeatureWins>(false);
  ASSERT_NE(wins, nullptr);
  ASSERT_TRUE(RunUntil([&] { return wins->CountStarted(); }, 2));
  EXPECT_DOUBLE_EQ(wins->Target(), total);
  EXPECT_FALSE(LabelShown());
  EXPECT_TRUE(RunUntil([&] { return wins->Current() == total; }, 10));
  EXPECT_TRUE(RunUntil([&] { return !HVComponent::InstanceExists<HVFeatureWins>(); }, 5));
  EXPECT_TRUE(RunUntil([&] { return AtRest(); }));
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), LastServerBalance());
  EXPECT_DOUBLE_EQ(balance->CurrentValue(), HVSharedData::playerBalance.Value());
  // Normal play again: a tap is a paid spin, whose shown balance is the
  // server's less the bet; the feature's win, paid already, does not come again.
  const double before = HVSharedData::playerBalance.Value();
  ASSERT_TRUE(RunUntil([&] { return AtRest() && button->AllowSpin(); }, 90));
  // A first press may only finish the meter's count.
  for (int tap = 0; tap < 3 && !reelset->Spinning(); ++tap) {
    ASSERT_TRUE(Tap("UI/SpinButton"));
    RunUntil([&] { return reelset->Spinning(); }, 1);
  }
  ASSERT_TRUE(reelset->Spinning());
  EXPECT_DOUBLE_EQ(HVSharedData::pendingWinSS, 0);
  EXPECT_DOUBLE_EQ(balance->TargetValue(), before - panel->TotalBet());
  ASSERT_TRUE(RunUntil([&] { return AtRest(); }, 30));
  EXPECT_LE(balance->TargetValue(), HVSharedData::playerBalance.Value() + HVSharedData::playerWin.Value());
  EXPECT_EQ(PaidSpinPosts(), 2);
}

TEST_F(FeatureFixture, ARestartMidFeatureResumesOnTheNextFreeSpinWithTheWinSoFar) {
  Open();
  const double total = ScriptFeature(10);
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(LongRun([&] { return FreeSpinPosts() == 3 && !reelset->Spinning() && game->HasProcessedSpin(); }, 120));
  const double winSoFar = HVSharedData::playerWin.Value();
  ASSERT_EQ(HVSharedData::freeGames, 7);
  const int freeBefore = FreeSpinPosts(), paidBefore = PaidSpinPosts();

  Restart();
  Open();
  // The resume, before any press.
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_TRUE(LabelShown());
  EXPECT_TRUE(LabelContentShown());
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), winSoFar);
  EXPECT_TRUE(Sent("FEATURE RESUME TestSlot") == false) << "a feature with free spins played resumes silently";
  ASSERT_TRUE(RunUntil([&] { return FreeSpinPosts() == freeBefore + 1; }, 10)) << "the next free spin starts by itself";
  EXPECT_TRUE(RunUntil([&] { return HVSharedData::freeGames == 6; }, 5));
  ASSERT_TRUE(LongRun([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 200));
  EXPECT_EQ(FreeSpinPosts(), 10);
  EXPECT_EQ(PaidSpinPosts(), paidBefore);
  auto* wins = HVComponent::GetInstance<HVFeatureWins>(false);
  ASSERT_TRUE(RunUntil([&] { return wins->CountStarted(); }, 2));
  EXPECT_DOUBLE_EQ(wins->Target(), total);
}

TEST_F(FeatureFixture, AModalDialogOpenAsTheGameOpensDelaysTheResumeButNeverMakesItANewFeature) {
  Open();
  ScriptFeature(10);
  ASSERT_TRUE(Tap("UI/SpinButton"));
  // Restart while the won feature waits for its start: no free spin played yet.
  ASSERT_TRUE(RunUntil([&] { return LabelShown(); }));
  ASSERT_EQ(FreeSpinPosts(), 0);
  const double winSoFar = HVSharedData::playerWin.Value();

  Restart();
  // A modal dialog of the scene's own, there from its first frame until the player closes it 4 s later.
  Open(Json::array({{{"name", "LevelUp"}, {"components", {{{"type", "HVLevelProgress"}}}}}}));
  ASSERT_TRUE(HVComponent::InstanceExists<Dialogs::HVLevelProgress>());
  EXPECT_TRUE(Network::HVNetworkGame::unfinishedFeature.has_value()) << "kept until the feature is set up";
  EXPECT_EQ(FreeSpinPosts(), 0);
  RunFor(4);
  EXPECT_EQ(FreeSpinPosts(), 0);
  ASSERT_TRUE(HVComponent::ReleaseInstance<Dialogs::HVLevelProgress>());
  ASSERT_TRUE(RunUntil([&] { return HVSharedData::freeGames == 9; }, 20));
  EXPECT_EQ(FreeSpinPosts(), 1);
  EXPECT_TRUE(Sent("FEATURE RESUME TestSlot"));
  EXPECT_FALSE(Sent("screen FEATURE")) << "initialised as a new feature";
  EXPECT_FALSE(Network::HVNetworkGame::unfinishedFeature.has_value());
  EXPECT_GE(HVSharedData::playerWin.Value(), winSoFar) << "the restored win is kept and grows";
}

TEST_F(FeatureFixture, AutoplayPlaysOnByItselfUntilATapTheLowBalanceRuleOrAFailedSpinStopsIt) {
  Open();
  const std::vector<std::string> base = Reels(file["base"]);
  const std::vector<int> losing = Stops(file, base, "ABCDE");
  ASSERT_EQ(ExpectedWin(file, base, losing, lineBet, "base"), 0);
  Script("testslot", Json::array({losing, losing, losing, losing, losing, losing}));
  // A hold of more than a second switches autoplay on and spins.
  platform::GameObject* go = Object("UI/SpinButton");
  ASSERT_TRUE(platform::Input::Press(*go, true));
  ASSERT_TRUE(RunUntil([&] { return HVSharedData::autoPlay; }, 2));
  platform::Input::Press(*go, false);
  go->SendMessage("OnClick");
  // Without a win the next spin starts 0.1 s + 0.5 s after the last was processed.
  std::vector<double> processed, started;
  bool wasProcessed = true;
  ASSERT_TRUE(RunUntil(
      [&] {
        const bool now = game->HasProcessedSpin();
        if (now && !wasProcessed) processed.push_back(platform::Time::GameTime());
        if (!now && wasProcessed && !processed.empty()) started.push_back(platform::Time::GameTime());
        wasProcessed = now;
        return PaidSpinPosts() >= 4;
      },
      60));
  ASSERT_GE(processed.size(), 2u);
  const auto& times = trace->Times("start");
  ASSERT_GE(times.size(), 10u);
  // Reel 0 of spin k+1 against spin k's processing: 0.6 s, within a frame.
  EXPECT_NEAR(times[5] - processed[0], 0.6, 0.05);

  // A tap switches it off; the spin under way finishes and no other follows.
  ASSERT_TRUE(RunUntil([&] { return !button->Blocked(); }, 5));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunUntil([&] { return !HVSharedData::autoPlay; }, 2));
  ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
  const int afterTap = PaidSpinPosts();
  RunFor(3);
  EXPECT_EQ(PaidSpinPosts(), afterTap);

  // The low-balance rule: with one bet left the spin after it opens the shop
  // instead, and autoplay ends.
  ASSERT_TRUE(server->Control("player", {{"balance", panel->TotalBet()}}));
  button->EnableAutoPlay();
  button->Spin();  // its answer brings the balance of 0
  ASSERT_TRUE(RunUntil([&] { return !HVSharedData::autoPlay; }, 5));
  EXPECT_TRUE(RunUntil([&] { return HVComponent::InstanceExists<IAP::HVShopScreen>(); }, 5));
  const int afterShop = PaidSpinPosts();
  RunFor(3);
  EXPECT_EQ(PaidSpinPosts(), afterShop);
}

TEST_F(FeatureFixture, AFailedSpinSwitchesAutoplayOff) {
  Open();
  const Json refused = {{"meta", {{"status", "error"}, {"status_reason", "insufficient balance"}}}};
  ASSERT_TRUE(server->Control("script", {{"path", "games/testslot/spin.php"}, {"answers", Json::array({refused})}}));
  button->EnableAutoPlay();
  button->Spin();
  ASSERT_TRUE(RunUntil([&] { return PaidSpinPosts() == 1; }));
  EXPECT_TRUE(RunUntil([&] { return !HVSharedData::autoPlay; }, 10));
}

TEST_F(FeatureFixture, AnAwardEventOnAnIdleTickIsShownAndTheButtonWorksAgainAfterIt) {
  Open();
  const std::vector<int> losing = Stops(file, Reels(file["base"]), "ABCDE");
  Script("testslot", Json::array({losing}));
  ASSERT_TRUE(SpinOnce());  // the heartbeat ticks once a spin has been played
  ASSERT_TRUE(RunUntil([] { return HVAward::awards.has_value(); }, 30)) << "the game's awards list arrives";
  const Json data = {{"type", "spins"}, {"name", "Ten Spins"}, {"game_name", "testslot_ten_spins"}, {"coins", 250}};
  ASSERT_TRUE(server->Control("event", {{"game", "testslot"}, {"event", "award"}, {"data", data}}));
  // No spin: the heartbeat's answer brings it.
  const int ticks = Count("a/tick.php");
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<HVAward>(); }, 10));
  EXPECT_GT(Count("a/tick.php"), ticks);
  EXPECT_EQ(HVComponent::GetInstance<HVAward>(false)->ShownID(), "testslot_ten_spins");
  EXPECT_FALSE(button->AllowSpin()) << "the queued award holds the next spin";
  ASSERT_TRUE(RunUntil([] { return !HVComponent::InstanceExists<HVAward>() && HVAward::QueuedAwards() == 0; }, 10));
  EXPECT_TRUE(SpinOnce());
}

TEST_F(FeatureFixture, AnAwardWonWithASpinIsShownOnlyOnceThatSpinIsProcessed) {
  Open();
  const std::vector<int> quiet = Stops(file, Reels(file["base"]), "ABCDE");  // no scatter, no win: one award only
  Script("testslot", Json::array({quiet, quiet, quiet, quiet, quiet, quiet, quiet, quiet, quiet, quiet}));
  ASSERT_TRUE(RunUntil([] { return HVAward::awards.has_value(); }, 30));
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(SpinOnce()) << i;
  ASSERT_EQ(HVAward::QueuedAwards(), 0);
  // The tenth spin's answer brings the award while its reels still turn.
  ASSERT_TRUE(RunUntil([&] { return AtRest() && button->AllowSpin(); }, 30));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  bool queuedInSpin = false, shownInSpin = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        const bool underWay = reelset->Spinning() || !game->HasProcessedSpin();
        queuedInSpin = queuedInSpin || (underWay && HVAward::QueuedAwards() > 0);
        shownInSpin = shownInSpin || (underWay && HVComponent::InstanceExists<HVAward>());
        return HVComponent::InstanceExists<HVAward>();
      },
      30));
  EXPECT_TRUE(queuedInSpin);
  EXPECT_FALSE(shownInSpin) << "the pop-up waits for the spin to be processed";
  EXPECT_EQ(HVComponent::GetInstance<HVAward>(false)->ShownID(), "testslot_ten_spins");
  EXPECT_FALSE(button->AllowSpin());
  ASSERT_TRUE(RunUntil([] { return !HVComponent::InstanceExists<HVAward>() && HVAward::QueuedAwards() == 0; }, 10));
}

TEST_F(FeatureFixture, TheLevelBarFollowsTheServersPoints) {
  Open();
  // Levels start at 500 n (n - 1) points: level 1 spans 0 to 1,000.
  auto made = server->Control("player", {{"points", 900}});
  ASSERT_TRUE(made);
  ASSERT_TRUE(SpinOnce());  // a spin adds its total bet to the points
  auto* bar = HVComponent::GetInstance<HVPlayerProgress>(false);
  auto* slider = Object("UI/Level/Progress Bar")->GetComponent<platform::Slider>();
  ASSERT_TRUE(bar && slider);
  const double points = 900 + panel->TotalBet();
  EXPECT_FLOAT_EQ(bar->TargetValue(), static_cast<float>(points / 1000));
  ASSERT_TRUE(RunUntil([&] { return slider->Value() == bar->TargetValue(); }, 10));
}

}  // namespace
}  // namespace gametest
