// The spin cycle of the fixture game against the local game server: the spin
// button, the controller and the reel events from the tap to the processed
// spin; timing, stops, slam stops, blocking conditions, failures.
#include <chrono>
#include <cmath>
#include <functional>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "tests/engine/gameplay/SpinFixture.h"
#include "tests/engine/gameplay/WinOracle.h"

namespace gametest {
namespace {

using platform::Json;

std::vector<int> StopsOf(const std::optional<std::string>& text) {
  std::vector<int> out;
  std::stringstream in(text.value_or(""));
  std::string part;
  while (std::getline(in, part, ',')) out.push_back(std::stoi(part));
  return out;
}

TEST_F(SpinFixture, ASpinLastsTwoSecondsFromTheRequestAndLandsEightSymbolsApartOnTheServersStops) {
  OpenGame();
  Script("testslot", Json::array({{3, 0, 17, 5, 9}}));
  ASSERT_TRUE(SpinOnce());
  const std::vector<double> lands = trace->Times("land");
  ASSERT_EQ(lands.size(), 5u);
  // The request goes out in the fixed step that starts the reels.
  const double requested = trace->Times("start").front();
  EXPECT_GE(lands[0] - requested, 2.0 - 1e-9);
  EXPECT_LT(lands[0] - requested, 2.0 + 0.1);
  // 8 symbols at 0.35 symbols per fixed step of 0.02 s.
  const double spacing = 8 / 0.35 * 0.02;
  for (std::size_t r = 1; r < lands.size(); ++r) EXPECT_NEAR(lands[r] - lands[r - 1], spacing, 0.03) << "reel " << r;
  const std::vector<int> stops{3, 0, 17, 5, 9};
  EXPECT_EQ(StopsOf(reelset->currentSpinStops), stops);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(reelset->GetReelStartSymbol(r), stops[static_cast<std::size_t>(r)]) << r;
}

/// One frame of a fixed step while a post waits on the server's side (real time passes, so does virtual time).
void WaitingStep() {
  platform::Engine::Tick(platform::Time::kFixedDeltaTime);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST_F(SpinFixture, AStopPressLeavesReelsWithoutOutcomeAloneAndCutsThemShortOnceItIsIn) {
  OpenGame();
  Script("testslot", Json::array({{3, 0, 17, 5, 9}}));
  ASSERT_TRUE(server->Fault({{"kind", "delay"}, {"path", "games/testslot/spin.php"}, {"delay", 0.5}, {"times", 1}}));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  for (int i = 0; i < 5; ++i) WaitingStep();
  ASSERT_TRUE(reelset->Spinning());
  ASSERT_FALSE(button->CanStop(reelset));
  EXPECT_FALSE(Tap("UI/SpinButton")) << "the button waits for the answer";
  button->Spin();
  WaitingStep();
  EXPECT_GT(reelset->GetRemainingSpin(4), 1000) << "no outcome yet: the press does nothing to the reels";
  for (int i = 0; i < 2000 && trace->Times("outcome").empty(); ++i) WaitingStep();
  ASSERT_EQ(trace->Times("outcome").size(), 1u);
  EXPECT_TRUE(button->CanStop(reelset));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  platform::Engine::Tick(platform::Time::kFixedDeltaTime);
  EXPECT_TRUE(button->wasStopped);
  for (int r = 0; r < 5; ++r) EXPECT_LE(reelset->GetRemainingSpin(r), 4.0f) << "reel " << r;
  ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
  EXPECT_EQ(StopsOf(reelset->currentSpinStops), (std::vector<int>{3, 0, 17, 5, 9}));
  for (int r = 0; r < 5; ++r)
    EXPECT_EQ(reelset->GetReelStartSymbol(r), StopsOf(reelset->currentSpinStops)[static_cast<std::size_t>(r)]);
}

/// The data of a scripted spin answer: the test game's strips, `stops` as given.
Json SpinAnswer(const Json& stops, const std::string& reels = "101,102,103,104,105") {
  Json res = {{"stop_reels", reels}, {"spin_id", "scripted"}, {"valid_line_bets", "1,2,5"}, {"paytable_win", 0}};
  if (!stops.is_null()) res["stop_stops"] = stops;
  return {{"res", res}};
}

TEST_F(SpinFixture, ASpinWithoutAnOutcomeEndsCleanly) {
  const struct {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"no session", [] { Network::HVNetworkGame::ResetSession(); }},
      {"a lost post",
       [] {
         server->Fault({{"kind", "drop"}, {"path", "games/testslot/spin.php"}, {"times", -1}});
       }},
      {"a malformed answer",
       [] {
         server->Fault({{"kind", "malformed"}, {"path", "games/testslot/spin.php"}, {"times", -1}});
       }},
      {"no stops",
       [] {
         server->Control("script",
                         {{"path", "games/testslot/spin.php"}, {"answers", {{{"data", SpinAnswer(nullptr)}}}}});
       }},
      {"short stops",
       [] {
         server->Control("script",
                         {{"path", "games/testslot/spin.php"}, {"answers", {{{"data", SpinAnswer("1,2,3")}}}}});
       }},
      {"stops not integers",
       [] {
         server->Control("script",
                         {{"path", "games/testslot/spin.php"}, {"answers", {{{"data", SpinAnswer("1,x,3,4,5")}}}}});
       }},
      {"a stop past its strip",
       [] {
         server->Control("script",
                         {{"path", "games/testslot/spin.php"}, {"answers", {{{"data", SpinAnswer("1,2,3,4,999")}}}}});
       }},
      {"a strip that could not be fetched",
       [] {
         server->Control("script", {{"path", "games/testslot/spin.php"},
                                    {"answers", {{{"data", SpinAnswer("1,2,3,4,5", "101,102,103,104,999")}}}}});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    OpenGame();
    const int lobbies = lobbyLoads, reloads = gameReloads;
    const std::size_t outcomes = trace->Times("outcome").size();
    c.arrange();
    ASSERT_TRUE(Tap("UI/SpinButton"));
    ASSERT_TRUE(RunUntil([&] { return lobbyLoads > lobbies || gameReloads > reloads; }, 60));
    // A post that may have reached the server is not sent again: the game takes the server's state back.
    const bool lost = std::string_view(c.what) == "a lost post" || std::string_view(c.what) == "a malformed answer";
    EXPECT_EQ(gameReloads, reloads + (lost ? 1 : 0));
    EXPECT_EQ(lobbyLoads, lobbies + (lost ? 0 : 1));
    ASSERT_TRUE(RunUntil([&] { return !reelset->Spinning(); }, 10)) << "the reels stop";
    EXPECT_TRUE(button->CanStop(reelset));
    EXPECT_EQ(trace->Times("outcome").size(), outcomes) << "no outcome is set on them";
    EXPECT_EQ(HVSharedData::pendingBet, 0);
    EXPECT_EQ(HVSharedData::playerWin.Value(), 0) << "no win is registered";
    EXPECT_DOUBLE_EQ(balance->CurrentValue(), HVSharedData::playerBalance.Value());
    EXPECT_TRUE(RunUntil([&] { return game->HasProcessedSpin(); }, 5)) << "no spin waits for ever";
  }
}

TEST_F(SpinFixture, TheShownBalanceThroughAWinningSpinAndTheNext) {
  OpenGame();
  const Json file = GameFile("testslot");
  const std::vector<std::string> reels = Reels(file["base"]);
  // A win under ten bets: a big-win award would add its coins to the balance.
  const std::vector<int> winning = Stops(file, reels, "CCCAB");
  const std::vector<int> losing = Stops(file, reels, "ABCDE");
  const double lineBet = panel->BetValue();
  const double bet = lineBet * 10;
  const double win = ExpectedWin(file, reels, winning, lineBet, "base");
  ASSERT_GT(win, 0);
  ASSERT_LT(win, 10 * bet);
  ASSERT_EQ(ExpectedWin(file, reels, losing, lineBet, "base"), 0);
  Script("testslot", Json::array({winning, losing}));
  const double b0 = HVSharedData::playerBalance.Value();
  ASSERT_DOUBLE_EQ(balance->CurrentValue(), b0);

  // The press: the bet leaves the shown balance at once.
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunUntil([&] { return reelset->Spinning(); }));
  EXPECT_DOUBLE_EQ(HVSharedData::pendingBet, bet);
  EXPECT_DOUBLE_EQ(balance->CurrentValue(), b0 - bet);
  // The answer: the bet is no longer pending, but the answer's balance waits
  // for the reels to stop; the shown balance holds still.
  ASSERT_TRUE(RunUntil([&] { return !trace->Times("outcome").empty(); }));
  EXPECT_DOUBLE_EQ(HVSharedData::pendingBet, 0);
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), b0);
  EXPECT_DOUBLE_EQ(balance->CurrentValue(), b0 - bet);
  // At rest: the server took the bet, the win stays open to the gamble and
  // the meter counts to it.
  ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
  EXPECT_DOUBLE_EQ(HVSharedData::pendingBet, 0);
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), b0 - bet);
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), win);
  EXPECT_DOUBLE_EQ(meter->TargetValue(), win);
  EXPECT_DOUBLE_EQ(balance->CurrentValue(), b0 - bet);
  ASSERT_TRUE(RunUntil([&] { return meter->CurrentValue() == win; }));

  // The next press counts the win as balance while its answer is under way.
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunUntil([&] { return reelset->Spinning(); }));
  EXPECT_DOUBLE_EQ(HVSharedData::pendingWinSS, win);
  EXPECT_DOUBLE_EQ(balance->CurrentValue(), b0 - bet + win - bet);
  EXPECT_EQ(meter->CurrentValue(), 0) << "a new spin clears the meter";
  ASSERT_TRUE(RunUntil([&] { return AtRest(); }));
  EXPECT_DOUBLE_EQ(HVSharedData::pendingWinSS, 0);
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), b0 - bet + win - bet);
  EXPECT_DOUBLE_EQ(balance->CurrentValue(), HVSharedData::playerBalance.Value());
  EXPECT_DOUBLE_EQ(LastServerBalance(), HVSharedData::playerBalance.Value());
}

