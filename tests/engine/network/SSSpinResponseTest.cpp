/*
 * Feeds JSON answers to the response types and checks what each member holds afterwards. Numbers
 * arrive both as JSON numbers and as quoted text, and the member's type decides the result: some
 * become numbers, others stay text and are converted by a getter. Members missing from the answer
 * must read as unset, so callers can test them before use. Several amounts lie above 2^24, where a
 * float no longer holds every whole number, to show that they are kept in double precision.
 */
#include "engine/network/SSSpinResponse.h"

#include <gtest/gtest.h>

#include <string>

#include "CommaLocale.h"
#include "engine/network/httpResponse.h"

using namespace HVEngine::Network;

namespace {

using HVEngine::Network::testing::CommaLocale;

TEST(SSSpinResponse, SpinAnswerWithoutFeatureOrGambleMapsTheRest) {
  const char* text = R"({"res":{"stop_stops":"3,14,15","stop_reels":"7,7,8","spin_id":"S9","valid_line_bets":"1,2,5",
    "paytable_win":"16777217.5","matches":{"paylines":{"1":{"symbols":"A-3","symbols_location":"0,0,0",
    "matches":{"A-3":{"match_mask":"111","coins":"12.5","extra_spins":"3"}}}}}}})";
  SSSpinResponse r;
  std::string error;
  ASSERT_TRUE(platform::ParseJson(text, r, &error)) << error;
  ASSERT_TRUE(r.res);
  EXPECT_EQ(r.res->stop_stops, "3,14,15");
  EXPECT_EQ(r.res->stop_reels, "7,7,8");
  EXPECT_EQ(r.res->spin_id, "S9");
  EXPECT_EQ(r.res->valid_line_bets, "1,2,5");
  EXPECT_EQ(r.res->paytable_win, 16777217.5);  // beyond 2^24: a float would round it
  EXPECT_FALSE(r.res->feature);
  EXPECT_FALSE(r.res->unfinished_gamble);
  ASSERT_TRUE(r.res->matches && r.res->matches->paylines);
  EXPECT_FALSE(r.res->matches->scatters);
  // The answer holds a single payline, so begin() is that line. The reference points into r and is
  // valid only while r is unchanged.
  const auto& line = r.res->matches->paylines->begin()->second;
  EXPECT_EQ(line.symbols, "A-3");
  ASSERT_TRUE(line.matches);
  EXPECT_EQ(line.matches->get("A-3")->coins(), 12.5);
}

TEST(SSSpinResponse, MatchInfoGettersParseTextsWhateverTheLocale) {
  struct Case {
    const char* json;
    std::optional<std::string> mask;
    double coins;
    int extra;
  };
  const Case cases[] = {
      {R"({"match_mask":"10101"})", "10101", 0, 0},
      {R"({"match_mask":"1","coins":"12.5","extra_spins":"3"})", "1", 12.5, 3},
      {R"({"coins":"250000000.75","extra_spins":"x"})", std::nullopt, 250000000.75, 0},
      {R"({"coins":"12,5"})", std::nullopt, 0, 0},  // not a "." decimal: no coins rather than 125
  };
  // Stays in scope for the whole loop, so both the parsing and the getters run under this locale.
  CommaLocale comma;
  for (const auto& c : cases) {
    SSMatchData::SSMatchInfo info;
    // Parsing succeeds even for texts that are not numbers, because the conversion is left to the
    // getters: "x" gives 0 extra spins, just as a missing member does.
    ASSERT_TRUE(platform::ParseJson(c.json, info)) << c.json;
    EXPECT_EQ(info.match_mask(), c.mask) << c.json;
    EXPECT_EQ(info.coins(), c.coins) << c.json;
    EXPECT_EQ(info.extra_spins(), c.extra) << c.json;
  }
}

TEST(SSSpinResponse, MultiReelsetAndFeatureKeepEveryMember) {
  SSMultiReelsetResponse multi;
  ASSERT_TRUE(platform::ParseJson(R"({"res":{"0":{"spin_id":"a"},"1":{"spin_id":"b","feature":
      {"feature_id":"F1","spins_left":"4","start_reels":{"0":"1,2","1":"3,4"},"my_game_member":[1,2]}}}})",
                                  multi));
  ASSERT_TRUE(multi.res);
  ASSERT_EQ(multi.res->size(), 2u);
  EXPECT_EQ(multi.res->begin()->first, "0");
  const auto* second = multi.res->get("1");
  // The feature's members are read by name as raw JSON, so one that no struct declares, like
  // my_game_member, survives with its array intact.
  ASSERT_TRUE(second && second->feature);
  EXPECT_EQ(second->feature->get("feature_id")->get<std::string>(), "F1");
  EXPECT_TRUE(second->feature->get("start_reels")->is_object());
  EXPECT_EQ(platform::DumpJson(*second->feature->get("my_game_member")), "[1,2]");
}

