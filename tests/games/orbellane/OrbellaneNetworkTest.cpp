// The gong game's network: its URL table and game-table row, the answers it
// processes (a normal spin, the award, free spins with and without a gong
// bonus, a part without a feature block), bad feature values, and the
// shipped scene's symbols against the server's game file.
#include <gtest/gtest.h>

#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Log.h"
#include "tests/games/AnswerProblem.h"
#include "tests/games/orbellane/OrbellaneFixture.h"

namespace orbellanetest {
namespace {

TEST(OrbellaneURLs, EachRequestTypeHasItsFileAndNothingElseHasOne) {
  const struct {
    std::optional<std::string_view> type;
    std::optional<std::string> path;
  } cases[] = {
      {"start_session", "games/orbellane_ss/game_session.php"}, {"spin", "games/orbellane_ss/spin.php"},
      {"feature_spin", "games/orbellane_ss/feature_spin.php"},  {"paytable", "games/orbellane_ss/paytable.php"},
      {"awards", "games/orbellane_ss/get_awards.php"},          {"gamble_spin", "games/orbellane_ss/spin_gamble.php"},
      {"gamble_finish", "games/orbellane_ss/spin_gamble_finish.php"},
      {"feature_choose", std::nullopt},                          {"Spin", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type.value_or("(null)")));
    EXPECT_EQ(GameNetwork::GameURLSS(c.type), c.path);
  }
  platform::Engine::Reset();
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  const auto* row = Network::GameInfo::Data->get("orbellane_ss");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->GameName, "Orbellane");
  EXPECT_EQ(row->GameURLSS("spin"), "games/orbellane_ss/spin.php");
  Network::GameInfo::Data.reset();
}

TEST(OrbellaneValues, BadReelsetCountsReadAsOneAndAreLogged) {
  const struct {
    Json value;
    int count;
  } cases[] = {{"1", 1}, {"2", 2}, {"4", 4}, {4, 4}, {"3", 1}, {"0", 1}, {"x", 1}, {Json(), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    platform::LogCapture log;
    EXPECT_EQ(GameNetwork::ReelsetCount(c.value.is_null() ? nullptr : &c.value), c.count);
    EXPECT_EQ(log.Contains("nr_reelsets"), c.count == 1 && c.value != "1");
  }
  EXPECT_EQ(GameNetwork::SplitEach("2,3,5"), (std::vector<std::string>{"2", "3", "5"}));
}

/// One part of an answer: its win, optional feature block and gong keys.
struct Part {
  double paytable_win = 0;
  std::optional<Json> feature;
  std::optional<Json> bonus, bonusWin;
};

class OrbellaneAnswers : public OrbellaneFixture {
 protected:
  /// Processes `part` on reelset `r` as a free spin's part (a shared answer) or a normal spin's answer.
  void Process(Reelset* r, const Part& p, bool shared) {
    HVEngine::Network::SSSpinResponse answer;
    answer.res.emplace();
    answer.res->paytable_win = p.paytable_win;
    answer.res->spin_id = "77";
    answer.res->stop_stops = "0,0,0,0,0";
    answer.res->stop_reels = r->reelIDs;
    if (p.feature) {
      answer.res->feature.emplace();
      for (auto& [k, v] : p.feature->items()) (*answer.res->feature)[k] = v;
    }
    if (shared) {
      HVGS::OrbellaneSS::BMLSpinData data;
      static_cast<HVEngine::Network::SSSpinResponse::SSSpinData&>(data) = *answer.res;
      data.feature_bonus = p.bonus;
      data.feature_bonus_win = p.bonusWin;
      if (!net->featureSpinResponse) net->featureSpinResponse.emplace();
      if (!net->featureSpinResponse->res) net->featureSpinResponse->res.emplace();
      (*net->featureSpinResponse->res)[std::to_string(r->multiReelsetIndex)] = data;
    }
    net->ProcessSpinResponseSS(r, answer);
  }
};

TEST_F(OrbellaneAnswers, EachAnswerSetsTheCountsTheWinAndTheGongTable) {
  OpenGame();
  Reelset* one = Layout(1, 0);
  // A normal spin without a feature.
  HVSharedData::lastSpinType = "normal";
  HVSharedData::playerWin.SetValue(5);
  HVSharedData::winMultiplier = 3;
  Process(one, {12, {}, {}, {}}, false);
  EXPECT_EQ(HVSharedData::freeGames, 0);
  EXPECT_EQ(HVSharedData::playerWin.Value(), 0);
  EXPECT_EQ(HVSharedData::winMultiplier, 1);
  EXPECT_DOUBLE_EQ(one->currentWin, 12);
  // The award: the pick's values and the layout.
  Process(one,
          {4, Json{{"feature_id", "9"}, {"spins_left", "10"}, {"freespins", 10}, {"freespins_each", "2,3,5"},
                   {"nr_reelsets", "2"}},
           {}, {}},
          false);
  EXPECT_EQ(HVSharedData::freeGames, 10);
  EXPECT_EQ(GongFeature::spins_each, (std::vector<std::string>{"2", "3", "5"}));
  EXPECT_EQ(GongFeature::reelsetBonus, 2);
  EXPECT_EQ(GameNetwork::awardedSpins, 10);
  EXPECT_DOUBLE_EQ(one->currentWin, 4);
  // Free spins on two reelsets: part 0 with a credits bonus, part 1 with none and no feature block.
  game->Active2Reelsets();
  Reelset* first = Layout(2, 0);
  Reelset* second = Layout(2, 1);
  HVSharedData::lastSpinType = "free";
  HVSharedData::playerWin.SetValue(40);
  net->gongDic["Stale"] = {};
  Process(first, {20, Json{{"feature_id", "9"}, {"spins_left", "9"}}, Json("credits"), Json("12.5")}, true);
  Process(second, {6, {}, Json(), {}}, true);
  EXPECT_DOUBLE_EQ(first->currentWin, 7.5) << "the server's win less the bonus credits";
  EXPECT_DOUBLE_EQ(second->currentWin, 6);
  EXPECT_EQ(HVSharedData::freeGames, 9) << "a part without a feature block leaves the count";
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), 40) << "and the feature's win";
  EXPECT_FALSE(net->gongDic.contains("Stale")) << "Reelset1 empties the table once per free spin";
  ASSERT_TRUE(net->gongDic.contains("Reelset1") && net->gongDic.contains("Reelset2"));
  EXPECT_EQ(net->gongDic["Reelset1"].bonus, "credits");
  EXPECT_FLOAT_EQ(net->gongDic["Reelset1"].credits, 12.5f);
  EXPECT_EQ(net->gongDic["Reelset2"].bonus, std::nullopt);
  EXPECT_FLOAT_EQ(net->gongDic["Reelset2"].credits, 0);
  // Credits come off in double precision: no single-precision rounding in the reelset's win.
  Process(first, {20.3, Json{{"feature_id", "9"}, {"spins_left", "8"}}, Json("credits"), Json("0.1")}, true);
  EXPECT_DOUBLE_EQ(first->currentWin, 20.3 - 0.1);
  // The last free spin keeps its win less the credits.
  Process(first, {3, Json{{"feature_id", "9"}, {"spins_left", "0"}}, Json("shift_left"), Json("2")}, true);
  EXPECT_EQ(HVSharedData::freeGames, 0);
  EXPECT_DOUBLE_EQ(first->currentWin, 1);
  EXPECT_EQ(net->gongDic["Reelset1"].bonus, "shift_left");
  HVSharedData::lastSpinType = "normal";
}

