/*
 * Feeds games lists through the network's meta parser and checks what the static queries for a
 * game then answer. Apply wraps a meta block in a response and parses it, which fills
 * levelUnlocks; the queries read that static and the global cheating flag, so the test clears both
 * at its end.
 */
#include "lobby/HVStartGame.h"

#include <gtest/gtest.h>

#include "engine/core/HVCheats.h"
#include "engine/network/HVMetaBlock.h"

namespace HVGS::Lobby {
namespace {

void Apply(const char* meta) {
  HVEngine::Network::httpResponse<HVEngine::Network::httpGenericData> r;
  ASSERT_TRUE(platform::ParseJson(std::string(R"({"meta":)") + meta + "}", r));
  HVEngine::Network::HVMetaBlock::ParseMeta({}, "a/tick.php", r.meta, true, {});
}

TEST(HVStartGame, GameListDecidesEnabledAndLocked) {
  struct Case {
    const char* key;
    bool cheating;
    bool enabled, locked;
    std::optional<std::string> levelName;
  };
  HVStartGame::levelUnlocks.reset();
  EXPECT_TRUE(HVStartGame::IsEnabled("any"));  // before any list
  EXPECT_FALSE(HVStartGame::IsLocked("any"));
  EXPECT_EQ(HVStartGame::LevelName("any"), std::nullopt);

  Apply(R"({"status":"ok","games_list":{"old":{"enabled":true}}})");
  Apply(R"({"status":"ok","games_list":{"open":{"available":true,"enabled":true,"min_level":"1"},
      "closed":{"available":false,"enabled":"1","min_level_name":"Ten","priority":"2.5"}}})");
  // A listed game that is not available is locked but still enabled, while an unlisted one is
  // disabled and not locked. Cheating lifts both limits and leaves the level name.
  const Case cases[] = {
      {"open", false, true, false, std::nullopt},     {"closed", false, true, true, "Ten"},
      {"old", false, false, false, std::nullopt},  // the list was replaced whole
      {"missing", false, false, false, std::nullopt}, {"closed", true, true, false, "Ten"},
      {"missing", true, true, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.cheating ? " cheating" : ""));
    HVEngine::HVCheats::cheating = c.cheating;
    EXPECT_EQ(HVStartGame::IsEnabled(c.key), c.enabled);
    EXPECT_EQ(HVStartGame::IsLocked(c.key), c.locked);
    EXPECT_EQ(HVStartGame::LevelName(c.key), c.levelName);
  }
  HVEngine::HVCheats::cheating = false;
  // The priority was sent as text and is read as a number.
  EXPECT_EQ(HVStartGame::levelUnlocks->get("closed")->priority, 2.5f);
  HVStartGame::levelUnlocks.reset();
}

}  // namespace
}  // namespace HVGS::Lobby
