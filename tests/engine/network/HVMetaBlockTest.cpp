/*
 * Feeds JSON meta blocks through HVMetaBlock::ParseMeta and checks what reaches the shared player
 * data, the event queue and the callbacks of playerServices. Apply parses the text into a response
 * and hands it over with the fixture's MetaHost; the lambdas set in SetUp note in Recorder what
 * was asked of them. Statistics may wait for the reels, so some tests tick the engine before they
 * look. The shared data and playerServices are global, which is why SetUp and TearDown reset the
 * engine and put the callbacks back.
 */
#include "engine/network/HVMetaBlock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "CommaLocale.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVGameEvents.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/core/Core.h"
#include "platform/scene/SceneManager.h"

namespace HVEngine::Network {
namespace {

using namespace std::chrono_literals;

/// Stands in for the reelset wait: ends once *spinning is false.
platform::Task Wait(const bool* spinning) {
  // Reads through the pointer at each check, so a test ends the wait by writing its own local,
  // which must outlive the task.
  std::function<bool()> stillSpinning = [spinning] {
    return *spinning;
  };  // a named closure: GCC 12 destroys operand ones twice
  co_await platform::While(std::move(stillSpinning));
}

/// Records what the meta block asks of the modules above the network.
struct Recorder {
  std::vector<MessageData> messages;
  int replaced = 0;
  std::map<std::string, std::string> jackpots;  ///< key to dumped block
  std::optional<httpGameList> unlocks;
  std::vector<std::int32_t> gifts;
  int lowFunds = 0;
  bool showedLowFunds = false;
  MessageAcks carried;  ///< what the last refill was told the answered request carried
};

class MetaBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    // The callbacks set below capture this fixture, so TearDown has to put the saved ones back
    // before it is destroyed.
    saved_ = playerServices;
    playerServices = {};
    playerServices.ReplaceMessages = [this](std::vector<MessageData> m, const MessageAcks& carried) {
      rec.messages = std::move(m);
      rec.carried = carried;
      ++rec.replaced;
    };
    playerServices.SetJackpot = [this](const std::string& k, const JackpotData& b) {
      rec.jackpots[k] = platform::DumpJson(platform::ToJson(b));
    };
    playerServices.SetLevelUnlocks = [this](const httpGameList& l) { rec.unlocks = l; };
    playerServices.ShowGiftScreen = [this](std::int32_t c) { rec.gifts.push_back(c); };
    playerServices.ShowedLowFunds = [this] { return rec.showedLowFunds; };
    playerServices.ShowLowFundsDialog = [this] { ++rec.lowFunds; };
    host.component = platform::GameObject::Create("Network")->AddComponent<HVComponent>();
    host.updateBalance = &updateBalance;
    host.LoadGameOffers = [this](std::optional<BundleMap> b) { return Offers(this, std::move(b)); };
  }
  void TearDown() override {
    playerServices = saved_;
    Reset();
  }
  static void Reset() { platform::Engine::Reset(); }
  // A static coroutine with everything it needs as parameters: those are kept in its frame, while
  // a coroutine lambda's captures would die with the closure.
  static platform::Task Offers(MetaBlockTest* self, std::optional<BundleMap> bundles) {
    self->offers.push_back(bundles ? static_cast<int>(bundles->size()) : -1);
    co_return;
  }

  /// Maps `metaJson` as the exchange does and applies it.
  void Apply(const std::string& metaJson, bool hasStats = true, std::function<void()> beforeStats = {}) {
    httpResponse<httpGenericData> r;
    std::string error;
    // A failed assertion leaves Apply only; the calling test goes on.
    ASSERT_TRUE(platform::ParseJson(R"({"meta":)" + metaJson + "}", r, &error)) << error << "\n" << metaJson;
    // r ends with this call although the statistics may be applied ticks later, so whatever waits
    // needs its own copy.
    HVMetaBlock::ParseMeta(host, "a/tick.php", r.meta, hasStats, beforeStats);
  }
  void EnterScene(const std::string& name) {
    platform::SceneManager::RegisterScene(name, platform::Json::parse(R"({"objects": []})"));
    platform::SceneManager::LoadScene(name);
    platform::Engine::Tick(1.0 / 60);
    ASSERT_EQ(HVSharedMethods::ActiveSceneName(), name);
    host.component =
        platform::GameObject::Create("Network")->AddComponent<HVComponent>();  // the old one went with its scene
  }

