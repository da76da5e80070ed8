/*
 * Checks lookups in the game table: short name by display name, paytable handler, and server path
 * by request type. The table is one static optional shared by the whole process, so the fixture
 * fills it before a test and empties it after. Its three rows differ in what they carry, so that a
 * missing handler or URL function is covered as well as a missing row.
 */
#include "engine/network/GameInfo.h"

#include <gtest/gtest.h>

using namespace HVEngine::Network;

namespace {

// Ends at once. The tests ask only whether a row has a handler and never run it.
platform::Task NoPaytable(HVNetwork*, std::string) { co_return; }

class GameInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameInfo::Data.emplace();
    (*GameInfo::Data)["lobby"] = GameData{"Lobby", {}, {}, {}};
    GameData thornvale{"Thornvale",
                       {},
                       [](std::optional<std::string_view> t) { return GameInfo::ServerPath("thornvale", t); },
                       &NoPaytable};
    (*GameInfo::Data)["thornvale"] = thornvale;
    (*GameInfo::Data)["stub"] = GameData{"StubGame", {}, {}, {}};
  }
  void TearDown() override { GameInfo::Data.reset(); }
};

TEST_F(GameInfoTest, Lookups) {
  EXPECT_EQ(GameInfo::GetGameShortName("Lobby"), "lobby");
  EXPECT_EQ(GameInfo::GetGameShortName("Thornvale"), "thornvale");
  // The search goes by display name, case included; the table's own key is not accepted.
  EXPECT_EQ(GameInfo::GetGameShortName("thornvale"), std::nullopt);
  EXPECT_TRUE(GameInfo::GetGamePaytableHandler("thornvale"));
  EXPECT_FALSE(GameInfo::GetGamePaytableHandler("lobby"));
  EXPECT_FALSE(GameInfo::GetGamePaytableHandler("nope"));
}

TEST_F(GameInfoTest, UrlTableServesExactTypesOnly) {
  // A type must match exactly: "Spin" finds nothing where "spin" does. A null type, an unknown
  // type and an unknown game give no path either.
  const struct {
    const char* game;
    std::optional<std::string_view> type;
    std::optional<std::string> path;
  } cases[] = {
      {"thornvale", "start_session", "games/thornvale/game_session.php"},
      {"thornvale", "spin", "games/thornvale/spin.php"},
      {"thornvale", "gamble_finish", "games/thornvale/spin_gamble_finish.php"},
      {"thornvale", "awards", "games/thornvale/get_awards.php"},
      {"thornvale", "Spin", std::nullopt},
      {"thornvale", "jackpot", std::nullopt},
      {"thornvale", std::nullopt, std::nullopt},
      {"stub", "spin", std::nullopt},  // a row without a URL table
      {"lobby", "awards", std::nullopt},
      {"nope", "spin", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GameInfo::GetGameURL(c.game, c.type), c.path) << c.game << " " << c.type.value_or("<null>");
}

TEST(GameInfoEmpty, NullTableFindsNothing) {
  // No table at all, which is not the same as an empty one: the lookups must check for it before
  // searching.
  GameInfo::Data.reset();
  EXPECT_EQ(GameInfo::GetGameShortName("Lobby"), std::nullopt);
  EXPECT_EQ(GameInfo::GetGameURL("lobby", "spin"), std::nullopt);
}

}  // namespace
