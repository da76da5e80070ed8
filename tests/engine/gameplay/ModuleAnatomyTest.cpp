// What every game module shares: substitutions read one way for every answer
// key and placed only inside the reels, counts of a feature block read as
// absent when they are no whole number, and a module's added answer keys
// travelling inside the answer through the spin cycle (a post without an
// answer leaves none behind).
#include <gtest/gtest.h>

#include "engine/gameplay/SubTriple.h"
#include "engine/gameplay/SubsSingleGameNetwork.h"
#include "tests/engine/gameplay/GameFixture.h"
#include "tests/engine/gameplay/OfflineGame.h"
#include "tests/engine/gameplay/WinOracle.h"

namespace {

using HVEngine::Gameplay::BaseGameNetwork;
using HVEngine::Gameplay::ParseSubTriples;
using HVEngine::Gameplay::SubTriple;
using platform::Json;

SubTriple T(int reel, int pos, std::optional<std::string> symbol) { return {reel, pos, std::move(symbol)}; }

// A null pointer stands for a key that was not sent. Members that are no objects are dropped, but
// an object member stays in the list even when its fields cannot be read: the reel or position
// becomes -1 and the symbol nullopt. So {"0":1.5,"1":true,"2":"Q"} gives (-1, -1, "Q"), while the
// text "2" still reads as 2. The value 4294967297 is one above 2^32 and would turn into reel 1 if
// it were cut to 32 bits.
TEST(SubstitutionList, ReadsObjectMembersInOrderWhateverTheirNames) {
  const struct {
    const char* json;  ///< the key's value; "absent" for none
    std::vector<SubTriple> subs;
  } cases[] = {
      {"absent", {}},
      {R"("3 subs")", {}},
      {R"([{"0":1,"1":2,"2":"W"}])", {}},  // an array is no object
      {R"({})", {}},
      {R"({"b":{"0":1,"1":2,"2":"W"},"a":{"0":3,"1":0,"2":"A"}})", {T(1, 2, "W"), T(3, 0, "A")}},
      {R"({"x":5,"y":"text","z":{"0":0,"1":1,"2":"K"}})", {T(0, 1, "K")}},
      // Kept with what can be read: a game acting per entry still sees it.
      {R"({"0":{"0":2,"1":1,"2":7}})", {T(2, 1, std::nullopt)}},
      {R"({"0":{"0":2,"1":1}})", {T(2, 1, std::nullopt)}},
      {R"({"0":{"0":"2","1":"1","2":"Q"}})", {T(2, 1, "Q")}},
      {R"({"0":{"0":1.5,"1":true,"2":"Q"}})", {T(-1, -1, "Q")}},
      {R"({"0":{"0":4294967297,"1":-2,"2":"Q"}})", {T(-1, -2, "Q")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const std::optional<Json> value =
        std::string_view(c.json) == "absent" ? std::nullopt : platform::ParseJsonText(c.json);
    EXPECT_EQ(ParseSubTriples(value ? &*value : nullptr), c.subs);
    // Only an object can be spread into feature members, so the absent, text and array rows stop
    // at the check above.
    if (value && value->is_object()) {
      // The row with "b" before "a" passes only if this container keeps the order of insertion,
      // since the expected list starts with b's cell.
      HVEngine::Network::SSFeatureData members;
      for (const auto& [k, v] : value->items()) members[k] = v;
      HVEngine::Gameplay::SubsSingleGameNetwork net;
      // The reelset is null, so the network has to fill gameSubs without touching the reels.
      net.ProcessSubsData(nullptr, members);
      EXPECT_EQ(net.gameSubs, c.subs) << "the substitution network reads them the same way";
    }
  }
}

// A count may come as a number or as text. 2147483647 is the largest int and is read; one more is
// absent instead of wrapping to a negative count. Each rejected value must also leave a log line
// with the quoted key, so that a malformed answer can be told from a key that was never sent.
TEST(FeatureCounts, WholeNumbersOnlyAndTheRestAbsentAndLogged) {
  const struct {
    Json value;
    std::optional<int> count;
  } cases[] = {{"0", 0},          {"15", 15},          {-2, -2},           {"2147483647", 2147483647},
               {"2147483648", {}}, {"1.0", {}},         {"", {}},            {"3x", {}},
               {2.5, {}},          {false, {}},         {Json::object(), {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    platform::LogCapture log;
    EXPECT_EQ(BaseGameNetwork::ReadCount(&c.value, "spins_done"), c.count);
    EXPECT_EQ(log.Contains("\"spins_done\""), !c.count.has_value());
  }
  // This overload looks the key up in the block itself. An empty block gives nullopt as a
  // malformed value does, but without a log line.
  HVEngine::Network::SSFeatureData feature;
  platform::LogCapture log;
  EXPECT_EQ(BaseGameNetwork::ReadCount(feature, "spins_done"), std::nullopt);
  EXPECT_TRUE(log.Entries().empty()) << "a key not sent is simply absent";
}

using SubstitutionCells = fixturegame::OfflineGame;

// The rows walk the edges of five reels with three rows: (4, 2) is the last cell inside, (5, 0)
// and (0, 3) are one step out. The negative rows matter because ParseSubTriples yields -1 for a
// reel or position it cannot read, and such an entry must be refused here instead of indexing the
// reels.
TEST_F(SubstitutionCells, OnlyCellsInsideTheReelsAreWrittenAndUnknownNamesHaveNoId) {
  const int k = reelset->symbols.Get()->GetSymbolID("A");
  // SubSymbolID answers -1 for a name it does not know, so a valid id has to be set apart from
  // that before it is compared below.
  ASSERT_GE(k, 0);
  const struct {
    SubTriple sub;
    bool inside;
  } cases[] = {{T(0, 0, "A"), true},  {T(4, 2, "A"), true},  {T(5, 0, "A"), false},
               {T(0, 3, "A"), false}, {T(-1, 1, "A"), false}, {T(2, -1, "A"), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sub.reel) + "/" + std::to_string(c.sub.pos));
    platform::LogCapture log;
    EXPECT_EQ(HVEngine::Gameplay::PlaceAtSubCell(*reelset, c.sub, k, "test"), c.inside);
    EXPECT_EQ(log.Contains("outside 'Reelset'"), !c.inside);
    if (c.inside) {
      EXPECT_EQ(reelset->GetTargetSymbolID(c.sub.reel, c.sub.pos), k);
    }
  }
  platform::LogCapture log;
  EXPECT_EQ(HVEngine::Gameplay::SubSymbolID(*reelset, T(0, 0, "A"), "test"), k);
  EXPECT_EQ(HVEngine::Gameplay::SubSymbolID(*reelset, T(0, 0, "NOPE"), "test"), -1);
  EXPECT_EQ(HVEngine::Gameplay::SubSymbolID(*reelset, T(0, 0, std::nullopt), "test"), -1);
  // The unknown name and the missing name each log one skip; the valid "A" logs none.
  EXPECT_EQ(log.Count("skipped"), 2);
}

// ---- the wrapped feature answer ----------------------------------------------------------

struct WrappedData : HVEngine::Network::SSSpinResponse::SSSpinData {
  // Kept as raw Json, so a value of the wrong kind, such as plain text, still arrives and is
  // judged by ParseSubTriples.
  std::optional<Json> extra_subs;
  template <class F>
  void Fields(F&& f) {
    // Visits the ordinary spin keys first; without this call only extra_subs would be visited. The
    // visitor is passed on as an lvalue because it is used again on the next line.
    SSSpinData::Fields(f);
    f("extra_subs", extra_subs);
  }
};
// Mirrors the data block of the answer, where the spin sits under "res".
struct WrappedRaw {
  std::optional<WrappedData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};
// Deriving from AddedKeys is what lets this part travel inside an SSSpinResponse and be asked for
// again by its type with Added<WrappedKeys>(). It holds its own copy of the Json, so it does not
// depend on the WrappedData it was built from.
struct WrappedKeys : HVEngine::Network::SSSpinResponse::AddedKeys {
  WrappedKeys() = default;
  explicit WrappedKeys(const WrappedData& d) : extra_subs(d.extra_subs) {}
  std::optional<Json> extra_subs;
};

/// A module network whose feature answers add "extra_subs".
class WrappingNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT(WrappingNetwork, HVEngine::Gameplay::FeatureGameNetwork)

 public:
  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override {
    co_await PostWrappedFeatureSpin<WrappedRaw, WrappedKeys>(form, r, result);
  }
  // The hook also runs for plain answers, where Added gives null. Both a missing keys object and a
  // missing extra_subs end as a null pointer for ParseSubTriples, which returns an empty list, so
  // substitutions of an earlier spin never linger.
  void CustomProcessFeatureSS(Reelset*, const SSSpinResponse& answer) override {
    const WrappedKeys* keys = answer.Added<WrappedKeys>();
    wrapped.push_back(keys != nullptr);
    subs = ParseSubTriples(keys && keys->extra_subs ? &*keys->extra_subs : nullptr);
  }
  // One entry per hook call, so its size also tells how often the hook ran.
  std::vector<bool> wrapped;
  // Starts with a cell no answer sends, so an empty list after the first spin proves that the hook
  // replaced it.
  std::vector<SubTriple> subs{T(9, 9, "stale")};
};

class WrappedAnswer : public gametest::GameFixture {};

TEST_F(WrappedAnswer, AddedKeysReachTheHookInsideTheAnswerAndAPlainAnswerHasNone) {
  auto* net = StartGame<WrappingNetwork>("testslot", {{"Reelset", 0}});
  ASSERT_EQ(StartSession(net, "testslot"), "");
  const Json game = gametest::GameFile("testslot");
  Script("testslot", {gametest::Stops(game, gametest::Reels(game["base"]), "SSSFF")});
  HVEngine::Reelsets::Reelset* r = ReelsetNamed("Reelset");
  ASSERT_TRUE(Spin(net, r));
  ASSERT_EQ(net->wrapped, std::vector<bool>{false}) << "the triggering spin is a plain answer";
  EXPECT_TRUE(net->subs.empty());

  // Builds the body of one feature answer; a null argument leaves extra_subs out altogether.
  // featureID is dereferenced, so it must hold a value by then, which is why the answers are built
  // only after the triggering spin.
  auto part = [](Json extra) {
    Json res = {{"stop_stops", "0,0,0,0,0"},
                {"stop_reels", "111,112,113,114,115"},
                {"spin_id", "9"},
                {"paytable_win", 0},
                {"feature", {{"feature_id", *BaseGameNetwork::featureID}, {"spins_left", "9"}, {"spins_done", "1"}}}};
    if (!extra.is_null()) res["extra_subs"] = extra;
    return Json{{"data", {{"res", res}}}};
  };
  // The three answers serve the three free spins below in this order: one with a substitution, one
  // without the key, one whose key is no object.
  ASSERT_TRUE(server->Control(
      "script", {{"path", "games/testslot/feature_spin.php"},
                 {"answers", {part({{"q", {{"0", 1}, {"1", 2}, {"2", "W"}}}}), part(Json()), part("not an object")}}}));
  ASSERT_TRUE(Spin(net, r, "free"));
  EXPECT_EQ(net->subs, std::vector<SubTriple>{T(1, 2, "W")});
  ASSERT_TRUE(Spin(net, r, "free"));
  EXPECT_TRUE(net->subs.empty()) << "an answer without the key empties the list";
  ASSERT_TRUE(Spin(net, r, "free"));
  EXPECT_TRUE(net->subs.empty());
  // All three feature answers carry a keys object, even the one without extra_subs; there only the
  // field inside is empty. Null is left to answers that did not come through the wrapped post.
  EXPECT_EQ(net->wrapped, (std::vector<bool>{false, true, true, true}));

  // A post that ends without an answer reaches no hook and the spin fails.
  ASSERT_TRUE(server->Control("script", {{"path", "games/testslot/feature_spin.php"},
                                         {"answers", {{{"meta", {{"status", "error"}, {"status_reason", "no"}}}}}}}));
  EXPECT_FALSE(Spin(net, r, "free"));
  EXPECT_EQ(net->wrapped.size(), 4u);
  EXPECT_EQ(lobbyLoads, 1);
}

}  // namespace