  // SetUp does not clear this; a test with several cases resets the members it compares where they
  // add up.
  Recorder rec;
  MetaHost host;
  // The host reads this through a pointer. SetUp leaves its value alone, so the statistics test
  // sets it for each case.
  bool updateBalance = true;
  std::vector<int> offers;  ///< per LoadGameOffers start: entries, -1 for none

 private:
  PlayerServicesPort saved_;
};

TEST_F(MetaBlockTest, StatisticsSetBalanceLevelAndPoints) {
  struct Case {
    const char* name;
    const char* stats;
    double balanceBefore;
    bool updateBalance;
    double balance;
    float maxBet;
    int level, next, spins;
    // Null expects an unset value, which an applied block without the name leaves; the empty text
    // in the negative-balance case is the untouched start value.
    const char* levelName;
    const char* nextName;
    std::int64_t points, needed;
  };
  // The bar is counted from the lower limit of the level: in the first case 1300 - 1000 = 300
  // points of 2000 - 1000 = 1000. With 500 points the third case would give 490 of 100 and is
  // capped at 100. An empty Next_Level becomes -1. 16777217.25 does not fit a float, so it shows
  // that the balance stays a double. In the last case 9e18 - (-9e18) exceeds 64 bits and the bar
  // stays 0 of 0.
  const Case cases[] = {
      {"mid level", R"({"Current_Level":"7","Current_Level_Name":"Seven","Maximum_Bet":"250","Next_Level":"8",
        "Next_Level_Name":"Eight","Lower_Points_Limit":"1000","User_Points":"1300","Points_To_Advance":"2000",
        "Total_Spins":"42","Balance_Coins":"1234567890.5"})",
       0, true, 1234567890.5, 250, 7, 8, 42, "Seven", "Eight", 300, 1000},
      {"top level", R"({"Current_Level":"38","Current_Level_Name":"Top","Next_Level":"","User_Points":"99",
        "Points_To_Advance":"100","Balance_Coins":"10"})",
       0, true, 10, 0, 38, -1, 0, "Top", "", 0, 0},
      {"points beyond the next level show a full bar", R"({"Current_Level":"2","Next_Level":"3",
        "Lower_Points_Limit":"10","User_Points":"500","Points_To_Advance":"110","Balance_Coins":"1"})",
       0, true, 1, 0, 2, 3, 0, nullptr, "", 100, 100},
      {"numbers as JSON numbers", R"({"Current_Level":4,"Next_Level":5,"Lower_Points_Limit":0,"User_Points":3,
        "Points_To_Advance":9,"Balance_Coins":16777217.25,"Maximum_Bet":2.5})",
       0, true, 16777217.25, 2.5f, 4, 5, 0, nullptr, "", 3, 9},
      {"balance kept while updateBalance is off", R"({"Current_Level":"3","Next_Level":"4","Balance_Coins":"99"})", 50,
       false, 50, 0, 3, 4, 0, nullptr, "", 0, 0},
      {"a negative balance held blocks the whole block", R"({"Current_Level":"9","Balance_Coins":"99"})", -1, true, -1,
       0, 0, 0, 0, "", "", 0, 0},
      {"texts that are not numbers leave their fields", R"({"Current_Level":"x","Next_Level":"4",
        "Balance_Coins":"12,5","Maximum_Bet":"lots","Total_Spins":"7"})",
       5, true, 5, 0, 0, 4, 7, nullptr, "", 0, 0},
      {"points too far apart to subtract leave the bar", R"({"Current_Level":"2","Next_Level":"3",
        "Lower_Points_Limit":"-9000000000000000000","User_Points":"9000000000000000000",
        "Points_To_Advance":"9000000000000000000","Balance_Coins":"1"})",
       0, true, 1, 0, 2, 3, 0, nullptr, "", 0, 0},
  };
  testing::CommaLocale comma;  // numbers keep "." decimals whatever the device's locale
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first SetUp has already run. Calling it again without TearDown would save this fixture's
    // own callbacks as the ones to restore.
    TearDown();
    SetUp();
    HVSharedData::playerBalance.SetValue(c.balanceBefore);
    updateBalance = c.updateBalance;
    Apply(std::string(R"({"status":"ok","stats":)") + c.stats + "}");
    EXPECT_EQ(HVSharedData::playerBalance.Value(), c.balance);
    EXPECT_EQ(HVSharedData::playerMaxBet.Value(), c.maxBet);
    EXPECT_EQ(HVSharedData::currentLevelID, c.level);
    EXPECT_EQ(HVSharedData::nextLevelID, c.next);
    EXPECT_EQ(HVSharedData::totalSpins, c.spins);
    EXPECT_EQ(HVSharedData::currentLevel.Value(), c.levelName ? std::optional<std::string>(c.levelName) : std::nullopt);
    EXPECT_EQ(HVSharedData::nextLevel.Value(), std::optional<std::string>(c.nextName));
    EXPECT_EQ(HVSharedData::currentPoints.Value(), c.points);
    EXPECT_EQ(HVSharedData::pointsNeeded.Value(), c.needed);
  }
}

