#pragma once
// Tidewhistle against the local game server, played as a player plays it: a
// loader scene logs in and starts the session, then the game scene of the
// shipped bundle loads; the tests script the server's stops (and its extra
// wilds and pots) and run frames on virtual time. Stops are worked out here
// from the game's data file, the same file the server plays from.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/tidewhistle/TWGameplay.h"
#include "games/tidewhistle/TWNetwork.h"
#include "platform/core/Input.h"
#include "tests/engine/gameplay/GameFixture.h"
#include "tests/engine/gameplay/WinOracle.h"

namespace tidewhistletest {

using namespace gametest;
using HVGS::Tidewhistle::TWEventHandler;
using HVGS::Tidewhistle::TWGameplay;
using HVGS::Tidewhistle::TWNetwork;
using HVGS::Tidewhistle::TWSpinReelset;
using HVGS::Tidewhistle::TWTreasureFeature;
using platform::Json;

/// The shipped bundle's scenes; null when the file is missing or no bundle.
inline Json ShippedScenes() {
  std::ifstream in(std::string(HV_SOURCE_DIR) + "/data/Bundles/tidewhistle.bundle");
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = platform::ParseJsonText(text.str());
  return doc && doc->contains("scenes") ? (*doc)["scenes"] : Json();
}

class TidewhistleFixture : public GameFixture {
 protected:
  static void SetUpTestSuite() {
    server = std::make_unique<GameServer>(GameServer::Options{false, {"--timestamp-slack", "864000", "--seed", "32"}});
  }
  void SetUp() override {
    GameFixture::SetUp();
    Network::GameInfo::Data.reset();
    HVGS::HVGameInfoBuilder::Build();
    file = GameFile("tidewhistle");
    UseShippedDialogs();
  }

  void OpenGame() {
    platform::SceneManager::RegisterScene(
        "TWLoader", {{"objects", {{{"name", "Network"}, {"components", {{{"type", "HVGS.Tidewhistle.TWNetwork"}}}}}}}});
    ASSERT_TRUE(platform::SceneManager::LoadScene("TWLoader"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    auto* loaderNet = platform::GameObject::Find("Network")->GetComponent<TWNetwork>();
    ASSERT_TRUE(RunUntil(&LoggedIn));
    ASSERT_TRUE(RunUntil([loaderNet] { return !loaderNet->IsInitializing(); }));
    ASSERT_EQ(StartSession(loaderNet, "tidewhistle"), "");
    const Json scenes = ShippedScenes();
    ASSERT_TRUE(scenes.contains("Tidewhistle"));
    platform::SceneManager::RegisterScene("Tidewhistle", scenes["Tidewhistle"]);
    ASSERT_TRUE(platform::SceneManager::LoadScene("Tidewhistle"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    net = platform::GameObject::Find("Network")->GetComponent<TWNetwork>();
    ASSERT_TRUE(net);
    ASSERT_TRUE(RunUntil([this] { return !net->IsInitializing(); }));
    game = platform::GameObject::Find("Gameplay")->GetComponent<TWGameplay>();
    button = platform::GameObject::Find("UI/SpinButton")->GetComponent<TWSpinReelset>();
    ASSERT_TRUE(game && button);
    ASSERT_EQ(game->reelsets.size(), 2u);
    base = game->BaseMachine();
    feature = game->FeatureMachine();
    ASSERT_TRUE(base && feature);
    RunFor(0.1);
  }

  static bool Tap(const std::string& path) {
    platform::GameObject* go = platform::GameObject::Find(path);
    return go && platform::Input::Tap(*go);
  }
  /// A stop of a strip that shows `symbol` in row 1 and no scatter elsewhere in the window.
  int StopShowing(const std::string& stripID, const std::string& symbol) const {
    return SymbolStop(Strip(file, stripID), symbol, 1);
  }
  /// Stops with a scatter on the listed reels and "N" in the middle of the others.
  Json StopsOf(const Json& reelset, const std::vector<int>& scatterReels) const {
    Json stops = Json::array();
    for (std::size_t r = 0; r < reelset["reels"].size(); ++r) {
      const bool s = std::find(scatterReels.begin(), scatterReels.end(), static_cast<int>(r)) != scatterReels.end();
      stops.push_back(StopShowing(reelset["reels"][r], s ? "S" : "N"));
    }
    return stops;
  }
  Json BaseStops(const std::vector<int>& scatterReels) const { return StopsOf(file["base"], scatterReels); }
  /// The free games' reelset for `wilds` extra wilds.
  Json FreeReelset(int wilds) const {
    return wilds == 0 ? file["feature"]["reelsets"][0] : file["feature"]["wild_reelsets"][std::to_string(wilds)];
  }
  /// Scripts a trigger granting `wilds` extra wilds and then one item per free game: {stops, pot ("" for none)}.
  void ScriptFeature(int wilds, const std::vector<std::string>& pots) {
    Json items = Json::array({{{"base", BaseStops({0, 1, 2})}, {"nr_wilds", wilds}}});
    for (const std::string& pot : pots) items.push_back({{"0", StopsOf(FreeReelset(wilds), {})}, {"awarded", pot}});
    Script("tidewhistle", items);
  }
  bool AtRest() const {
    return !base->Spinning() && !feature->Spinning() && game->HasProcessedSpin() &&
           !HVSharedData::reelsPending.Value() && !button->Blocked();
  }
  static int FreeSpinPosts() { return Count("games/tidewhistle/feature_spin.php"); }

  Json file;
  TWNetwork* net = nullptr;
  TWGameplay* game = nullptr;
  TWSpinReelset* button = nullptr;
  Reelset* base = nullptr;
  Reelset* feature = nullptr;
};

}  // namespace tidewhistletest