TEST_F(SpinFixture, AtRestAfterEverySpinNothingIsPendingAndTheShownBalanceIsTheServers) {
  OpenGame();
  const Json file = GameFile("testslot");
  const double lineBet = panel->BetValue();
  double expectedWin = 0;
  int freeSpins = 0, wins = 0;
  for (int spin = 0; spin < 150; ++spin) {
    SCOPED_TRACE(spin);
    ASSERT_TRUE(SpinOnce());
    const bool free = HVSharedData::lastSpinType == "free";
    freeSpins += free;
    const Json& reelsetData = free ? file["feature"]["reelsets"][0] : file["base"];
    const double win = ExpectedWin(file, Reels(reelsetData), StopsOf(reelset->currentSpinStops), lineBet,
                                   reelsetData["paytable"].get<std::string>());
    wins += win > 0;
    expectedWin = free ? expectedWin + win : win;
    EXPECT_EQ(HVSharedData::pendingBet, 0);
    EXPECT_EQ(HVSharedData::pendingWinSS, 0);
    EXPECT_DOUBLE_EQ(balance->CurrentValue(), HVSharedData::playerBalance.Value());
    EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), LastServerBalance());
    EXPECT_DOUBLE_EQ(meter->TargetValue(), expectedWin);
    if (HasFailure()) break;
  }
  EXPECT_GT(wins, 20);
  EXPECT_GT(freeSpins, 0) << "the run should play a feature";
}

}  // namespace
}  // namespace gametest