TEST_F(MetaBlockTest, BalanceWaitsForTheReelsAndBeforeStatsRunsFirst) {
  bool spinning = true;
  HVMetaBlock::WaitForReelsets = [&spinning] { return Wait(&spinning); };
  std::vector<std::string> order;
  HVSharedData::currentLevel.SetValue(std::string("Old"));
  Apply(R"({"status":"ok","stats":{"Balance_Coins":"77","Current_Level_Name":"New"}})", true, [&] {
    order.push_back("before:" + HVSharedData::currentLevel.Value().value_or("null"));
    HVSharedData::currentLevel.SetValue(std::string());
  });
  // Checked before any tick: the callback runs inside ParseMeta, not after the wait, and still
  // sees the old level name. What it then sets is replaced by "New" once the statistics apply.
  EXPECT_EQ(order, std::vector<std::string>{"before:Old"});
  platform::Engine::Tick(1.0 / 60);
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 0);  // reels still spinning
  spinning = false;
  platform::Engine::Tick(1.0 / 60);
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 77);
  EXPECT_EQ(HVSharedData::currentLevel.Value(), "New");
}

TEST_F(MetaBlockTest, AnAnswerOlderThanTheOneAppliedLastMovesNoBalance) {
  bool spinning = true;
  HVMetaBlock::WaitForReelsets = [&spinning] { return Wait(&spinning); };
  // A tick sent before a spin, answered by the server before it (one second
  // earlier), arrives after the spin's answer; both wait for the reels.
  Apply(R"({"status":"ok","time":1767225602000000,"stats":{"Balance_Coins":"480"}})");
  Apply(R"({"status":"ok","time":1767225601000000,"stats":{"Balance_Coins":"500","Current_Level_Name":"Old"}})");
  spinning = false;
  platform::Engine::Tick(1.0 / 60);
  platform::Engine::Tick(1.0 / 60);
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 480) << "the pre-spin balance does not come back";
  // The newer answer named no level, which leaves the value unset; "Old" here would mean the
  // second answer got through.
  EXPECT_FALSE(HVSharedData::currentLevel.Value().has_value()) << "nothing of the older answer is applied";
  // Newer answers move it, answers of one time alike, and an answer without a time always does.
  for (const auto& [meta, balance] :
       std::vector<std::pair<std::string, double>>{{R"("time":1767225603000000,"stats":{"Balance_Coins":"470"})", 470},
                                                   {R"("time":1767225603000000,"stats":{"Balance_Coins":"465"})", 465},
                                                   {R"("stats":{"Balance_Coins":"460"})", 460}}) {
    // The first two share one time, so the second shows that only a strictly older answer is held
    // back.
    Apply(R"({"status":"ok",)" + meta + "}");
    platform::Engine::Tick(1.0 / 60);
    EXPECT_EQ(HVSharedData::playerBalance.Value(), balance) << meta;
  }
}

