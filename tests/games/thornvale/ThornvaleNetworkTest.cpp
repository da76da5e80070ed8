// Thornvale's network: its URL tables, the numbers it reads, the feature keys
// of an answer and of a resume, and the normal spin's potential free spins
// against the local game server.
#include <gtest/gtest.h>

#include "tests/games/AnswerProblem.h"
#include "tests/games/thornvale/ThornvaleFixture.h"

namespace thornvaletest {
namespace {

// Checks Thornvale's network layer, from single functions up to a live spin. The plain tests run
// tables of cases straight through the URL, number and answer checks. The fixture tests open the
// game first, then either pass hand-built feature blocks to the network's handlers or tap the spin
// button and let the local server answer. Results are read from state that outlives a call, on the
// network, the game and HVSharedData, so the tests set or clear that state before the call they
// judge.
TEST(ThornvaleURLs, EachRequestTypeHasItsFileInTheGamesFolderAndNothingElseHasOne) {
  const struct {
    std::optional<std::string_view> type;
    std::optional<std::string> plain, vip;
  } cases[] = {
      {"start_session", "games/thornvale/game_session.php", "games/thornvale_vip/game_session.php"},
      {"spin", "games/thornvale/spin.php", "games/thornvale_vip/spin.php"},
      {"feature_spin", "games/thornvale/feature_spin.php", "games/thornvale_vip/feature_spin.php"},
      {"paytable", "games/thornvale/paytable.php", "games/thornvale_vip/paytable.php"},
      {"awards", "games/thornvale/get_awards.php", "games/thornvale_vip/get_awards.php"},
      {"gamble_spin", "games/thornvale/spin_gamble.php", "games/thornvale_vip/spin_gamble.php"},
      {"gamble_finish", "games/thornvale/spin_gamble_finish.php", "games/thornvale_vip/spin_gamble_finish.php"},
      {"feature_choose", std::nullopt, std::nullopt},
      {"Spin", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // A missing type has no text to print, so the trace names it "(null)", which keeps it apart
    // from the empty string's case.
    SCOPED_TRACE(std::string(c.type.value_or("(null)")));
    EXPECT_EQ(GameNetwork::GameURLSS(c.type), c.plain);
    EXPECT_EQ(HVGS::Thornvale::GameNetworkVIP::GameURLSS(c.type), c.vip);
  }
}

TEST(ThornvaleNumbers, CountsAreDecimalIntegersAndAnythingElseIsAbsentAndLogged) {
  const struct {
    // Strings and JSON numbers both count: "12" and 7 are read, while 1.5 and true are refused.
    // "99999999999" does not fit an int and must come back absent, not wrapped.
    Json value;
    std::optional<int> count;
  } cases[] = {{"12", 12},           {"0", 0},           {"-3", -3},          {7, 7},
               {"x", std::nullopt},  {"1.5", std::nullopt}, {"", std::nullopt}, {1.5, std::nullopt},
               {true, std::nullopt}, {Json(), std::nullopt}, {"99999999999", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    // One capture per case, so a message logged for an earlier value cannot satisfy this one's
    // check.
    platform::LogCapture log;
    EXPECT_EQ(GameNetwork::ParseCount(&c.value, "spins_done"), c.count);
    EXPECT_EQ(log.Contains("spins_done"), !c.count.has_value()) << "an unreadable count is logged";
  }
  // A null pointer differs from the JSON null in the table: there is no value to dump, so it is
  // checked outside the loop.
  EXPECT_EQ(GameNetwork::ParseCount(static_cast<const Json*>(nullptr), "spins_done"), std::nullopt);
}

TEST(ThornvaleGameTable, BothRowsBindThornvalesOwnURLTables) {
  platform::Engine::Reset();
  // The table is static, so it is dropped before the build and again at the end, which keeps rows
  // from passing between tests.
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  const auto* plain = Network::GameInfo::Data->get("thornvale");
  const auto* vip = Network::GameInfo::Data->get("thornvale_vip");
  ASSERT_TRUE(plain && vip);
  EXPECT_EQ(plain->GameName, "Thornvale");
  EXPECT_EQ(vip->GameName, "ThornvaleVIP");
  EXPECT_EQ(plain->GameURLSS("spin"), "games/thornvale/spin.php");
  EXPECT_EQ(vip->GameURLSS("spin"), "games/thornvale_vip/spin.php");
  EXPECT_EQ(plain->GameURLSS("feature_choose"), std::nullopt);
  EXPECT_TRUE(plain->GameSessionSS && plain->GamePaytableSS);
  Network::GameInfo::Data.reset();
}

/// A spin answer for one reelset whose feature block holds `feature`.
Network::SSSpinResponse FeatureAnswer(Json feature) {
  Network::SSSpinResponse answer;
  // Both the result and its feature block are optional and must exist before keys can be written
  // through them.
  answer.res.emplace();
  answer.res->feature.emplace();
  for (auto& [k, v] : feature.items()) (*answer.res->feature)[k] = v;
  return answer;
}

TEST_F(ThornvaleFixture, FeatureKeysAreReadFromTheFirstReelsetsAnswerOnly) {
  OpenGame();
  // Where a stage is expected it is spins_done plus one: 2 gives 3, 5 gives 6, 12 gives 13 and 16
  // gives 17. The countdown is the same in every case, so only spins_done makes the difference.
  const struct {
    Json spinsDone;
    int stage;  ///< 0: none prepared
  } cases[] = {{"0", 0},   {"1", 0},   {"2", 3},  {"3", 0}, {"5", 6},
               {"12", 13}, {"16", 17}, {"17", 0}, {"x", 0}, {Json(), 0}};
  HVSharedData::lastSpinType = "free";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spinsDone.dump());
    // The stage and the anticipation object of the case before would otherwise still be there and
    // spoil the cases that expect none.
    net->spinsEffect = 0;
    if (platform::GameObject* old = game->anticipationObject.Get()) HVEngine::HVComponent::SafeDestroy(old);
    game->anticipationObject = nullptr;
    Json feature = {{"spins_to_next_reelset", {{"1", 3}, {"2", 6}}}};
    // The null case leaves the key out altogether; the countdown must still be read from such an
    // answer.
    if (!c.spinsDone.is_null()) feature["spins_done"] = c.spinsDone;
    net->CustomProcessFeatureSS(Feature(0), FeatureAnswer(feature));
    EXPECT_EQ(net->spinsEffect, c.stage);
    EXPECT_EQ(game->anticipationObject.Get() != nullptr, c.stage != 0);
    ASSERT_TRUE(net->spinsLeft);
    EXPECT_EQ((*net->spinsLeft)["2"], 6);
  }
  // The other reelsets' parts change nothing.
  net->spinsEffect = 0;
  // On the first reelset this answer would prepare stage 3 and clear the countdown, so finding
  // both unchanged shows that it was ignored.
  net->CustomProcessFeatureSS(Feature(1), FeatureAnswer({{"spins_done", "2"}, {"spins_to_next_reelset", "none"}}));
  EXPECT_EQ(net->spinsEffect, 0);
  EXPECT_TRUE(net->spinsLeft);
  // A countdown that is not an object is none.
  net->CustomProcessFeatureSS(Feature(0), FeatureAnswer({{"spins_done", "1"}, {"spins_to_next_reelset", "none"}}));
  EXPECT_FALSE(net->spinsLeft);
  // Only the answer that starts a feature forgets what a resume brought.
  net->reels = Json{{"0", "311,312,313,314,315"}};
  // The last spin type is still "free" here, so the one resumed entry has to survive.
  net->CustomProcessFeatureSS(Feature(0), FeatureAnswer({{"spins_done", "4"}}));
  EXPECT_EQ(net->reels->size(), 1u);
  HVSharedData::lastSpinType = "normal";
  net->CustomProcessFeatureSS(normal, FeatureAnswer({{"spins_done", "0"}}));
  // The maps are present but empty after a start, unlike the absent map that an unreadable resume
  // value leaves.
  EXPECT_TRUE(net->reels && net->reels->empty() && net->stops->empty() && net->wins->empty());
}

TEST_F(ThornvaleFixture, AResumeTakesEachMapOrNoneAndItsAnticipationMark) {
  OpenGame();
  Network::HVNetworkGame::unfinishedFeature.emplace();
  auto& f = *Network::HVNetworkGame::unfinishedFeature;
  f["start_reels"] = Json{{"0", "311,312,313,314,315"}};
  f["start_stops"] = Json{{"0", "1,2,3,4,5"}};
  // Each map is judged by itself: this one ends up absent while its neighbours are still taken.
  f["reelset_win_counters"] = "12.5";  // not a map
  f["spins_to_next_reelset"] = Json{{"1", 1}, {"2", 4}};
  f["spins_done"] = "5";
  net->CustomResumeFeature();
  EXPECT_EQ((*net->reels)["0"], "311,312,313,314,315");
  EXPECT_EQ((*net->stops)["0"], "1,2,3,4,5");
  EXPECT_FALSE(net->wins);
  EXPECT_EQ((*net->spinsLeft)["2"], 4);
  EXPECT_EQ(net->spinsEffect, 6);
  // The unfinished feature is static and would otherwise still be set for whatever test runs next.
  Network::HVNetworkGame::unfinishedFeature.reset();
}

TEST_F(ThornvaleFixture, ANormalSpinKeepsThePotentialFreeSpinsTheServerSent) {
  OpenGame();
  // No valid count is negative, so a match at the end can only come from the server's answer.
  GameNetwork::potentialFreeSpins = -1;
  Script("thornvale", Json::array({BaseStops({})}));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  // The game is at rest before the tap takes effect, so waiting for rest alone could succeed
  // before the spin began.
  ASSERT_TRUE(RunUntil([&] { return !game->HasProcessedSpin(); }, 20));
  ASSERT_TRUE(RunUntil([&] { return AtRest(); }, 30));
  EXPECT_EQ(GameNetwork::potentialFreeSpins, file["feature"]["free_games"][2].get<int>());
  EXPECT_EQ(Count("games/thornvale/spin.php"), 1);
}

// The free spins a triggering scatter would bring are a count: out of reason, they fail the answer.
TEST(ThornvaleAnswers, PotentialFreeSpinsOutOfReasonFailTheAnswer) {
  const struct {
    const char* answer;  ///< the answer's "res"
    // Absent means the answer passes; otherwise the whole message must match. "1e9" is read as a
    // number and fails for exceeding 10,000, not for its notation.
    std::optional<std::string> problem;
  } cases[] = {
      {R"({"paytable_win":0,"potential_free_spins":"10"})", std::nullopt},
      {R"({"paytable_win":0,"potential_free_spins":"-1"})", "potential_free_spins -1 is not a count"},
      {R"({"paytable_win":0,"potential_free_spins":"1e9"})",
       "potential_free_spins 1e+09 is past the bound of 10,000 (maxCount)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(gametests::AnswerProblemOf<HVGS::Thornvale::TVMultiSPinResponseRaw>(c.answer), c.problem) << c.answer;
}

}  // namespace
}  // namespace thornvaletest
