// Every game file of the local game server pays by one rule, the client's:
// a seeded sample of windows of each of its reelsets is paid by the server's
// evaluation (its control endpoint) and by the client's own reading of the
// same window with the server's paytable and paylines, and the two must find
// the same pay on every line and for every scatter. The game files are found
// in the folder, so a game file added later is held to the rule with no
// change here.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/reelsets/PaylineManager.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/core/Random.h"
#include "tests/engine/gameplay/GameFixture.h"
#include "tests/engine/gameplay/WinOracle.h"

namespace gametest {
namespace {

using platform::Json;
using Reelsets::PaylineConfig;
using Reelsets::PaylineData;
using Reelsets::PaylineManager;
using Reelsets::PayoutManager;

/// Windows paid per reelset: enough to meet every symbol's runs, few enough for CI.
constexpr int kSamples = 150;

std::vector<std::string> GameKeys() {
  std::vector<std::string> keys;
  for (const auto& entry : std::filesystem::directory_iterator(HV_GAMES_DIR))
    if (entry.path().extension() == ".json") keys.push_back(entry.path().stem().string());
  std::sort(keys.begin(), keys.end());
  return keys;
}

class PayRuleTest : public GameFixture {
 protected:
  /// A reelset of the game's symbols on `reels` reels of its rows; `_count` is
  /// the reel count, as the shipped scenes have it.
  Reelset* MakeReelset(const Json& game, std::size_t reels) {
    Json symbols = Json::array();
    for (const auto& s : game["symbols"]) {
      Json d = s;
      d["maxInstances"] = Json::array();
      for (std::size_t r = 0; r < reels; ++r) d["maxInstances"].push_back(4);
      symbols.push_back(d);
    }
    Json reelList = Json::array();
    for (std::size_t r = 0; r < reels; ++r) reelList.push_back({{"visibleSymbols", game["rows"]}});
    const Json object = {{"name", "Pays"},
                         {"components",
                          {{{"type", "SymbolManager"}, {"fields", {{"symbols", symbols}}}},
                           {{"type", "OverlayManager"}},
                           {{"type", "PaylineManager"}},
                           {{"type", "PayoutManager"}, {"fields", {{"_count", reels}}}},
                           {{"type", "Reelset"}, {"fields", {{"reels", reelList}}}}}}};
    platform::SceneManager::RegisterScene("PayRule", {{"objects", {object}}});
    EXPECT_TRUE(platform::SceneManager::LoadScene("PayRule"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    return ReelsetNamed("Pays");
  }

  /// The server's paylines (0-based rows) as one client configuration (1-based rows).
  static void SetLines(Reelset& reelset, const Json& game) {
    PaylineConfig config;
    config.name = "Server";
    config.SetReelCount(reelset.ReelsCount());
    for (const auto& rows : game["paylines"]) {
      PaylineData line;
      for (const auto& row : rows) line.elements.push_back(row.get<int>() + 1);
      config.AddPayline(line);
    }
    auto* manager = reelset.GetGameObject().GetComponent<PaylineManager>();
    manager->configs.assign(1, config);
    manager->activeConfig = 0;
  }

  /// The paytable as the server's paytable call sends it, loaded the client's way.
  static void SetPaytable(Reelset& reelset, const Json& table) {
    Network::PaytableContent text;
    for (const auto& [symbol, pays] : table.items()) {
      std::string list;
      for (const auto& p : pays) list += (list.empty() ? "" : ",") + std::to_string(p.get<long long>());
      text[symbol] = list;
    }
    PayoutManager::server_payouts = text;
    reelset.GetGameObject().GetComponent<PayoutManager>()->UpdateFromServer();
    PayoutManager::server_payouts.reset();
  }

  struct Reach;
  /// Pays a seeded sample of windows of each reelset of `game` on `paying`
  /// and on the client, and expects the same pay on every line and scatter.
  void Compare(GameServer& paying, const std::string& key, const Json& game, Reach& reach);

  /// The landing window of the stops: each reel's strip is exactly its window.
  static void SetWindow(Reelset& reelset, const Json& game, const std::vector<std::string>& strips,
                        const std::vector<int>& stops) {
    const int rows = game["rows"];
    auto* table = reelset.GetGameObject().GetComponent<Reelsets::SymbolManager>();
    for (int r = 0; r < reelset.ReelsCount(); ++r) {
      const std::vector<std::string> strip = Strip(game, strips[static_cast<std::size_t>(r)]);
      reelset.SetReelHeight(r, rows, false);
      for (int w = 0; w < rows; ++w) {
        const std::string& cell =
            strip[static_cast<std::size_t>((stops[static_cast<std::size_t>(r)] + w) % static_cast<int>(strip.size()))];
        reelset.SetDirectReelItem(r, w, table->GetSymbolID(cell), true, true);
      }
      reelset.reels[static_cast<std::size_t>(r)].startup = 0;
    }
  }
};

/// What a sample exercised: line runs longer than their symbol's pays list,
/// and windows with more scatters than reels.
struct PayRuleTest::Reach {
  int longRuns = 0;
  int crowdedWindows = 0;
};

void PayRuleTest::Compare(GameServer& paying, const std::string& key, const Json& game, Reach& reach) {
  // The base reelset, then each feature reelset, with the paytable each pays by.
  std::vector<std::pair<std::string, Json>> reelsets = {{"base", game["base"]}};
  if (game.contains("feature"))
    for (std::size_t i = 0; i < game["feature"]["reelsets"].size(); ++i)
      reelsets.emplace_back(std::to_string(i), game["feature"]["reelsets"][i]);
  for (const auto& [which, def] : reelsets) {
    SCOPED_TRACE(key + " reelset " + which);
    const std::vector<std::string> strips = Reels(def);
    const Json& table = game["paytables"][def["paytable"].get<std::string>()];
    Reelset* reelset = MakeReelset(game, strips.size());
    ASSERT_TRUE(reelset);
    SetLines(*reelset, game);
    SetPaytable(*reelset, table);
    platform::Random::Seed(std::hash<std::string>{}(key + which));
    Json sample = Json::array();
    for (int n = 0; n < kSamples; ++n) {
      Json stops = Json::array();
      for (const std::string& id : strips)
        stops.push_back(platform::Random::Range(0, static_cast<int>(Strip(game, id).size())));
      sample.push_back(stops);
    }
    const auto paid = paying.Control("evaluate", {{"game", key}, {"reelset", which}, {"stops", sample}});
    ASSERT_TRUE(paid && paid->contains("outcomes"));
    const double lines = static_cast<double>(game["paylines"].size());
    const double scatterUnit = game.value("scatter_pay", std::string("total_bet")) == "line_bet" ? 1 : lines;
    auto* symbols = reelset->GetGameObject().GetComponent<Reelsets::SymbolManager>();
    auto* manager = reelset->GetGameObject().GetComponent<PaylineManager>();
    for (std::size_t n = 0; n < sample.size(); ++n) {
      SCOPED_TRACE("stops " + sample[n].dump());
      const std::vector<int> stops = sample[n].get<std::vector<int>>();
      SetWindow(*reelset, game, strips, stops);
      reelset->CheckValidPaylines();
      const Json& outcome = (*paid)["outcomes"][n];
      std::map<int, double> serverLines;
      for (const auto& w : outcome["lines"]) {
        serverLines[w["line"].get<int>()] = w["coins"].get<double>();
        if (w["count"].get<std::size_t>() > table[w["symbol"].get<std::string>()].size()) ++reach.longRuns;
      }
      const PaylineConfig& config = manager->configs[0];
      for (int k = 0; k < config.PaylineCount(); ++k) {
        const PaylineData& line = config.paylines[static_cast<std::size_t>(k)];
        const double client = line.Active ? line.PayAmount : 0;
        EXPECT_EQ(client, serverLines.contains(k) ? serverLines[k] : 0) << "line " << k;
      }
      std::map<std::string, double> serverScatters;
      for (const auto& w : outcome["scatters"]) serverScatters[w["symbol"]] += w["coins"].get<double>();
      for (const auto& s : game["symbols"]) {
        if (!s.value("scatter", false)) continue;
        const std::string name = s["name"];
        const int id = symbols->GetSymbolID(name);
        int cells = 0;
        for (int r = 0; r < reelset->ReelsCount(); ++r)
          for (int w = 0; w < reelset->GetVisibleSymbols(r); ++w) cells += reelset->GetSymbolID(r, w) == id;
        if (cells > reelset->ReelsCount()) ++reach.crowdedWindows;
        const double client = symbols->GetSymbolData(id)->pays * scatterUnit;
        EXPECT_EQ(client, serverScatters[name]) << "scatter " << name << " on " << cells << " cells";
      }
    }
  }
}

TEST_F(PayRuleTest, TheClientAndTheServerPayEveryGameFileAlike) {
  const std::vector<std::string> keys = GameKeys();
  ASSERT_FALSE(keys.empty());
  PayRuleTest::Reach reach;
  for (const std::string& key : keys) Compare(*server, key, GameFile(key), reach);
}

// The two places where a game file could make the two part: a pays list
// shorter than a run (the client repeats its last pay) and more scatters
// than reels (the client pays nothing past its pays list of one per reel).
TEST_F(PayRuleTest, ShortPaysListsAndCrowdedScattersPayAlike) {
  const std::string dir = std::filesystem::temp_directory_path() / ("hv-payrule-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const Json game = {
      {"key", "crowded"},
      {"scene", "Crowded"},
      {"rows", 3},
      {"symbols", {{{"name", "W"}, {"wildcard", true}}, {{"name", "S"}, {"scatter", true}}, {{"name", "A"}},
                   {{"name", "B"}}}},
      {"line_bets", {1}},
      {"paylines", {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}, {0, 1, 2, 1, 0}}},
      {"strips",
       {{"901", "S,A,S,A,W,B,S,A"}, {"902", "A,S,A,A,S,B,W,A"}, {"903", "S,S,A,B,A,S,A,W"}, {"904", "A,A,S,A,B,S,A,W"},
        {"905", "S,A,A,S,B,A,W,S"}}},
      {"paytables", {{"p", {{"A", {0, 0, 5}}, {"B", {0, 2}}, {"W", {0, 0, 10, 20}}, {"S", {0, 1, 2, 3, 4}}}}}},
      {"base", {{"reels", {"901", "902", "903", "904", "905"}}, {"paytable", "p"}}}};
  {
    std::ofstream out(dir + "/crowded.json");
    out << game.dump();
  }
  GameServer paying(GameServer::Options{false, {"--games-dir", dir}});
  ASSERT_TRUE(paying.Running());
  PayRuleTest::Reach reach;
  Compare(paying, "crowded", game, reach);
  EXPECT_GT(reach.longRuns, 0) << "the sample met runs past their pays list";
  EXPECT_GT(reach.crowdedWindows, 0) << "the sample met more scatters than reels";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gametest
