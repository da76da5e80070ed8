/*
 * Checks how the bet panel turns the server's text into its ladder of line bets, and how it
 * derives bets from that ladder. The server tests set the static server_bets, call
 * UpdateFromServer and read the panel's fields; the arithmetic test fills the fields directly. A
 * last check looks the gameplay components up in the type registry.
 */
#include "engine/gameplay/PlayerBetLines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/core/Core.h"

namespace HVEngine {
namespace {

class PlayerBetLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    panel = platform::GameObject::Create("Bet")->AddComponent<PlayerBetLines>();
  }
  void TearDown() override { platform::Engine::Reset(); }
  PlayerBetLines* panel = nullptr;
};

TEST_F(PlayerBetLinesTest, LadderFromServerText) {
  struct Case {
    std::optional<std::string> text;
    std::vector<double> expected;  // the scene's ladder {1, 2} when nothing usable came
    int errors;
  };
  // Entries are judged one by one: "25,x,100" keeps 25 and 100 and logs one error. Fractions and
  // numbers beyond int are refused. The empty text leaves no entry, so the old ladder stays, with
  // one error.
  const Case cases[] = {
      {std::nullopt, {1, 2}, 0}, {"25,50,100", {25, 50, 100}, 0},
      {" 5 ,10", {5, 10}, 0},    {"25,x,100", {25, 100}, 1},
      {"1.5,3", {3}, 1},         {"", {1, 2}, 1},
      {"9999999999,7", {7}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(none)"));
    panel->Bets = {1, 2};
    PlayerBetLines::server_bets = c.text;
    platform::LogCapture log;
    panel->UpdateFromServer();
    EXPECT_EQ(panel->Bets, c.expected);
    EXPECT_EQ(log.Count("Invalid line bet"), c.errors) << log.Text();
  }
}

// The steps share one panel, so their order matters: "5,10" comes after a mark of 20 and must not
// lower it.
TEST_F(PlayerBetLinesTest, TopMarkRisesOnlyWithHigherLadders) {
  const struct {
    const char* text;
    double mark;
  } steps[] = {{"10,20", 20}, {"5,10", 20}, {"10,40", 40}};
  for (const auto& s : steps) {
    PlayerBetLines::server_bets = s.text;
    panel->UpdateFromServer();
    EXPECT_EQ(panel->maxBetValue, s.mark) << s.text;
  }
}

// The minimum is the first bet times the lines, 25 x 20 = 500. The active index is clamped to the
// ladder: 7 gives the last bet, 50, and -2 the first, 25. An empty ladder gives 0 for both.
TEST_F(PlayerBetLinesTest, MinBetAndLineBetGuardTheLadder) {
  const struct {
    std::vector<double> bets;
    int lines, active;
    double minBet, betValue;
  } cases[] = {
      {{25, 50}, 20, 1, 500, 50},
      {{25, 50}, 1, 7, 25, 50},
      {{25, 50}, 3, -2, 75, 25},
      {{}, 20, 0, 0, 0},
  };
  for (const auto& c : cases) {
    panel->Bets = c.bets;
    panel->betLines = c.lines;
    panel->activeBet = c.active;
    EXPECT_EQ(panel->MinBet(), c.minBet);
    EXPECT_EQ(panel->BetValue(), c.betValue);
  }
}

}  // namespace
}  // namespace HVEngine

namespace {

TEST(GameplayComponentsTest, EveryComponentIsFoundByName) {
  for (const char* name : {"PlayerBetLines", "HVAward", "HVGamble", "HVFeatureDialog", "BaseGameNetwork",
                           "FeatureGameNetwork", "MultiReelsetGameNetwork", "SubsSingleGameNetwork"})
    EXPECT_NE(platform::TypeInfo::Find(name), nullptr) << name;
}

}  // namespace
