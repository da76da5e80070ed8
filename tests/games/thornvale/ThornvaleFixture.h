#pragma once
// Thornvale against the local game server, played as a player plays it: a
// loader scene logs in and starts the session, then the game scene of the
// shipped bundle loads; the tests script the server's stops and run frames
// on virtual time. The stops are worked out here from the game's data file,
// the same file the server plays from.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gameplay/DefaultSpinReelset.h"
#include "platform/core/Input.h"
#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/thornvale/EventHandler.h"
#include "games/thornvale/FreeGamesPopup.h"
#include "games/thornvale/Gameplay.h"
#include "games/thornvale/GameNetwork.h"
#include "tests/engine/gameplay/GameFixture.h"

namespace thornvaletest {

using namespace gametest;
using HVGS::Thornvale::EventHandler;
using HVGS::Thornvale::FreeGamesPopup;
using HVGS::Thornvale::GameNetwork;
using HVGS::Thornvale::Gameplay;
using platform::Json;

/// The shipped bundle's scenes; null when the file is missing or no bundle.
inline Json ShippedScenes() {
  std::ifstream in(std::string(HV_SOURCE_DIR) + "/data/Bundles/thornvale.bundle");
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = platform::ParseJsonText(text.str());
  return doc && doc->contains("scenes") ? (*doc)["scenes"] : Json();
}

class ThornvaleFixture : public GameFixture {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<GameServer>(GameServer::Options{false, {"--seed", "21"}}); }
  void SetUp() override {
    GameFixture::SetUp();
    // The real game table: Thornvale's rows bind its own URL tables.
    Network::GameInfo::Data.reset();
    HVGS::HVGameInfoBuilder::Build();
    file = GameFile("thornvale");
  }

  /// `addToNormal`: a component type added to the base game's reelset.
  void OpenGame(const std::string& addToNormal = {}) {
    platform::SceneManager::RegisterScene(
        "TVLoader", {{"objects", {{{"name", "Network"}, {"components", {{{"type", "HVGS.Thornvale.GameNetwork"}}}}}}}});
    ASSERT_TRUE(platform::SceneManager::LoadScene("TVLoader"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    auto* loaderNet = platform::GameObject::Find("Network")->GetComponent<GameNetwork>();
    ASSERT_TRUE(RunUntil(&LoggedIn));
    ASSERT_TRUE(RunUntil([loaderNet] { return !loaderNet->IsInitializing(); }));
    ASSERT_EQ(StartSession(loaderNet, "thornvale"), "");
    const Json scenes = ShippedScenes();
    ASSERT_TRUE(scenes.contains("Thornvale"));
    Json scene = scenes["Thornvale"];
    if (!addToNormal.empty())
      for (auto& object : scene["objects"])
        if (object["name"] == "Reels")
          object["children"][0]["children"][0]["components"].push_back({{"type", addToNormal}});
    // Seen before: the first visit's help screen stays closed (the runner closes it as a player).
    HVPlayerPrefs::SetInt("Thornvale_Help", 1);
    platform::SceneManager::RegisterScene("Thornvale", scene);
    ASSERT_TRUE(platform::SceneManager::LoadScene("Thornvale"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    net = platform::GameObject::Find("Network")->GetComponent<GameNetwork>();
    ASSERT_TRUE(net);
    ASSERT_TRUE(RunUntil([this] { return !net->IsInitializing(); }));
    game = platform::GameObject::Find("Gameplay")->GetComponent<Gameplay>();
    button = platform::GameObject::Find("UI/SpinButton")->GetComponent<HVGS::Thornvale::SpinReelset>();
    ASSERT_TRUE(game && button);
    ASSERT_EQ(game->reelsets.size(), 5u);
    normal = game->reelsets[0].Get();  // found whether or not a resumed feature switched it off
    ASSERT_TRUE(normal);
    RunFor(0.1);
  }

  static bool Tap(const std::string& path) {
    platform::GameObject* go = platform::GameObject::Find(path);
    return go && platform::Input::Tap(*go);
  }
  /// The feature reelset of an index, through the controller's list.
  Reelset* Feature(int index) const { return game->reelsets[static_cast<std::size_t>(index + 1)].Get(); }
  /// The turning object of a feature reelset (found whether or not active).
  platform::GameObject* Turn(int index) const {
    platform::GameObject* holder = Feature(index)->GetGameObject().Parent();
    return holder ? holder->Parent() : nullptr;
  }
  /// A child of a feature reelset's turning object.
  platform::GameObject* TurnChild(int index, std::string_view name) const { return Turn(index)->FindChild(name); }
  platform::Label* TurnLabel(int index, std::string_view name) const {
    platform::GameObject* go = TurnChild(index, name);
    return go ? go->GetComponent<platform::Label>() : nullptr;
  }

  /// A stop that shows `symbol` in row 1 and no scatter in rows 0 and 2 (unless it is the scatter).
  int StopShowing(const std::string& stripID, const std::string& symbol) const {
    std::vector<std::string> cells;
    std::stringstream in(file["strips"][stripID].get<std::string>());
    for (std::string c; std::getline(in, c, ',');) cells.push_back(c);
    const int n = static_cast<int>(cells.size());
    for (int stop = 0; stop < n; ++stop) {
      const auto at = [&](int row) { return cells[static_cast<std::size_t>((stop + row) % n)]; };
      if (at(1) == symbol && at(0) != "S" && at(2) != "S") return stop;
    }
    ADD_FAILURE() << "strip " << stripID << " never shows " << symbol;
    return 0;
  }
  /// Base-game stops with a scatter on the reels listed, none elsewhere.
  Json BaseStops(const std::vector<int>& scatterReels) const {
    Json stops = Json::array();
    for (int r = 0; r < 5; ++r) {
      const bool scatter = std::find(scatterReels.begin(), scatterReels.end(), r) != scatterReels.end();
      stops.push_back(StopShowing(file["base"]["reels"][static_cast<std::size_t>(r)], scatter ? "S" : "N"));
    }
    return stops;
  }
  /// Quiet stops (no scatter) for every feature reelset, keyed by index.
  Json FeatureStops() const {
    Json parts = Json::object();
    for (std::size_t i = 0; i < file["feature"]["reelsets"].size(); ++i) {
      Json stops = Json::array();
      for (const auto& strip : file["feature"]["reelsets"][i]["reels"]) stops.push_back(StopShowing(strip, "N"));
      parts[std::to_string(i)] = stops;
    }
    return parts;
  }
  /// The spin is processed and nothing moves or waits.
  bool AtRest() const {
    bool still = true;
    for (const auto& h : game->reelsets)
      if (Reelset* r = h.Get(); r && r->Spinning()) still = false;
    return still && game->HasProcessedSpin() && !HVSharedData::reelsPending.Value() && !button->Blocked();
  }

  Json file;
  GameNetwork* net = nullptr;
  Gameplay* game = nullptr;
  HVGS::Thornvale::SpinReelset* button = nullptr;
  Reelset* normal = nullptr;
};

}  // namespace thornvaletest