TEST_F(MetaBlockTest, FailureStatusOrMissingPartsApplyNothingOfThem) {
  HVSharedData::playerBalance.SetValue(5);
  HVSharedData::currentPlayerID.SetValue(std::string("P1"));
  // The id, the statistics, the messages and the game list would each leave a trace below if
  // applied in spite of the status.
  Apply(R"({"status":"error","status_reason":"no","player_id":"P2","stats":{"Balance_Coins":"9"},
           "player_messages":{"m":{"Created_Time":1}},"games_list":{"g":{}}})");
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 5);
  EXPECT_EQ(HVSharedData::currentPlayerID.Value(), "P1");
  EXPECT_EQ(rec.replaced, 0);
  EXPECT_FALSE(rec.unlocks);
  EXPECT_TRUE(offers.empty());

  // An answer without stats changes neither balance nor level, but the rest applies.
  Apply(R"({"status":"ok","player_id":"P3","games_list":{"g":{"enabled":true}}})");
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 5);
  EXPECT_EQ(HVSharedData::currentPlayerID.Value(), "P3");
  EXPECT_TRUE(rec.unlocks);
  EXPECT_EQ(offers, std::vector<int>{-1});  // started also without "bundles"
  Apply(R"({"status":"ok","bundles":{"o1":{"url":"u1"},"o2":{"url":"u2"}}})");
  Apply(R"({"status":"ok","bundles":[]})");
  // An empty list stands for an empty map here: the entry count is 0, not the -1 of a missing
  // block.
  EXPECT_EQ(offers, (std::vector<int>{-1, 2, 0}));  // absent and empty differ

  // The device login carries no player state: only id, info and flags.
  Apply(R"({"status":"ok","player_id":"P4","games_list":{},"player_messages":{}})", false);
  EXPECT_EQ(HVSharedData::currentPlayerID.Value(), "P4");
  // Three from the ok answers above; neither the failed one nor the device login, applied with
  // hasStats false, adds a refill or an offers start.
  EXPECT_EQ(rec.replaced, 3);
  EXPECT_EQ(offers.size(), 3u);
}

TEST_F(MetaBlockTest, ServerClockFollowsTimeButNotAMissingOrOutOfRangeOne) {
  const std::int64_t device = HVSharedMethods::DateTimeToServerTime(platform::Time::UtcNow());
  Apply(R"({"status":"ok","time":)" + std::to_string(device - 60'000'000) + "}");
  // The offset is device time minus server time: an answer 60 seconds behind the device gives +60
  // s, which UTCNow then subtracts.
  EXPECT_EQ(HVSharedMethods::timeOffset, std::chrono::system_clock::duration(60s));
  // The second text carries the largest 64-bit value; like a missing time, it leaves the offset
  // from the first answer in place.
  for (const char* broken : {"", R"(,"time":9223372036854775807)"}) {
    SCOPED_TRACE(broken);
    Apply(std::string(R"({"status":"ok")") + broken + "}");
    EXPECT_EQ(HVSharedMethods::timeOffset, std::chrono::system_clock::duration(60s));
    EXPECT_EQ(HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow()), device - 60'000'000);
  }
}

TEST_F(MetaBlockTest, MessagesAreReplacedPlayerOnesFirst) {
  Apply(R"({"status":"ok","system_messages":{"s1":{"Created_Time":5,"Subject":"Sys"}},
           "player_messages":{"p2":{"Created_Time":"3","Subject":"B"},"p1":{"Created_Time":2,"Subject":"A"}}})");
  ASSERT_EQ(rec.messages.size(), 3u);
  // Player messages come first in the order of the text, p2 before p1, not sorted by key or time;
  // the system message follows. The quoted 3 counts as a number.
  const std::vector<std::pair<std::int64_t, bool>> expected{{3, false}, {2, false}, {5, true}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rec.messages[i].Created_Time, expected[i].first);
    EXPECT_EQ(rec.messages[i].isSystemMessage, expected[i].second);
  }
  Apply(R"({"status":"ok"})");  // neither map: the queue is emptied all the same
  EXPECT_EQ(rec.replaced, 2);
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(MetaBlockTest, TheRefillIsToldWhichAcknowledgementsTheAnsweredPostCarried) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> fields;
    std::vector<std::int64_t> playerRead;
    // -1 when no system message was acknowledged.
    std::int64_t systemRead;
  };
  const Case cases[] = {
      {"a get carries nothing", {}, {}, -1},
      {"both kinds", {{"player_messages_read", "7,3"}, {"system_message_read", "9"}}, {7, 3}, 9},
      // A call restarted after a new login appends its fields again: the last ones went out.
      {"the last of repeated fields",
       {{"player_messages_read", "7"}, {"line_bet", "1"}, {"player_messages_read", "7,8"}},
       {7, 8},
       -1},
      {"unreadable entries are left out", {{"player_messages_read", "4,x,,5"}, {"system_message_read", "y"}}, {4, 5},
       -1},
  };
  // From "4,x,,5" the unreadable x and the empty entry drop out and 4 and 5 remain; an unreadable
  // system value gives -1, as if it were absent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Form form;
    for (const auto& [k, v] : c.fields) form.Add(k, v);
    // A null form stands for a request without posted fields. The form lives for one round of the
    // loop, so the pointer is set anew each time before use.
    host.form = c.fields.empty() ? nullptr : &form;
    Apply(R"({"status":"ok"})");
    EXPECT_EQ(rec.carried.playerRead, c.playerRead);
    EXPECT_EQ(rec.carried.systemRead, c.systemRead);
  }
}

