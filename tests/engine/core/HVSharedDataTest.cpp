/*
 * Checks the session data that HVSharedData keeps in static fields: the starting values, the
 * return to them on an engine reset, the cached lobby scene id, and the reading of bonus records
 * from JSON. Some fields are plain, others are shared values that also carry listeners, so a reset
 * has to clear both the value and the listeners. The reset test first changes the fields, then
 * resets the engine and compares them with the starting values; a new field needs a line in both
 * halves.
 */
#include "engine/core/HVSharedData.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "CoreTestFixture.h"

namespace HVEngine {
namespace {

class SharedDataTest : public testing::CoreTest {};

TEST_F(SharedDataTest, StartsWithTheSessionsInitialValues) {
  // The rank starts at the largest 32-bit value rather than 0.
  EXPECT_EQ(HVSharedData::WeeklyRaceRank.Value(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(HVSharedData::TargetScene, "Lobby");
  EXPECT_EQ(HVSharedData::LobbyScene, "Lobby");
  EXPECT_EQ(HVSharedData::CurrentClientState, "lobby");
  EXPECT_EQ(HVSharedData::winMultiplier, 1.0f);
  EXPECT_TRUE(HVSharedData::instantBalance);
  // The id starts with no value at all, the name with an empty string, and the two differ for code
  // that tests whether a value is present.
  EXPECT_EQ(HVSharedData::currentPlayerID.Value(), std::nullopt);
  EXPECT_EQ(HVSharedData::currentPlayerName.Value(), std::string());
  // Starts as null, unlike the four records below, which exist from the beginning and can be
  // written through at once.
  EXPECT_EQ(HVSharedData::dailyBonusData.Value(), nullptr);
  EXPECT_NE(HVSharedData::playerBonusData.Value(), nullptr);
  EXPECT_NE(HVSharedData::miniBonusData.Value(), nullptr);
  EXPECT_NE(HVSharedData::jackpotZoneData.Value(), nullptr);
  EXPECT_NE(HVSharedData::dailyWheelData.Value(), nullptr);
  // Bit pattern 1 is the smallest positive float, about 1.4e-45. Comparing the bits stays exact
  // even where such tiny numbers are treated as zero.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(HVSharedData::EPSILON), 1u);
}

TEST_F(SharedDataTest, EngineResetPutsEveryFieldBackSilently) {
  using D = HVSharedData;
  platform::Component* owner = platform::GameObject::Create("Owner")->AddComponent<platform::Component>();
  int calls = 0;
  // Gives a shared field a value that differs from its start and then a listener, so the reset has
  // both to clear.
  auto dirty = [&](auto& shared, auto value) {
    shared.SetValue(value);
    // The lambda refers to the local counter, so it must not be called after this test ends.
    shared.RegisterListener(owner, [&calls](const auto&) { ++calls; });
  };
  dirty(D::currentPlayerID, std::optional<std::string>("p1"));
  for (HVSharedString* text :
       {&D::currentPlayerName, &D::fullPlayerName, &D::currentLevel, &D::nextLevel, &D::notificationFlags})
    dirty(*text, std::optional<std::string>("x"));
  dirty(D::currentPoints, std::int64_t{7});
  dirty(D::pointsNeeded, std::int64_t{7});
  dirty(D::refreshPlayerInfo, true);
  dirty(D::playerBalance, 5.0);
  dirty(D::playerWin, 5.0);
  dirty(D::playerMaxBet, 5.0f);
  dirty(D::lastTotalBet, 5.0);
  dirty(D::reelsPending, true);
  dirty(D::canGamble, true);
  dirty(D::WeeklyRaceStart, std::int64_t{9});
  dirty(D::WeeklyRaceEnd, std::int64_t{9});
  dirty(D::WeeklyRaceRank, 3);
  dirty(D::dailyBonusData, std::make_shared<DailyBonusData>());
  // Changes the record through its pointer, without SetValue. A reset that kept the same untouched
  // object would still show the 5.
  D::playerBonusData.Value()->balance = 5;
  D::miniBonusData.Value()->multiplier = 5;
  D::jackpotZoneData.Value()->balance = 5;
  D::dailyWheelData.Value()->extra_spins = 5;
  D::currentLevelID = D::nextLevelID = D::totalSpins = D::totalGameSpins = 4;
  D::connectedToFB = D::loggedInToFB = D::connectedToApple = D::newsletterActive = D::autoPlay = true;
  D::instantBalance = false;
  for (std::optional<std::string>* text :
       {&D::newsletterBonus, &D::fbConnectBonus, &D::spinID, &D::lastSpinType, &D::pendingReels, &D::currentReels,
        &D::nextGamble, &D::finishPreviousSpinGamble, &D::TargetGameShortName})
    *text = "x";
  D::pendingBet = D::pendingWin = D::pendingWinSS = 2;
  D::freeGames = D::lastSpinLines = D::lastActivePaylines = 3;
  D::winMultiplier = 2;
  // Both get a callable that returns an empty list, because the check below is for a missing
  // function and not for an empty result.
  D::GetAllReelsets = D::GetAllActiveReelsets = [] { return std::vector<Reelsets::Reelset*>(); };
  D::LobbyScene = D::TargetScene = D::CurrentClientState = "Game";
  D::_mLobbySceneID = 2;
  D::validGameOffers["offer"] = true;
  D::thumbnailCache["p1"] = {};
  // Taken after the last change, so that only calls made during the reset can make a difference.
  const int callsBefore = calls;

  platform::Engine::Reset();

  EXPECT_EQ(calls, callsBefore) << "a reset calls no listener";
  EXPECT_EQ(D::currentPlayerID.Value(), std::nullopt);
  for (const HVSharedString* text :
       {&D::currentPlayerName, &D::fullPlayerName, &D::currentLevel, &D::nextLevel, &D::notificationFlags}) {
    EXPECT_EQ(text->Value(), std::string());
    // The value and the listeners are cleared separately, so a right value alone does not prove a
    // full reset.
    EXPECT_EQ(text->ListenerCount(), 0u);
  }
  EXPECT_EQ(D::currentPoints.Value(), 0);
  EXPECT_EQ(D::pointsNeeded.Value(), 0);
  EXPECT_FALSE(D::refreshPlayerInfo.Value());
  EXPECT_EQ(D::playerBalance.Value(), 0.0);
  EXPECT_EQ(D::playerWin.Value(), 0.0);
  EXPECT_EQ(D::playerMaxBet.Value(), 0.0f);
  EXPECT_EQ(D::lastTotalBet.Value(), 0.0);
  EXPECT_FALSE(D::reelsPending.Value());
  EXPECT_FALSE(D::canGamble.Value());
  EXPECT_EQ(D::WeeklyRaceStart.Value(), 0);
  EXPECT_EQ(D::WeeklyRaceEnd.Value(), 0);
  EXPECT_EQ(D::WeeklyRaceRank.Value(), std::numeric_limits<std::int32_t>::max());
  // Counts cannot be negative, so a sum of 0 means that each of the three is 0.
  EXPECT_EQ(D::playerBalance.ListenerCount() + D::WeeklyRaceRank.ListenerCount() + D::canGamble.ListenerCount(), 0u);
  EXPECT_EQ(D::dailyBonusData.Value(), nullptr);
  // Has to be an ASSERT, since the next line dereferences the pointer; the same goes for the three
  // records below.
  ASSERT_NE(D::playerBonusData.Value(), nullptr);
  EXPECT_EQ(D::playerBonusData.Value()->balance, 0);
  ASSERT_NE(D::miniBonusData.Value(), nullptr);
  EXPECT_EQ(D::miniBonusData.Value()->multiplier, 0);
  ASSERT_NE(D::jackpotZoneData.Value(), nullptr);
  EXPECT_EQ(D::jackpotZoneData.Value()->balance, 0);
  ASSERT_NE(D::dailyWheelData.Value(), nullptr);
  EXPECT_EQ(D::dailyWheelData.Value()->extra_spins, 0);
  for (int field : {D::currentLevelID, D::nextLevelID, D::totalSpins, D::totalGameSpins, D::freeGames, D::lastSpinLines,
                    D::lastActivePaylines})
    EXPECT_EQ(field, 0);
  for (bool field : {D::connectedToFB, D::loggedInToFB, D::connectedToApple, D::newsletterActive, D::autoPlay})
    EXPECT_FALSE(field);
  EXPECT_TRUE(D::instantBalance);
  for (const std::optional<std::string>* text :
       {&D::newsletterBonus, &D::fbConnectBonus, &D::spinID, &D::lastSpinType, &D::pendingReels, &D::currentReels,
        &D::nextGamble, &D::finishPreviousSpinGamble, &D::TargetGameShortName})
    EXPECT_EQ(*text, std::nullopt);
  // Each was set to 2 above, so one that was left unchanged would show in the sum.
  EXPECT_EQ(D::pendingBet + D::pendingWin + D::pendingWinSS, 0.0);
  EXPECT_EQ(D::winMultiplier, 1.0f);
  EXPECT_FALSE(D::GetAllReelsets);
  EXPECT_FALSE(D::GetAllActiveReelsets);
  EXPECT_EQ(D::LobbyScene, "Lobby");
  EXPECT_EQ(D::TargetScene, "Lobby");
  EXPECT_EQ(D::CurrentClientState, "lobby");
  // -1 means that the scene id has not been looked up yet.
  EXPECT_EQ(D::_mLobbySceneID, -1);
  EXPECT_TRUE(D::validGameOffers.empty());
  EXPECT_TRUE(D::thumbnailCache.empty());
}

TEST_F(SharedDataTest, LobbySceneIdIsLookedUpOnItsFirstUseOnly) {
  // Forces a lookup on the next call, whatever an earlier use left in the field.
  HVSharedData::_mLobbySceneID = -1;
  platform::SceneManager::AddToBuild("Boot", platform::Json::object());
  platform::SceneManager::AddToBuild("Lobby", platform::Json::object());
  // The id is the position in the build list: Boot is 0 and Lobby is 1.
  EXPECT_EQ(HVSharedData::LobbySceneID(), 1);
  platform::SceneManager::Reset();
  // Lobby is now at position 0, so an answer of 1 can only come from the cached id.
  platform::SceneManager::AddToBuild("Lobby", platform::Json::object());
  EXPECT_EQ(HVSharedData::LobbySceneID(), 1);
  // Removes the id cached here, which no longer fits the build list.
  HVSharedData::_mLobbySceneID = -1;
}

TEST_F(SharedDataTest, BonusRecordsReadTheirAnswerMembersByFieldName) {
  DailyBonusData daily;
  std::string error;
  // The type of the field decides, not the type in the JSON: ready_time arrives as text and
  // becomes an integer, while multiplier arrives as a number and becomes text.
  ASSERT_TRUE(platform::ParseJson(
      R"({"ready": true, "ready_time": "1767225600000000", "multiplier": 2, "days_consecutive": 3,
          "coins": {"1": "100", "2": "200"}, "multipliers": []})",
      daily, &error))
      << error;
  EXPECT_TRUE(daily.ready);
  // The value is far beyond 32 bits, so this also shows that the field is wide enough.
  EXPECT_EQ(daily.ready_time, 1767225600000000);
  EXPECT_EQ(daily.multiplier, "2");
  EXPECT_EQ(daily.days_consecutive, 3);
  // Checked first because the next line dereferences the result.
  ASSERT_NE(daily.coins.get("2"), nullptr);
  EXPECT_EQ(*daily.coins.get("2"), "200");
  EXPECT_TRUE(daily.multipliers.empty());

  MiniGameBonusData mini;
  ASSERT_TRUE(platform::ParseJson(R"({"multiplier": 4, "games": {"TW": {"spins": [1, 2]}}})", mini, &error)) << error;
  EXPECT_EQ(mini.multiplier, 4);
  // A games entry stays JSON, so its members are reached by name and position: spins[1] is the
  // second element, 2.
  EXPECT_EQ((*mini.games.get("TW"))["spins"][1], 2);
}

}  // namespace
}  // namespace HVEngine
