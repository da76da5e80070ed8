#pragma once
// A game scene against the local game server: the game table rows of the
// server's two test games, a scene named after the game holding its network
// component, a bet panel and reelsets built from the game's data file (the
// same file the server plays from), on virtual time.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gameplay/BaseGameNetwork.h"
#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/IDefaultGameplay.h"
#include "engine/gameplay/MultiReelsetGameNetwork.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/core/HVDeviceID.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/network/GameInfo.h"
#include "engine/reelsets/PayoutManager.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolManager.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "tests/engine/network/LoginFixture.h"

namespace gametest {

using namespace HVEngine;
using namespace HVEngine::Gameplay;
using HVEngine::Reelsets::Reelset;

/// A stand-in controller: lists the scene's reelsets, as the gameplay will.
class TestGameplay : public HVComponent, public IDefaultGameplay {
  HV_COMPONENT(TestGameplay, HVComponent)

 public:
  std::vector<platform::Handle<Reelset>> reelsets;
  bool counterDone = true;
  bool WinCounterCompleted() override { return counterDone; }
  std::vector<Reelset*> GetReelsets() override {
    std::vector<Reelset*> out;
    for (auto& h : reelsets) out.push_back(h.Get());
    return out;
  }
  void VisitReelsets(platform::FunctionRef<bool(Reelset*)> action) override {
    for (Reelset* r : GetReelsets())
      if (r && !action(r)) return;
  }
  void UpdateFreeGames(bool) override {}
  void SpinStarted() override {}
  void SpinEnded() override {}
  bool IgnoreNetworkReels() override { return false; }
  void TryProcessSpin() override {}
  bool HasProcessedSpin() override { return true; }
  void ResetPaylineAnimations() override {}
  bool FeatureRunning() override { return false; }
  std::vector<platform::AudioClipPtr> GetWinMusic() override { return {}; }
  bool PlayGameplayMusic() override { return false; }
  void PauseGameplayMusic() override {}
  void StopGameplayMusic() override {}
};

/// The game data file the server plays from.
inline platform::Json GameFile(const std::string& key) {
  std::ifstream in(std::string(HV_GAMES_DIR) + "/" + key + ".json");
  std::stringstream text;
  text << in.rdbuf();
  auto doc = platform::ParseJsonText(text.str());
  EXPECT_TRUE(doc.has_value()) << key << ".json missing or malformed";
  return doc.value_or(platform::Json::object());
}

class GameFixture : public logintest::LoginFixture {
 protected:
  void SetUp() override {
    LoginFixture::SetUp();
    platform::OrderedMap<Network::GameData> rows;
    rows["lobby"] = Network::GameData{HVSharedData::LobbyScene, {}, {}, {}};
    for (const char* key : {"testslot", "multislot"}) {
      const std::string folder = key;
      rows[key] = Network::GameData{
          folder == "testslot" ? "TestSlot" : "MultiSlot", &BaseGameNetwork::StartGameSessionSS,
          [folder](std::optional<std::string_view> type) { return Network::GameInfo::ServerPath(folder, type); },
          &FeatureGameNetwork::GetPaytableSS};
    }
    Network::GameInfo::Data = std::move(rows);
    Network::HVNetworkGame::loadLobby = [this] { ++lobbyLoads; };
    Network::HVNetworkGame::reloadGame = [this] { ++gameReloads; };
  }
  /// The shipped dialog templates, as the product has them; the player is a
  /// fan already, so the be-a-fan prompt never waits for a press.
  static void UseShippedDialogs() {
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
    HVPlayerPrefs::SetInt("IsFan", 1);
  }

  /// The client stops and starts again on the same preferences (so the same player).
  void Restart() {
    auto prefs = std::move(HVPlayerPrefs::instance);
    auto rows = Network::GameInfo::Data;
    auto lobby = Network::HVNetworkGame::loadLobby;
    auto reload = Network::HVNetworkGame::reloadGame;
    ResetAll();
    HVPlayerPrefs::instance = std::move(prefs);
    Network::GameInfo::Data = std::move(rows);
    Network::HVNetworkGame::loadLobby = std::move(lobby);
    Network::HVNetworkGame::reloadGame = std::move(reload);
    HVDeviceID::DeviceIDValue();
    Network::HVNetworkSettings settings;
    settings.baseURL = server->BaseURL();
    Network::HVNetworkCore::ApplySettings(settings);
    screens = logintest::Screens{};
    screens.Install();
    store = &platform::FakeStore::Install();
    social = &platform::FakeSocialNetwork::Install();
    UseShippedDialogs();
  }

  /// RunUntil for the long runs of a whole feature: more real time allowed.
  static bool LongRun(const std::function<bool()>& pred, double virtualSeconds) {
    const double end = platform::Time::GameTime() + virtualSeconds;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (!pred()) {
      if (platform::Time::GameTime() > end || std::chrono::steady_clock::now() > deadline) return false;
      Step(1.0 / 30);
    }
    return true;
  }
  /// The scene data of one reelset playing `game`'s symbols on 5 reels of its rows.
  static platform::Json ReelsetObject(const platform::Json& game, const std::string& name, int index) {
    platform::Json symbols = platform::Json::array();
    for (const auto& s : game["symbols"]) {
      platform::Json d = s;
      d["maxInstances"] = {4, 4, 4, 4, 4};
      symbols.push_back(d);
    }
    platform::Json reels = platform::Json::array();
    for (int r = 0; r < 5; ++r) reels.push_back({{"visibleSymbols", game["rows"]}});
    return {{"name", name},
            {"components",
             {{{"type", "SymbolManager"}, {"fields", {{"symbols", symbols}}}},
              {{"type", "OverlayManager"}},
              {{"type", "PaylineManager"}},
              {{"type", "PayoutManager"}, {"fields", {{"_count", 5}}}},
              {{"type", "Reelset"}, {"fields", {{"multiReelsetIndex", index}, {"reels", reels}}}}}}};
  }