TEST_F(MetaBlockTest, OnlyTheActiveGamesEventsAreQueued) {
  // The scene is matched with GameName, while the events are listed under the key of the game:
  // scene "Thornvale" leads to the block "thornvale".
  GameInfo::Data.emplace();
  (*GameInfo::Data)["lobby"].GameName = "Lobby";
  (*GameInfo::Data)["thornvale"].GameName = "Thornvale";
  const std::string events = R"({"status":"ok","game_events":{
      "other":{"e9":{"created_time":9,"event":"award"}},
      "thornvale":{"e2":{"created_time":2,"event":"game jackpot"},"e1":{"created_time":1,"event":"award"}}}})";
  struct Case {
    const char* scene;
    std::vector<std::int64_t> queued;
  };
  // Lobby is a known game without events in the answer, Unknown no game at all; both must end with
  // an empty queue. Thornvale keeps the order of the text, 2 before 1.
  for (const Case& c : {Case{"Lobby", {}}, Case{"Thornvale", {2, 1}}, Case{"Unknown", {}}}) {
    SCOPED_TRACE(c.scene);
    EnterScene(c.scene);
    HVGameEvents::eventQueue = {EventData{}};  // left from an earlier answer
    Apply(events);
    std::vector<std::int64_t> queued;
    for (const auto& e : HVGameEvents::eventQueue) queued.push_back(e.created_time);
    EXPECT_EQ(queued, c.queued);
  }
  Apply(R"({"status":"ok"})");
  EXPECT_TRUE(HVGameEvents::eventQueue.empty());
}

TEST_F(MetaBlockTest, JackpotsAreSetByKeyAndTheGameListReplacedWhole) {
  Apply(R"({"status":"ok","vip_jackpots":{"balance":"5"},"game_jackpots":{"a":{"balance":1},"b":{"x":{"balance":2}}},
           "games_list":{"a":{"available":true,"min_level":3,"priority":"1.5"},"b":{"enabled":true}}})");
  Apply(R"({"status":"ok","game_jackpots":{"a":{"balance":7}},"games_list":{"c":{"min_level_name":"Ten"}}})");
  // The second answer sets only a, from 1 to 7; b and vip_jackpots keep their first blocks. The
  // VIP block is filed under its own field name, the game ones under their game's key.
  EXPECT_EQ(rec.jackpots,
            (std::map<std::string, std::string>{
                {"a", R"({"balance":7})"}, {"b", R"({"x":{"balance":2}})"}, {"vip_jackpots", R"({"balance":"5"})"}}));
  ASSERT_TRUE(rec.unlocks);
  // Unlike the jackpots, a and b of the first list are gone.
  ASSERT_EQ(rec.unlocks->size(), 1u);
  EXPECT_EQ(rec.unlocks->get("c")->min_level_name, "Ten");
}

