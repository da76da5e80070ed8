// Nightmarrow's network: its URL table, the split of the server's free games
// over the three bottles, the substitutions read from an answer, which
// answers replace or clear them, and a resume's.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "platform/core/Log.h"
#include "tests/games/nightmarrow/NightmarrowFixture.h"

namespace nightmarrowtest {
namespace {

using Split = std::array<int, 3>;

// The lookup is exact: "Spin" differs from "spin" only in case and has no file, and an empty or
// absent type gives nullopt rather than a bare folder path.
TEST(NMURLs, EachRequestTypeHasItsFileInTheGamesFolderAndNothingElseHasOne) {
  const struct {
    std::optional<std::string_view> type;
    std::optional<std::string> path;
  } cases[] = {{"start_session", "games/nightmarrow/game_session.php"},
               {"spin", "games/nightmarrow/spin.php"},
               {"feature_spin", "games/nightmarrow/feature_spin.php"},
               {"paytable", "games/nightmarrow/paytable.php"},
               {"awards", "games/nightmarrow/get_awards.php"},
               {"gamble_spin", "games/nightmarrow/spin_gamble.php"},
               {"gamble_finish", "games/nightmarrow/spin_gamble_finish.php"},
               {"feature_choose", std::nullopt},
               {"Spin", std::nullopt},
               {"", std::nullopt},
               {std::nullopt, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(NMNetwork::GameURLSS(c.type), c.path) << c.type.value_or("(none)");
  // The game table is static state, so it is dropped and built anew here, and dropped again at the
  // end to keep later tests from finding this one's rows.
  HVEngine::Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  EXPECT_EQ(HVEngine::Network::GameInfo::GetGameURL("nightmarrow", "feature_choose"), std::nullopt)
      << "the game table binds the game's own table";
  HVEngine::Network::GameInfo::Data.reset();
}

/// Every split the draws can give: each draw from lo to hi - 1 (lo when hi <= lo + 1).
std::set<Split> AllSplits(int n) {
  // Different draws often divide to the same split, for example 10 / 4 and 10 / 5 both give 2, so
  // a set keeps one of each.
  std::set<Split> out;
  // Eight picks reach each value of an interval up to eight wide; in a wider one they reach its
  // first eight values.
  for (int first = 0; first < 8; ++first)
    for (int second = 0; second < 8; ++second) {
      // The counter starts again for each split: its first draw uses first, any later one uses
      // second.
      int call = 0;
      out.insert(NMNetwork::SplitFreeGames(n, [&](int lo, int hi) {
        const int pick = call++ == 0 ? first : second;
        // An interval with at most one value returns lo before the modulo, which would otherwise
        // divide by zero when hi equals lo.
        return hi <= lo + 1 ? lo : lo + pick % (hi - lo);
      }));
    }
  return out;
}

// Ten with draws 2 and 2 gives 10 / 2 = 5, then 5 / 2 = 2, and the rest is 3. For small counts the
// upper limit beats the lower one: two games allow s0 at most 2 - 2 = 0, hence 0, 1, 1. A single
// game goes to the last bottle, and a negative count splits like zero.
TEST(NMSplit, EveryDrawGivesBottlesThatAddUpToTheServersCountNoneBelowNothing) {
  // Worked out by hand from the rule: s0 = n / r1 (at least 1, at most n - 2),
  // s1 = (n - s0) / r2 (at least 1, at most n - s0 - 1), s2 the rest.
  const struct {
    int n;
    std::set<Split> splits;
  } cases[] = {{10, {{5, 2, 3}, {3, 3, 4}, {2, 4, 4}, {2, 2, 6}}},
               {8, {{4, 2, 2}, {2, 3, 3}}},
               {7, {{3, 2, 2}}},
               {4, {{2, 1, 1}}},
               {3, {{1, 1, 1}}},
               {2, {{0, 1, 1}}},
               {1, {{0, 0, 1}}},
               {0, {{0, 0, 0}}},
               {-3, {{0, 0, 0}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(AllSplits(c.n), c.splits);
  }
  // The hand-worked table covers few counts, so this range checks the rule's properties instead of
  // exact splits.
  for (int n = 2; n <= 60; ++n)
    for (const Split& s : AllSplits(n)) {
      SCOPED_TRACE(n);
      EXPECT_EQ(s[0] + s[1] + s[2], n);
      EXPECT_GE(*std::min_element(s.begin(), s.end()), 0);
      if (n >= 4) {
        EXPECT_LE(s[0], n / 2);
      }
      // A second divisor of at least 2 takes no more than half of what the first bottle left, so
      // the last bottle is never the smaller: 7 / 2 = 3 leaves 4.
      if (n >= 7) {
        EXPECT_LE(s[1], s[2]);
      }
    }
}

TEST(NMSplit, ADrawBelowOneCountsAsOneSoNothingDividesByZero) {
  // An engine's inverted interval may give 0 or a negative number.
  for (int bad : {0, 1, -5}) {
    SCOPED_TRACE(bad);
    for (int n : {2, 5, 6, 10}) {
      // The draw ignores its interval. Taken as 1, it makes the upper limits decide: ten games
      // give 10 - 2 = 8, then 10 - 8 - 1 = 1, and 1 is left.
      const Split s = NMNetwork::SplitFreeGames(n, [bad](int, int) { return bad; });
      EXPECT_EQ(s[0] + s[1] + s[2], n);
      EXPECT_GE(*std::min_element(s.begin(), s.end()), 0);
    }
  }
}

class NMAnswers : public NightmarrowOffline {
 protected:
  /// A free spin's answer as the wrapped post hands it on.
  static HVEngine::Network::SSSpinResponse FreeSpinAnswer(Json feature, std::optional<Json> subs) {
    HVEngine::Network::SSSpinResponse a = NormalAnswer(std::move(feature));
    auto keys = std::make_shared<NMNetwork::NMFeatureSpinResponse>();
    // An absent value stays absent inside a present response, which is how a free spin without
    // substitutions differs from a normal spin, where added is not set at all.
    keys->feature_subs = std::move(subs);
    a.added = std::move(keys);
    return a;
  }
  static HVEngine::Network::SSSpinResponse NormalAnswer(Json feature) {
    HVEngine::Network::SSSpinResponse a;
    a.res.emplace();
    a.res->stop_stops = "0,0,0,0,0";
    // A null Json leaves the answer without a feature block, as a base spin outside any feature
    // has it.
    if (!feature.is_null()) {
      HVEngine::Network::SSFeatureData block;
      for (auto it = feature.begin(); it != feature.end(); ++it) block[it.key()] = it.value();
      a.res->feature = block;
    }
    return a;
  }
  // The cells are Json rather than int and string so that the tests can pass values of the wrong
  // type.
  static Json Sub(Json reel, Json row, Json name) { return {{"0", reel}, {"1", row}, {"2", name}}; }
  // Tells no list ("none") from a list without entries ("empty"). Entries print as
  // reel/row:symbol, and a missing symbol leaves nothing after the colon, as in "3/1:".
  std::string Subs() const {
    if (!net->featureSubs) return "none";
    std::string out;
    for (const auto& s : *net->featureSubs)
      out += (out.empty() ? "" : " ") + std::to_string(s.reel) + "/" + std::to_string(s.pos) + ":" + s.symbol.value_or("");
    return out.empty() ? "empty" : out;
  }
};

// Keys b, a must come out in that order, which a container sorting its keys would reverse. The
// reel 4294967296 is 2 to the 32nd: cut down to 32 bits it would pass for reel 0, so -1 shows that
// the range is checked.
TEST_F(NMAnswers, SubstitutionsAreReadInMemberOrderWhateverTheirNamesAndOddMembersAreSkipped) {
  // An entry with an unusable cell keeps its place (as -1); the placing skips it.
  const struct {
    const char* what;
    std::optional<Json> subs;
    std::string expected;
  } cases[] = {
      {"an object and a number", Json{{"x", Sub(2, 0, "W")}, {"y", 7}}, "2/0:W"},
      {"members keyed b, a", Json{{"b", Sub(1, 1, "CAT")}, {"a", Sub(0, 2, "W")}}, "1/1:CAT 0/2:W"},
      {"a text value", Json{{"a", "2,0,W"}, {"b", Sub(4, 2, "W")}}, "4/2:W"},
      {"a name that is no text", Json{{"a", Sub(3, 1, 12)}}, "3/1:"},
      {"a reel that is no whole number", Json{{"a", Sub(2.5, 0, "W")}, {"b", Sub(4294967296LL, 0, "W")}},
       "-1/0:W -1/0:W"},
      {"a row missing", Json{{"a", {{"0", 1}, {"2", "W"}}}}, "1/-1:W"},
      {"not an object", Json::array({Sub(1, 1, "W")}), "empty"},
      {"absent", std::nullopt, "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same network serves all cases, so each call must replace the previous list; the array
    // case expects "empty" right after a case that left an entry.
    net->ProcessFeatureSubs(c.subs ? &*c.subs : nullptr);
    EXPECT_EQ(Subs(), c.expected);
  }
}

// The answers build on each other through the network's list and the static counts, so their order
// matters.
TEST_F(NMAnswers, TheFirstAnswerOfAFeatureSplitsItsFreeGamesAndLaterOnesOnlyReplaceTheSubstitutions) {
  // The normal spin that starts the feature: ten free games, nothing placed.
  net->ProcessSpinResponseSS(reelset, NormalAnswer({{"feature_id", "9"}, {"spins_left", "10"}, {"spins_done", "0"}}));
  EXPECT_EQ(HVSharedData::freeGames, 10);
  const Split split = NMBrimhoardFeature::spinValues;
  EXPECT_EQ(split[0] + split[1] + split[2], 10);
  EXPECT_EQ(Subs(), "none");
  // A free spin: its substitutions; the split stays.
  net->ProcessSpinResponseSS(reelset, FreeSpinAnswer({{"feature_id", "9"}, {"spins_left", "9"}, {"spins_done", "1"}},
                                                     Json{{"q", Sub(2, 0, "W")}, {"r", Sub(3, 1, "W")}}));
  EXPECT_EQ(HVSharedData::freeGames, 9);
  EXPECT_EQ(Subs(), "2/0:W 3/1:W");
  // A marker no split could produce here: it adds up to 21 while 8 games are left, so a new split
  // would show.
  NMBrimhoardFeature::spinValues = {7, 7, 7};
  // A free spin without substitutions: an empty list, not none.
  net->ProcessSpinResponseSS(reelset, FreeSpinAnswer({{"spins_left", "8"}, {"spins_done", "3"}}, std::nullopt));
  EXPECT_EQ(Subs(), "empty");
  EXPECT_EQ(NMBrimhoardFeature::spinValues, (Split{7, 7, 7})) << "spins_done 3 leaves the split";
  // The next base spin: the last free spin's substitutions are gone.
  net->ProcessSpinResponseSS(reelset, FreeSpinAnswer({{"spins_left", "1"}, {"spins_done", "9"}},
                                                     Json{{"a", Sub(0, 0, "W")}}));
  // Makes sure there is a substitution to remove, or the "none" after the next answer would prove
  // nothing.
  EXPECT_EQ(Subs(), "0/0:W");
  net->ProcessSpinResponseSS(reelset, NormalAnswer(Json()));
  EXPECT_EQ(Subs(), "none") << "an answer without a feature block places nothing again";
  EXPECT_EQ(HVSharedData::freeGames, 0);
}

TEST_F(NMAnswers, CountsThatAreNoWholeNumbersAreLoggedAndReadAsAbsent) {
  platform::LogCapture log;
  // A marker that only a new split would overwrite.
  NMBrimhoardFeature::spinValues = {1, 2, 3};
  // Cutting "0.5" down to 0 would make this look like a feature's first answer and split again.
  net->ProcessSpinResponseSS(reelset, NormalAnswer({{"spins_left", "ten"}, {"spins_done", "0.5"}}));
  EXPECT_TRUE(log.Contains("\"spins_done\" is no whole number"));
  EXPECT_EQ(NMBrimhoardFeature::spinValues, (Split{1, 2, 3})) << "no first answer without a spins_done of 0";
  // Without this the next check could match a message logged for the previous answer.
  log.Clear();
  // Here spins_done is the number 0, not text, and still marks a first answer, so the marker gives
  // way to a split of zero games.
  net->ProcessSpinResponseSS(reelset, NormalAnswer({{"spins_left", Json::array()}, {"spins_done", 0}}));
  EXPECT_TRUE(log.Contains("\"spins_left\" is no whole number"));
  EXPECT_EQ(NMBrimhoardFeature::spinValues, (Split{0, 0, 0})) << "split of what the base left: no free games";
}

TEST_F(NMAnswers, AResumeAtTheAwardSplitsAgainAndAResumeMidFeatureKeepsItsLastSubstitutions) {
  // This is a reference to static state, so the edits below are what the next resume reads, and
  // the reset at the end keeps the open feature out of other tests.
  auto& open = HVEngine::Network::HVNetworkGame::unfinishedFeature;
  open.emplace();
  (*open)["feature_id"] = "4";
  (*open)["spins_left"] = "15";
  (*open)["spins_done"] = "0";
  NMBrimhoardFeature::spinValues = {0, 0, 0};
  net->CustomResumeFeature();
  EXPECT_EQ(HVSharedData::freeGames, 15);
  // Kept as a copy for the second resume: its sum is 15, so a new split of the 6 games left then
  // could not equal it.
  const Split split = NMBrimhoardFeature::spinValues;
  EXPECT_EQ(split[0] + split[1] + split[2], 15);
  EXPECT_EQ(Subs(), "none") << "no substitutions yet";

  (*open)["spins_left"] = "6";
  (*open)["spins_done"] = "4";
  (*open)["feature_subs"] = Json{{"k", Sub(1, 2, "W")}};
  net->CustomResumeFeature();
  EXPECT_EQ(HVSharedData::freeGames, 6);
  EXPECT_EQ(NMBrimhoardFeature::spinValues, split) << "mid-feature: no new split";
  EXPECT_EQ(Subs(), "1/2:W");
  (*open)["feature_subs"] = "garbled";
  // Text in place of an object must clear the 1/2:W read by the previous resume, not leave it
  // standing.
  net->CustomResumeFeature();
  EXPECT_EQ(Subs(), "empty");
  open.reset();
}

}  // namespace
}  // namespace nightmarrowtest
