#include "engine/core/HVSharedData.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "CoreTestFixture.h"

namespace HVEngine {
namespace {

class SharedDataTest : public testing::CoreTest {};

TEST_F(SharedDataTest, StartsWithTheSessionsInitialValues) {
  EXPECT_EQ(HVSharedData::WeeklyRaceRank.Value(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(HVSharedData::TargetScene, "Lobby");
  EXPECT_EQ(HVSharedData::LobbyScene, "Lobby");
  EXPECT_EQ(HVSharedData::CurrentClientState, "lobby");
  EXPECT_EQ(HVSharedData::winMultiplier, 1.0f);
  EXPECT_TRUE(HVSharedData::instantBalance);
  EXPECT_EQ(HVSharedData::currentPlayerID.Value(), std::nullopt);
  EXPECT_EQ(HVSharedData::currentPlayerName.Value(), std::string());
  EXPECT_EQ(HVSharedData::dailyBonusData.Value(), nullptr);
  EXPECT_NE(HVSharedData::playerBonusData.Value(), nullptr);
  EXPECT_NE(HVSharedData::miniBonusData.Value(), nullptr);
  EXPECT_NE(HVSharedData::jackpotZoneData.Value(), nullptr);
  EXPECT_NE(HVSharedData::dailyWheelData.Value(), nullptr);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(HVSharedData::EPSILON), 1u);
}

TEST_F(SharedDataTest, LobbySceneIdIsLookedUpOnItsFirstUseOnly) {
  HVSharedData::_mLobbySceneID = -1;
  platform::SceneManager::AddToBuild("Boot", platform::Json::object());
  platform::SceneManager::AddToBuild("Lobby", platform::Json::object());
  EXPECT_EQ(HVSharedData::LobbySceneID(), 1);
  platform::SceneManager::Reset();
  platform::SceneManager::AddToBuild("Lobby", platform::Json::object());
  EXPECT_EQ(HVSharedData::LobbySceneID(), 1);
  HVSharedData::_mLobbySceneID = -1;
}

TEST_F(SharedDataTest, BonusRecordsReadTheirAnswerMembersByFieldName) {
  DailyBonusData daily;
  std::string error;
  ASSERT_TRUE(platform::ParseJson(
      R"({"ready": true, "ready_time": "1767225600000000", "multiplier": 2, "days_consecutive": 3,
          "coins": {"1": "100", "2": "200"}, "multipliers": []})",
      daily, &error))
      << error;
  EXPECT_TRUE(daily.ready);
  EXPECT_EQ(daily.ready_time, 1767225600000000);
  EXPECT_EQ(daily.multiplier, "2");
  EXPECT_EQ(daily.days_consecutive, 3);
  ASSERT_NE(daily.coins.get("2"), nullptr);
  EXPECT_EQ(*daily.coins.get("2"), "200");
  EXPECT_TRUE(daily.multipliers.empty());

  MiniGameBonusData mini;
  ASSERT_TRUE(platform::ParseJson(R"({"multiplier": 4, "games": {"TW": {"spins": [1, 2]}}})", mini, &error)) << error;
  EXPECT_EQ(mini.multiplier, 4);
  EXPECT_EQ((*mini.games.get("TW"))["spins"][1], 2);
}

}  // namespace
}  // namespace HVEngine