  /// Loads the game's scene: network component of type `network`, bet panel,
  /// controller and the reelsets named in `reelsets` (name, multi-reelset index).
  template <class Net>
  Net* StartGame(const std::string& key, const std::vector<std::pair<std::string, int>>& reelsets) {
    const platform::Json game = GameFile(key);
    const std::string scene = game.value("scene", std::string());
    platform::Json objects = platform::Json::array();
    objects.push_back({{"name", "Network"}, {"components", {{{"type", Net::StaticType().Name()}}}}});
    objects.push_back(
        {{"name", "Bets"}, {"components", {{{"type", "PlayerBetLines"}, {"fields", {{"Bets", {1, 2, 5}}}}}}}});
    objects.push_back({{"name", "Gameplay"}, {"components", {{{"type", "TestGameplay"}}}}});
    for (const auto& [name, index] : reelsets) objects.push_back(ReelsetObject(game, name, index));
    platform::SceneManager::RegisterScene(scene, {{"objects", objects}});
    EXPECT_TRUE(platform::SceneManager::LoadScene(scene));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    EXPECT_EQ(HVSharedMethods::ActiveSceneName(), scene);
    gameplay = platform::GameObject::Find("Gameplay")->GetComponent<TestGameplay>();
    for (const auto& [name, index] : reelsets) gameplay->reelsets.emplace_back(ReelsetNamed(name));
    HVSharedData::GetAllReelsets = [g = platform::Handle<TestGameplay>(gameplay)] {
      return g.Get() ? g.Get()->GetReelsets() : std::vector<Reelset*>{};
    };
    auto* net = platform::GameObject::Find("Network")->GetComponent<Net>();
    EXPECT_TRUE(RunUntil(&LoggedIn));
    EXPECT_TRUE(RunUntil([net] { return !net->IsInitializing(); }));
    net->SetGameplayInstance(gameplay);
    return net;
  }

  Reelset* ReelsetNamed(const std::string& name) {
    platform::GameObject* go = platform::GameObject::Find(name);
    return go ? go->GetComponent<Reelset>() : nullptr;
  }

  /// Runs a session start to its end; the failure text, or "" on success.
  std::string StartSession(Network::HVNetwork* net, const std::string& key) {
    bool ended = false;
    std::string failure;
    net->StartTask(net->StartGameSession(
        key, [&] { ended = true; },
        [&](std::string why) {
          failure = why.empty() ? "(empty)" : why;
          ended = true;
        }));
    EXPECT_TRUE(RunUntil([&] { return ended; }));
    return failure;
  }

  /// The next spins' stops of a game on the server.
  static void Script(const std::string& game, const platform::Json& stops) {
    ASSERT_TRUE(server->Control("outcomes", {{"game", game}, {"stops", stops}}));
  }

  /// One spin request of a reelset to its end; true when its outcome arrived.
  bool Spin(Network::HVNetworkGame* net, Reelset* r, const std::string& type = "normal") {
    HVSharedData::lastSpinType = type;
    bool landed = false, ended = false;
    const int lobbies = lobbyLoads, reloads = gameReloads;
    net->StartTask(net->GetSpinDataSS(
        r, {},
        [&](Reelset*, std::vector<int>) {
          landed = true;
          ended = true;
        },
        nullptr));
    EXPECT_TRUE(RunUntil([&] { return ended || lobbyLoads > lobbies || gameReloads > reloads; }));
    return landed;
  }

  /// Fields of the last post to a path, in wire order.
  static std::vector<std::pair<std::string, std::string>> LastFields(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> out;
    const auto entries = server->Log(path);
    if (entries.empty()) return out;
    for (const auto& f : entries.back()["fields"]) out.emplace_back(f[0].get<std::string>(), f[1].get<std::string>());
    return out;
  }
  /// The game's own fields of a post: without the transport's per-attempt and tracking fields.
  static std::vector<std::string> GameFieldNames(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& [k, v] : LastFields(path))
      if (k != "tracking_client_state" && k != "request_id" && k != "timestamp" && k != "attemptID" &&
          k != "post_hash" && k.find("_read") == std::string::npos && k != "game_events_processed")
        out.push_back(k);
    return out;
  }
  static std::string Field(const std::string& path, const std::string& key) {
    for (const auto& [k, v] : LastFields(path))
      if (k == key) return v;
    return "(absent)";
  }
  static double ServerBalance() {
    auto ledger = server->ControlGet("ledger");
    return ledger ? (*ledger)["ledger"].value("balance", -1.0) : -1.0;
  }

  TestGameplay* gameplay = nullptr;
  int lobbyLoads = 0;
  int gameReloads = 0;  ///< games entered again to take a lost call's state back
};

}  // namespace gametest