TEST(SSSpinResponse, SessionGambleAwardsAndStripRecords) {
  BaseSessionResponse session;
  ASSERT_TRUE(platform::ParseJson(R"({"res":{"game_session_id":"G1","start_stops":"1,2,3","start_reels":"5,5,6",
      "line_bet":"2.5","valid_line_bets":"1,2.5,5","paylines":{"1":{"name":"L1","value":"1,1,1"}},
      "unfinished_gamble":{"spin_id":"S1","gamble_balance":33554433.25,"gamble_started":1,
      "gamble_history":{"0":"R"},"gamble_card":"H","finished":false}}})",
                                  session));
  ASSERT_TRUE(session.Res());
  EXPECT_EQ(session.Res()->game_session_id, "G1");
  EXPECT_FALSE(session.Res()->unfinished_feature);
  ASSERT_TRUE(session.Res()->unfinished_gamble);
  // The amount is 2^25 + 1.25. Floats are 4 apart there, so one would come back as 33554432.
  EXPECT_EQ(session.Res()->unfinished_gamble->gamble_balance, 33554433.25);
  EXPECT_EQ(session.Res()->paylines->get("1")->value, "1,1,1");

  AwardsResponseSS awards;
  ASSERT_TRUE(platform::ParseJson(
      R"({"res":{"a1":{"type":"t","name":"n","game_name":" a1 ","coins":"16777219","won":true,"won_time":1767225600000000}}})",
      awards));
  // The value is 2^24 + 3, which lies between two floats and would turn into 16777220. It also
  // arrives as text, while won_time below is a JSON number.
  EXPECT_EQ(awards.res->get("a1")->coins, 16777219.0);
  EXPECT_EQ(awards.res->get("a1")->won_time, 1767225600000000);

  ReelsResponse reels;
  ASSERT_TRUE(platform::ParseJson(R"({"reels":{"7":{"Reel_ID":"7","Reel":"A,B,C"}}})", reels));
  EXPECT_EQ(reels.reels->get("7")->Reel, "A,B,C");

  DailyWheelResponse wheel;
  ASSERT_TRUE(platform::ParseJson(R"({"res":{"coins":"500","consecutive":3,"daily_extra_spins":"2"}})", wheel));
  // Two quoted numbers from the same answer end differently: coins stays the text "500", while
  // daily_extra_spins becomes the integer 2.
  EXPECT_EQ(wheel.res->coins, "500");
  EXPECT_EQ(wheel.res->consecutive, 3);
  EXPECT_EQ(wheel.res->daily_extra_spins, 2);
}

TEST(SSSpinResponse, GamblePaytableAndAwardEventRecords) {
  GambleResponseSS gamble;
  ASSERT_TRUE(platform::ParseJson(R"({"res":{"win":40,"winner":"1","gamble_balance":"80.5","server_choice":"R",
      "gamble_card":"H7","gamble_history":{"0":"R","1":"B"},"finished":"1"}})",
                                  gamble));
  ASSERT_TRUE(gamble.res);
  EXPECT_EQ(gamble.res->win, "40");  // a number where a text is expected
  EXPECT_EQ(gamble.res->gamble_balance, "80.5");
  EXPECT_EQ(gamble.res->gamble_history->size(), 2u);
  // The text "1" counts as true here; the session answer in the previous test sends this member as
  // a JSON false.
  EXPECT_TRUE(gamble.res->finished);

  FTPaytableResponse split;
  ASSERT_TRUE(
      platform::ParseJson(R"({"paytable":{"game_paytable":{"A":"0,0,5,10,50"},"feature_paytable":[]}})", split));
  EXPECT_EQ(*split.paytable->game_paytable->get("A"), "0,0,5,10,50");
  EXPECT_TRUE(split.paytable->feature_paytable && split.paytable->feature_paytable->empty());  // [] for {}
  PaytableResponse plain;
  // An empty object is a valid answer. It parses and leaves paytable unset, which differs from the
  // empty but present feature_paytable above.
  ASSERT_TRUE(platform::ParseJson(R"({})", plain));
  EXPECT_FALSE(plain.paytable);

  // The data text of an "award" game event: coins above 2^24 stay exact.
  AwardEvent award;
  ASSERT_TRUE(
      platform::ParseJson(R"({"type":"spins","name":"Hundred Spins","game_name":"a100","coins":"33554433"})", award));
  EXPECT_EQ(award.coins, 33554433.0);
  EXPECT_EQ(award.game_name, "a100");

  std::string error;
  SSSpinResponse bad;
  // paytable_win is a numeric member, so unreadable text fails the whole parse, unlike the match
  // coins that a getter turns into 0. The error has to name the member so that a bad answer can be
  // traced.
  EXPECT_FALSE(platform::ParseJson(R"({"res":{"paytable_win":"lots"}})", bad, &error));
  EXPECT_NE(error.find("paytable_win"), std::string::npos) << error;
}

TEST(HttpResponse, EnvelopeWithoutDataOrBlocks) {
  httpResponse<SSSpinResponse> r;
  ASSERT_TRUE(
      platform::ParseJson(R"({"meta":{"status":"ok","time":1767225600000001,"player_loyalty_bonus":null}})", r));
  EXPECT_TRUE(r.meta.IsOk());
  EXPECT_EQ(r.meta.time, 1767225600000001);
  EXPECT_FALSE(r.data);
  EXPECT_FALSE(r.meta.stats);
  // The answer leaves player_bonus out and sends player_loyalty_bonus as null; both must end as a
  // null pointer.
  EXPECT_EQ(r.meta.player_bonus, nullptr);
  EXPECT_EQ(r.meta.player_loyalty_bonus, nullptr);

  httpResponse<httpGenericData> g;
  ASSERT_TRUE(platform::ParseJson(R"({"meta":{"status":"error","status_reason":"no"},"data":{"version":"1.2","n":5},
      "player_bonus":{"ready":true}})",
                                  g));
  // An error status is no parse failure: the call above succeeds, and IsOk is what tells the
  // caller, with the data still readable.
  EXPECT_FALSE(g.meta.IsOk());
  EXPECT_EQ(g.meta.status_reason, "no");
  EXPECT_EQ(*g.data->get("version"), "1.2");
  // Generic data hands its values out as text, so the JSON number 5 reads as "5".
  EXPECT_EQ(*g.data->get("n"), "5");
}

}  // namespace
