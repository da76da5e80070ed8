// Every game scene the app ships against the local game server's file of that
// game: the runner and the tests play the one against the other, so a drift
// (a symbol, a line, an awards list the scene never asks for) would show wins
// the server never paid or pay coins with no pop-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace HVGS {
namespace {

using platform::Json;

std::optional<Json> ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return platform::ParseJsonText(text.str());
}

/// The shipped scene data of a scene: from the build's scene files or from a
/// scene bundle the manifest lists; null when the app does not ship it.
std::optional<Json> ShippedScene(const std::string& name) {
  const std::filesystem::path data = std::filesystem::path(HV_SOURCE_DIR) / "data";
  if (const auto build = ReadJson(data / "build.json"))
    for (const auto& scene : (*build)["scenes"])
      if (scene == name) return ReadJson(data / "scenes" / (name + ".json"));
  const auto manifest = ReadJson(data / "resources" / "BuildData.json");
  if (!manifest) return std::nullopt;
  for (const auto& entry : (*manifest)["bundledScenes"]) {
    const auto bundle = ReadJson(data / "Bundles" / entry["BundleName"].get<std::string>());
    if (bundle && bundle->contains("scenes") && (*bundle)["scenes"].contains(name)) return (*bundle)["scenes"][name];
  }
  return std::nullopt;
}

/// Objects of scene data, depth first, with their paths.
void Walk(const Json& objects, const std::string& path, std::vector<std::pair<std::string, const Json*>>& out) {
  for (const auto& o : objects) {
    const std::string at = path + "/" + o.value("name", std::string());
    out.emplace_back(at, &o);
    if (o.contains("children")) Walk(o["children"], at, out);
  }
}

const Json* Component(const Json& object, const std::string& type) {
  if (!object.contains("components")) return nullptr;
  for (const auto& c : object["components"])
    if (c.value("type", std::string()) == type) return &c;
  return nullptr;
}

Json Fields(const Json* component) {
  return component && component->contains("fields") ? (*component)["fields"] : Json::object();
}

TEST(ShippedGameScenes, EachMatchesItsServerGameFileInAwardsLinesAndSymbols) {
  int checked = 0;
  for (const auto& file : std::filesystem::directory_iterator(HV_GAMES_DIR)) {
    if (file.path().extension() != ".json") continue;
    const std::optional<Json> game = ReadJson(file.path());
    ASSERT_TRUE(game) << file.path();
    const std::optional<Json> scene = ShippedScene((*game)["scene"].get<std::string>());
    if (!scene) continue;  // a game the server plays for tests only
    SCOPED_TRACE((*game)["key"].get<std::string>());
    ++checked;
    std::vector<std::pair<std::string, const Json*>> objects;
    Walk((*scene)["objects"], "", objects);

    // The awards list is asked for exactly when the game has awards.
    bool networkFound = false;
    for (const auto& [path, o] : objects) {
      if (path != "/Network" || !o->contains("components") || (*o)["components"].empty()) continue;
      networkFound = true;
      const bool hasAwards = Fields(&(*o)["components"][0]).value("hasAwards", false);
      EXPECT_EQ(hasAwards, game->contains("awards") && !(*game)["awards"].empty()) << "hasAwards of " << path;
    }
    EXPECT_TRUE(networkFound) << "the game scene's network object";

    Json symbols = Json::array();
    for (const auto& s : (*game)["symbols"])
      symbols.push_back({s["name"].get<std::string>(), s.value("wildcard", false), s.value("scatter", false)});
    Json lines = Json::array();
    for (const auto& line : (*game)["paylines"]) {
      Json rows = Json::array();
      for (const auto& row : line) rows.push_back(row.get<int>() + 1);
      lines.push_back(rows);
    }
    const std::size_t reels = (*game)["base"]["reels"].size();
    const bool multi = game->contains("feature") && (*game)["feature"].value("multi", false);
    const std::size_t featureReelsets = multi ? (*game)["feature"]["reelsets"].size() : 0;
    std::size_t reelsets = 0, indexed = 0;
    for (const auto& [path, o] : objects) {
      const Json* reelset = Component(*o, "Reelset");
      if (!reelset) continue;
      SCOPED_TRACE(path);
      ++reelsets;
      const Json fields = Fields(reelset);
      if (fields.value("multiReelsetIndex", -1) >= 0) ++indexed;
      ASSERT_TRUE(fields.contains("reels"));
      EXPECT_EQ(fields["reels"].size(), reels);
      for (const auto& reel : fields["reels"]) EXPECT_EQ(reel.value("visibleSymbols", 0), (*game)["rows"].get<int>());
      Json shipped = Json::array();
      for (const auto& s : Fields(Component(*o, "SymbolManager")).value("symbols", Json::array()))
        shipped.push_back({s["name"].get<std::string>(), s.value("wildcard", false), s.value("scatter", false)});
      EXPECT_EQ(shipped, symbols) << "symbols: name, wild, scatter, in id order";
      const Json configs = Fields(Component(*o, "PaylineManager")).value("configs", Json::array());
      const int active = Fields(Component(*o, "PaylineManager")).value("activeConfig", 0);
      ASSERT_LT(active, static_cast<int>(configs.size())) << "an active payline configuration";
      Json authored = Json::array();
      for (const auto& l : configs[static_cast<std::size_t>(active)].value("paylines", Json::array()))
        authored.push_back(l["elements"]);
      EXPECT_EQ(authored, lines) << "the lines, 1-based rows";
      EXPECT_EQ(configs[static_cast<std::size_t>(active)].value("reels", 0), static_cast<int>(reels));
    }
    // A game may lay one feature out on several reelset groups, or keep a second machine of its own.
    EXPECT_GE(reelsets, 1 + featureReelsets);
    EXPECT_GE(indexed, featureReelsets) << "a multi-reelset index for each feature reelset";
  }
  EXPECT_GE(checked, 2) << "the test game and Thornvale at least";
}

}  // namespace
}  // namespace HVGS
