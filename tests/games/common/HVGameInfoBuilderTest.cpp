// The game table as the builder fills it.
#include <gtest/gtest.h>

#include "engine/gameplay/BaseGameNetwork.h"
#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "platform/core/Core.h"

namespace {

using HVEngine::Network::GameInfo;

TEST(HVGameInfoBuilderTest, LobbyAndTestGameRows) {
  GameInfo::Data.reset();
  platform::GameObject::Create("Table")->AddComponent<HVGS::HVGameInfoBuilder>();
  ASSERT_TRUE(GameInfo::Data);
  EXPECT_EQ(GameInfo::GetGameShortName("Lobby"), "lobby");
  EXPECT_EQ(GameInfo::GetGameShortName("TestSlot"), "testslot");
  EXPECT_EQ(GameInfo::GetGameShortName("Nowhere"), std::nullopt);
  const struct {
    const char* key;
    const char* type;
    std::optional<std::string> path;
  } urls[] = {
      {"testslot", "spin", "games/testslot/spin.php"},
      {"testslot", "start_session", "games/testslot/game_session.php"},
      {"testslot", "gamble_finish", "games/testslot/spin_gamble_finish.php"},
      {"testslot", "feature_choose", std::nullopt},
      {"testslot", "Spin", std::nullopt},
      {"lobby", "spin", std::nullopt},
      {"nosuch", "spin", std::nullopt},
  };
  for (const auto& u : urls) EXPECT_EQ(GameInfo::GetGameURL(u.key, u.type), u.path) << u.key << " " << u.type;
  const auto* row = GameInfo::Data->get("testslot");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->GameSessionSS && row->GamePaytableSS);
  EXPECT_FALSE(GameInfo::Data->get("lobby")->GameSessionSS);
  // Built once: a later builder leaves the table as it is.
  (*GameInfo::Data)["marker"] = {};
  platform::GameObject::Create("Again")->AddComponent<HVGS::HVGameInfoBuilder>();
  EXPECT_TRUE(GameInfo::Data->contains("marker"));
  EXPECT_NE(platform::TypeInfo::Find("HVGameInfoBuilder"), nullptr);
  GameInfo::Data.reset();
  platform::Engine::Reset();
}

}  // namespace
