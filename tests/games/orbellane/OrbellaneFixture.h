#pragma once
// The gong game against the local game server, as a player plays it: a
// loader scene logs in and starts the session, then the game scene of the
// shipped bundle loads. The server plays a copy of the game's data file whose
// features all run on the layout and with the bonus kinds a suite asks for,
// so a scripted trigger leads to a known pick and known bonuses; the stops
// are worked out here from that file.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "games/orbellane/EventHandler.h"
#include "games/orbellane/GameNetwork.h"
#include "games/orbellane/Gameplay.h"
#include "games/orbellane/GongFeature.h"
#include "platform/core/Input.h"
#include "tests/engine/gameplay/GameFixture.h"

namespace orbellanetest {

using namespace gametest;
using HVGS::OrbellaneSS::EventHandler;
using HVGS::OrbellaneSS::GameNetwork;
using HVGS::OrbellaneSS::Gameplay;
using HVGS::OrbellaneSS::GongFeature;
using HVGS::OrbellaneSS::GongSelection;
using platform::Json;

/// The shipped bundle's scenes; null when the file is missing or no bundle.
inline Json ShippedScenes() {
  std::ifstream in(std::string(HV_SOURCE_DIR) + "/data/Bundles/orbellane.bundle");
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = platform::ParseJsonText(text.str());
  return doc && doc->contains("scenes") ? (*doc)["scenes"] : Json();
}

/// The server's game folder for a suite: the game file with its feature's
/// layout weights and bonus weights replaced.
inline std::string GamesFolder(const std::string& name, const Json& reelsets, const Json& bonuses) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("orbellane-" + name);
  std::filesystem::create_directories(dir);
  Json file = GameFile("orbellane_ss");
  file["feature"]["gong"]["reelsets"] = reelsets;
  file["feature"]["gong"]["bonuses"] = bonuses;
  std::ofstream(dir / "orbellane_ss.json") << file.dump();
  return dir.string();
}

class OrbellaneFixture : public GameFixture {
 protected:
  /// Starts the suite's server on the game file with these weights.
  static void StartServer(const std::string& name, const Json& reelsets, const Json& bonuses) {
    folder = GamesFolder(name, reelsets, bonuses);
    server = std::make_unique<GameServer>(
        GameServer::Options{false, {"--timestamp-slack", "864000", "--seed", "5", "--games-dir", folder}});
  }
  static void SetUpTestSuite() { StartServer("any", {{"1", 1}, {"2", 1}, {"4", 1}}, {{"credits", 1}}); }

  void SetUp() override {
    GameFixture::SetUp();
    Network::GameInfo::Data.reset();
    HVGS::HVGameInfoBuilder::Build();
    std::ifstream in(folder + "/orbellane_ss.json");
    std::stringstream text;
    text << in.rdbuf();
    file = platform::ParseJsonText(text.str()).value_or(Json::object());
  }