TEST_F(MetaBlockTest, BonusRecordsAreSharedAndTheDailyBonusAlwaysNotifies) {
  int daily = 0, wheel = 0;
  auto* owner = host.component;
  HVSharedData::dailyBonusData.RegisterListener(owner, [&](const auto&) { ++daily; });
  HVSharedData::dailyWheelData.RegisterListener(owner, [&](const auto&) { ++wheel; });
  Apply(R"({"status":"ok","player_bonus":{"ready":true,"balance":"12.5"},"daily_wheel":{"ready":true,"extra_spins":"2"},
           "player_loyalty_bonus":{"days_consecutive":3,"coins":{"1":"100"}}})");
  ASSERT_TRUE(HVSharedData::playerBonusData.Value());
  EXPECT_EQ(HVSharedData::playerBonusData.Value()->balance, 12.5f);
  EXPECT_EQ(HVSharedData::dailyWheelData.Value()->extra_spins, 2);
  EXPECT_EQ(HVSharedData::dailyBonusData.Value()->days_consecutive, 3);
  EXPECT_EQ(HVSharedData::miniBonusData.Value(), nullptr);  // absent block: none
  Apply(R"({"status":"ok"})");
  Apply(R"({"status":"ok"})");
  EXPECT_EQ(HVSharedData::dailyBonusData.Value(), nullptr);
  // Three answers, three calls: the record, then null twice. The wheel reports only changes, so
  // its second null is silent and its count stays 2. Registering the listeners made no call.
  EXPECT_EQ(daily, 3);  // also null to null
  EXPECT_EQ(wheel, 2);
}

TEST_F(MetaBlockTest, InfoSetsNameAndAccountFlags) {
  Apply(R"({"status":"ok","notifications_enabled":"1","info":{"Name":"Ann","Facebook_Connected":"1",
           "Facebook_Logged_In":"0","Facebook_Email_Opt_In":"1","Facebook_Email_Opt_In_Bonus":"500",
           "Facebook_First_Login_Bonus":1000}})");
  EXPECT_EQ(HVSharedData::currentPlayerName.Value(), "Ann");
  EXPECT_EQ(HVSharedData::notificationFlags.Value(), "1");
  EXPECT_TRUE(HVSharedData::connectedToFB);
  EXPECT_FALSE(HVSharedData::loggedInToFB);
  EXPECT_TRUE(HVSharedData::newsletterActive);
  EXPECT_EQ(HVSharedData::newsletterBonus, "500");
  // The bonus amounts stay text: the JSON number 1000 arrives as the string "1000", while the 1
  // and 0 of the account flags become booleans.
  EXPECT_EQ(HVSharedData::fbConnectBonus, "1000");
}

TEST_F(MetaBlockTest, LowCoinsFlagOpensGiftOrLowFunds) {
  struct Case {
    const char* name;
    const char* meta;
    bool showedLowFunds;
    std::vector<std::int32_t> gifts;
    int lowFunds;
  };
  // The presence of the key decides, not its value: 0, null, 1 and true all count as set. Type
  // "free" sends the value to the gift screen; another type, or no block at all, opens the
  // low-funds dialog unless it was shown before.
  const Case cases[] = {
      {"free gift",
       R"("flags":{"show_low_coins_popup":0},"low_coins_popup":{"type":"free","value":"2500"})",
       false,
       {2500},
       0},
      {"other type", R"("flags":{"show_low_coins_popup":true},"low_coins_popup":{"type":"offer"})", false, {}, 1},
      {"other type, already shown",
       R"("flags":{"show_low_coins_popup":1},"low_coins_popup":{"type":"x"})",
       true,
       {},
       0},
      {"flag without its block counts as not free", R"("flags":{"show_low_coins_popup":null})", false, {}, 1},
      {"block without the flag", R"("flags":{"other":1},"low_coins_popup":{"type":"free","value":1})", false, {}, 0},
      {"flags as an empty list", R"("flags":[],"low_coins_popup":{"type":"free","value":1})", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec.gifts.clear();
    rec.lowFunds = 0;
    rec.showedLowFunds = c.showedLowFunds;
    // hasStats is false here: the popup is handled even in an answer that carries no player state.
    Apply(std::string(R"({"status":"ok",)") + c.meta + "}", false);
    EXPECT_EQ(rec.gifts, c.gifts);
    EXPECT_EQ(rec.lowFunds, c.lowFunds);
  }
}

}  // namespace
}  // namespace HVEngine::Network
