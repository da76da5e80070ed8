// The game table: its rows, the reverse lookup by scene and the URL tables.
#include "games/common/HVGameInfoBuilder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/network/GameInfo.h"
#include "platform/core/Core.h"
#include "platform/core/Log.h"

namespace HVGS {
namespace {

using HVEngine::Network::GameInfo;

// Checks the table of games that a builder component fills in the static GameInfo::Data: its rows,
// the lookup from scene to key, and the path a row returns for a request type. The fixture gives
// each of its tests a newly built table. The binding test at the end stands outside it and calls
// Build() itself, with its log capture already in place.
class GameTable : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    GameInfo::Data.reset();
    // Adding the component is enough to fill the table: the tests read GameInfo::Data without an
    // engine tick in between.
    platform::GameObject::Create("Table")->AddComponent<HVGameInfoBuilder>();
  }
  void TearDown() override {
    GameInfo::Data.reset();
    platform::Engine::Reset();
  }
};

TEST_F(GameTable, HoldsTheLobbyAndEveryGameOnceWithDistinctScenes) {
  ASSERT_TRUE(GameInfo::Data);
  EXPECT_EQ(GameInfo::Data->size(), 34u) << "the lobby and 33 games";
  // cobbledeep_ss sorts before lobby, so this holds only because the table does not iterate in key
  // order.
  EXPECT_EQ(GameInfo::Data->begin()->first, "lobby");
  std::set<std::string> scenes;
  int vip = 0, sceneOnly = 0;
  for (const auto& [key, row] : *GameInfo::Data) {
    // insert() reports false for a scene already seen; two rows sharing one would make the lookup
    // by scene ambiguous.
    EXPECT_TRUE(scenes.insert(row.GameName).second) << row.GameName;
    if (key.ends_with("_vip")) {
      ++vip;
      EXPECT_TRUE(row.GameName.ends_with("VIP")) << key;
    }
    if (!row.GameURLSS) ++sceneOnly;
    EXPECT_EQ(static_cast<bool>(row.GameSessionSS), static_cast<bool>(row.GameURLSS)) << key;
    EXPECT_EQ(static_cast<bool>(row.GamePaytableSS), static_cast<bool>(row.GameURLSS)) << key;
  }
  EXPECT_EQ(vip, 8);
  EXPECT_EQ(sceneOnly, 3);  // the lobby and the two games without a server side

  // A second builder changes nothing.
  const auto before = GameInfo::Data->size();
  platform::GameObject::Create("Again")->AddComponent<HVGameInfoBuilder>();
  EXPECT_EQ(GameInfo::Data->size(), before);
}

TEST_F(GameTable, ScenesMapBackToTheirKeys) {
  // A key cannot be derived from its scene name, as Cobbledelve and cobbledeep_ss show, and case
  // counts: "Lobby" finds a row, "lobby" none.
  const struct {
    const char* scene;
    std::optional<std::string> key;
  } cases[] = {{"Lobby", "lobby"},
               {"Cobbledelve", "cobbledeep_ss"},
               {"Lanternfall2", "lanternfall"},
               {"ThornvaleVIP", "thornvale_vip"},
               {"Hoofbeat", "hoofbeat_ss"},
               {"Nowhere", std::nullopt},
               {"lobby", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(GameInfo::GetGameShortName(c.scene), c.key) << c.scene;
}

TEST_F(GameTable, UrlTablesServeTheirOwnFolderAndExactTypes) {
  // File names can differ from the type: start_session gives game_session.php. The nullopt cases
  // cover a type the row lacks, wrong case, a null type, a row without a URL routine and an
  // unknown key.
  const struct {
    const char* key;
    std::optional<std::string_view> type;
    std::optional<std::string> path;
  } cases[] = {
      {"jubiloo_vip", "spin", "games/jubiloo_vip/spin.php"},
      {"jubiloo", "feature_choose", std::nullopt},
      {"fiddlewort_vip", "feature_choose", "games/fiddlewort_vip/feature_choose.php"},
      {"strawquill_ss", "feature_choose", "games/strawquill_ss/feature_choose.php"},
      {"zephyrlamp", "feature_choose", "games/zephyrlamp/feature_choose.php"},
      {"thornvale", "start_session", "games/thornvale/game_session.php"},
      {"tidewhistle", "gamble_finish", "games/tidewhistle/spin_gamble_finish.php"},
      {"iron_cask", "awards", "games/iron_cask/get_awards.php"},
      {"nightmarrow", "paytable", "games/nightmarrow/paytable.php"},
      {"rosewyn", "feature_spin", "games/rosewyn/feature_spin.php"},
      {"emberwing", "gamble_spin", "games/emberwing/spin_gamble.php"},
      {"thornvale", "Spin", std::nullopt},
      {"thornvale", std::nullopt, std::nullopt},
      {"thornvale", "jackpot", std::nullopt},
      {"hoofbeat_ss", "spin", std::nullopt},
      {"glacimo_ss", "start_session", std::nullopt},
      {"lobby", "spin", std::nullopt},
      {"nope", "spin", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GameInfo::GetGameURL(c.key, c.type), c.path) << c.key << " " << c.type.value_or("<null>");
  int choosers = 0;
  // The routine is tested before the call because three rows have none.
  for (const auto& [key, row] : *GameInfo::Data)
    if (row.GameURLSS && row.GameURLSS("feature_choose")) ++choosers;
  EXPECT_EQ(choosers, 6);
}

// A module's own bindings, as a game module makes them in its source.
std::optional<std::string> PropwindURL(std::optional<std::string_view> type) {
  // A null type compares unequal to "spin" and yields nullopt. The optional is spelled out because
  // a literal and nullopt share no common type.
  return type == "spin" ? std::optional<std::string>("games/propwind_own/spin.php") : std::nullopt;
}
// Both exist before the tests run, so they reach the fixture's tables too: propwind_2_ss cannot
// count among the six choosers there, and nowhere_ss adds no row to the 34.
const GameRowBinding kPropwind{"propwind_2_ss", &PropwindURL};
const GameRowBinding kNowhere{"nowhere_ss", &PropwindURL};

TEST(GameTableBindings, AModulesRoutinesReplaceItsRowsStandardOnesAndAnUnknownRowIsLogged) {
  platform::Engine::Reset();
  GameInfo::Data.reset();
  platform::LogCapture log;
  HVGameInfoBuilder::Build();
  EXPECT_EQ(GameInfo::GetGameURL("propwind_2_ss", "spin"), "games/propwind_own/spin.php");
  EXPECT_EQ(GameInfo::GetGameURL("propwind_2_ss", "paytable"), std::nullopt) << "the module's table answers alone";
  EXPECT_TRUE(GameInfo::Data->get("propwind_2_ss")->GameSessionSS) << "a routine not bound stays the standard one";
  EXPECT_FALSE(GameInfo::Data->contains("nowhere_ss"));
  EXPECT_TRUE(log.Contains("\"nowhere_ss\""));
  // A lower bound, since other linked modules may bind rows too.
  EXPECT_GE(HVGameInfoBuilder::Bindings().size(), 2u);
  GameInfo::Data.reset();
}

}  // namespace
}  // namespace HVGS