  void OpenGame() {
    platform::SceneManager::RegisterScene(
        "OBLoader", {{"objects", {{{"name", "Network"}, {"components", {{{"type", "HVGS.OrbellaneSS.GameNetwork"}}}}}}}});
    ASSERT_TRUE(platform::SceneManager::LoadScene("OBLoader"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    auto* loaderNet = platform::GameObject::Find("Network")->GetComponent<GameNetwork>();
    ASSERT_TRUE(RunUntil(&LoggedIn));
    ASSERT_TRUE(RunUntil([loaderNet] { return !loaderNet->IsInitializing(); }));
    ASSERT_EQ(StartSession(loaderNet, "orbellane_ss"), "");
    const Json scenes = ShippedScenes();
    ASSERT_TRUE(scenes.contains("Orbellane"));
    platform::SceneManager::RegisterScene("Orbellane", scenes["Orbellane"]);
    ASSERT_TRUE(platform::SceneManager::LoadScene("Orbellane"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    net = platform::GameObject::Find("Network")->GetComponent<GameNetwork>();
    ASSERT_TRUE(net);
    ASSERT_TRUE(RunUntil([this] { return !net->IsInitializing(); }));
    game = platform::GameObject::Find("Gameplay")->GetComponent<Gameplay>();
    button = platform::GameObject::Find("UI/SpinButton")->GetComponent<HVGS::OrbellaneSS::SpinReelset>();
    ASSERT_TRUE(game && button);
    ASSERT_EQ(game->reelsets.size(), 7u);
    RunFor(0.1);
  }

  static bool Tap(const std::string& path) {
    platform::GameObject* go = platform::GameObject::Find(path);
    return go && platform::Input::Tap(*go);
  }
  /// Reelset i of the layout of `count` reelsets, through the controller's list.
  Reelset* Layout(int count, int i) const {
    const int first = count == 1 ? 0 : count == 2 ? 1 : 3;
    return game->reelsets[static_cast<std::size_t>(first + i)].Get();
  }
  static EventHandler* HandlerOf(Reelset* r) { return r ? r->GetGameObject().GetComponent<EventHandler>() : nullptr; }
  std::vector<Reelset*> Active() const {
    std::vector<Reelset*> out;
    for (const auto& h : game->reelsets)
      if (Reelset* r = h.Get(); r && r->GetGameObject().ActiveInHierarchy()) out.push_back(r);
    return out;
  }

  std::vector<std::string> Strip(const std::string& id) const {
    std::vector<std::string> cells;
    std::stringstream in(file["strips"][id].get<std::string>());
    for (std::string c; std::getline(in, c, ',');) cells.push_back(c);
    return cells;
  }
  /// A stop showing `symbol` in row 1 and neither a scatter nor a gong in rows 0 and 2.
  int StopShowing(const std::string& stripID, const std::string& symbol) const {
    const std::vector<std::string> cells = Strip(stripID);
    const int n = static_cast<int>(cells.size());
    for (int stop = 0; stop < n; ++stop) {
      const auto at = [&](int row) { return cells[static_cast<std::size_t>((stop + row) % n)]; };
      const auto quiet = [&](int row) { return at(row) != "S" && at(row) != "BONUSGONG"; };
      if (at(1) == symbol && quiet(0) && quiet(2)) return stop;
    }
    ADD_FAILURE() << "strip " << stripID << " never shows " << symbol;
    return 0;
  }
  /// Base stops with scatters on reels 0 to 2: ten free games.
  Json TriggerStops() const {
    Json stops = Json::array();
    for (int r = 0; r < 5; ++r) stops.push_back(StopShowing(file["base"]["reels"][static_cast<std::size_t>(r)], r < 3 ? "S" : "N"));
    return stops;
  }
  /// Base stops without a scatter: no feature.
  Json QuietStops() const {
    Json stops = Json::array();
    for (int r = 0; r < 5; ++r) stops.push_back(StopShowing(file["base"]["reels"][static_cast<std::size_t>(r)], "N"));
    return stops;
  }
  /// One free game: each listed reelset with the gong on its middle reel's middle row or none.
  Json FreeStops(const std::vector<bool>& gongs) const {
    Json parts = Json::object();
    for (std::size_t k = 0; k < gongs.size(); ++k) {
      Json stops = Json::array();
      for (int r = 0; r < 5; ++r) {
        const std::string strip = file["feature"]["reelsets"][k]["reels"][static_cast<std::size_t>(r)];
        stops.push_back(StopShowing(strip, r == 2 && gongs[k] ? "BONUSGONG" : "N"));
      }
      parts[std::to_string(k)] = stops;
    }
    return parts;
  }
  /// Strikes every gong left, one by one, until the pick closes.
  bool PlayPick() {
    if (!RunUntil([] { return HVComponent::InstanceExists<GongFeature>(); }, 30)) return false;
    auto* pick = HVComponent::GetInstance<GongFeature>(false);
    while (HVComponent::InstanceExists<GongFeature>()) {
      if (pick->PickOpen()) platform::Input::Tap(*pick->ClosedItems().front());
      Step(1.0 / 30);
      if (platform::Time::GameTime() > 100000) return false;
    }
    return true;
  }
  bool AtRest() const {
    bool still = true;
    for (const auto& h : game->reelsets)
      if (Reelset* r = h.Get(); r && r->Spinning()) still = false;
    return still && game->HasProcessedSpin() && !HVSharedData::reelsPending.Value() && !button->Blocked();
  }

  static inline std::string folder;
  Json file;
  GameNetwork* net = nullptr;
  Gameplay* game = nullptr;
  HVGS::OrbellaneSS::SpinReelset* button = nullptr;
};

}  // namespace orbellanetest