TEST_F(OrbellaneAnswers, TheShippedScenePlaysTheServersSymbolsAndNamesItsReelsetsAsTheGameExpects) {
  OpenGame();
  std::vector<std::string> names;
  for (const auto& s : file["symbols"]) names.push_back(s["name"]);
  for (int count : {1, 2, 4}) {
    std::set<std::string> seen;
    for (int i = 0; i < count; ++i) {
      Reelset* r = Layout(count, i);
      ASSERT_TRUE(r);
      SCOPED_TRACE(r->GetGameObject().Name());
      EXPECT_EQ(r->multiReelsetIndex, i);
      EXPECT_TRUE(seen.insert(r->GetGameObject().Name()).second) << "distinct names in a layout";
      if (i == 0) {
        EXPECT_EQ(r->GetGameObject().Name(), "Reelset1");
      }
      // Found on the object: a reelset of a layout that is off has not linked its parts yet.
      auto* table = r->GetGameObject().GetComponent<HVEngine::Reelsets::SymbolManager>();
      ASSERT_TRUE(table);
      for (std::size_t s = 0; s < names.size(); ++s) {
        const auto* data = table->GetSymbolData(static_cast<int>(s));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->name(), names[s]);
      }
      EXPECT_EQ(HandlerOf(r)->winCounter.Get() != nullptr, count == 2) << "counters on the two-reelset layout only";
    }
  }
  auto* holder = game->GameScreens();
  ASSERT_TRUE(holder && holder->gongFeature.Get());
  // The pick holds as many gongs as the largest pick: 20 free games in 2s and both mirrors.
  int count = 0;
  std::function<void(platform::GameObject&)> walk = [&](platform::GameObject& go) {
    if (go.GetComponent<GongSelection>()) ++count;
    for (int i = 0; i < go.GetTransform().ChildCount(); ++i) walk(go.GetTransform().GetChild(i)->GetGameObject());
  };
  walk(holder->gongFeature.Get()->GetGameObject());
  const int most = file["feature"]["free_games"].back().get<int>() / 2 + 2;
  EXPECT_GE(count, most);
}

// The gong bonus's win is a win: out of reason, it fails the answer as a malformed one.
TEST(OrbellaneAnswerBounds, AGongBonusWinOutOfReasonFailsTheAnswer) {
  const struct {
    const char* answer;  ///< the answer's "res"
    std::optional<std::string> problem;
  } cases[] = {
      {R"({"0":{"paytable_win":0,"feature_bonus":null,"feature_bonus_win":"40"}})", std::nullopt},
      {R"({"0":{"paytable_win":0,"feature_bonus_win":"40"},"1":{"paytable_win":0,"feature_bonus_win":"-40"}})",
       "reelset \"1\": feature_bonus_win -40 is negative"},
      {R"({"0":{"paytable_win":0,"feature_bonus_win":"1e300"}})",
       "reelset \"0\": feature_bonus_win 1e+300 is past the bound of 1,000,000,000,000 coins (maxCoins)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gametests::AnswerProblemOf<HVGS::OrbellaneSS::BMLMultiSpinResponseSet>(c.answer), c.problem) << c.answer;
}

}  // namespace
}  // namespace orbellanetest
