#pragma once
// The shipped lobby scene (data/Bundles/lobby.bundle) against the local game
// server: the game table's rows for its tiles, the shipped dialog templates,
// the player logged in; the server's dialog bundle comes through its own
// catalogue as in the app.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/dialogs/HVGamePopup.h"
#include "engine/network/GameInfo.h"
#include "lobby/DailyWheelLobby.h"
#include "lobby/HVStartGame.h"
#include "platform/scene/SceneManager.h"
#include "tests/engine/core/CoreTestFixture.h"
#include "tests/engine/gameplay/GameFixture.h"

namespace lobbytest {

using namespace HVEngine;
using HVGS::Lobby::HVStartGame;
using platform::GameObject;
using platform::Json;

inline Json ReadJsonFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  auto doc = platform::ParseJsonText(text.str());
  EXPECT_TRUE(doc.has_value()) << path;
  return doc.value_or(Json::object());
}

class LobbyFixture : public gametest::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    UseShippedDialogs();
    // The lobby's own rows beside the server's test games: a game with a
    // jackpot variant, one the server gates by level, one without a scene.
    auto& rows = *Network::GameInfo::Data;
    for (const auto& [key, scene] : std::vector<std::pair<std::string, std::string>>{{"thornvale", "Thornvale"},
                                                                                     {"thornvale_vip", "ThornvaleVIP"},
                                                                                     {"nightmarrow", "Nightmarrow"},
                                                                                     {"hoofbeat_ss", "Hoofbeat"}})
      rows[key] = Network::GameData{scene, {}, {}, {}};
  }

  /// The shipped lobby scene, loaded; the player `key` (made when new) logged in.
  void EnterLobby(const std::string& key = "lobby-player", bool wheelMayOpen = false) {
    if (!wheelMayOpen) HVGS::Lobby::DailyWheelLobbyDisplay::autoShown = true;
    MakePlayer(key);
    HVPlayerPrefs::SetString("tokenkey", key);
    const Json bundle = ReadJsonFile(std::string(HV_SOURCE_DIR) + "/data/Bundles/lobby.bundle");
    platform::SceneManager::RegisterScene("Lobby", bundle["scenes"]["Lobby"]);
    ASSERT_TRUE(platform::SceneManager::LoadScene("Lobby"));
    ASSERT_TRUE(RunUntil([] {
      auto* net = dynamic_cast<Network::HVNetworkGame*>(Network::HVNetworkCore::Current());
      return LoggedIn() && net && !net->IsInitializing();
    }));
  }
  /// A posted field of a server log entry (its fields are [name, value] pairs); "" when absent.
  static std::string FieldOf(const Json& entry, const std::string& name) {
    for (const auto& pair : entry.value("fields", Json::array()))
      if (pair.is_array() && pair.size() == 2 && pair[0] == name) return pair[1].get<std::string>();
    return "";
  }
  /// Makes the server answer every meta block with this game list.
  static void ServeGameList(const Json& list) { ASSERT_TRUE(server->Control("meta", {{"games_list", list}})); }
  /// Frames until every tile of the grid has applied the latest list.
  static bool TilesApplied() {
    return RunUntil([] {
      for (HVStartGame* t : Tiles())
        if (!t->priorityApplied) return false;
      return !Tiles().empty();
    });
  }
  static GameObject* Grid() { return GameObject::Find("UI/Games"); }
  static std::vector<HVStartGame*> Tiles() {
    return Grid() ? Grid()->GetComponentsInChildren<HVStartGame>() : std::vector<HVStartGame*>{};
  }
  static HVStartGame* Tile(const std::string& key) {
    for (HVStartGame* t : Tiles())
      if (t->GameShortName == key) return t;
    return nullptr;
  }
  /// The grid's children by name, in the grid's order.
  static std::vector<std::string> GridOrder() {
    std::vector<std::string> out;
    auto* grid = Grid()->GetComponent<platform::Grid>();
    for (platform::Transform* t : grid->GetChildList()) out.push_back(t->GetGameObject().Name());
    return out;
  }

  HVEngine::testing::BundleFiles files;  ///< the bundle cache's folder
};

}  // namespace lobbytest
