#pragma once
// The login, lobby-life and purchase tests: a network component of the chain
// against the local game server, on virtual time, with the dialogs replaced
// by recorders on the two ports and the store and social SDK by their fakes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/HVBundleLoader.h"
#include "engine/core/HVDeviceID.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/network/HVGameEvents.h"
#include "engine/network/HVNetworkFB.h"
#include "engine/network/HVNetworkSettings.h"
#include "engine/network/LobbyNetwork.h"
#include "engine/network/PlayerServicesPort.h"
#include "engine/network/StartupScreensPort.h"
#include "platform/core/Core.h"
#include "platform/data/PrefsStore.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/SocialNetwork.h"
#include "platform/sdk/Store.h"
#include "tests/engine/network/GameServer.h"

namespace logintest {

using namespace HVEngine;
using namespace HVEngine::Network;

/// The scene's network component: the lobby's, the whole chain.
using TestNetwork = LobbyNetwork;

/// Stands in for the dialogs: records what was opened, in order, and keeps
/// each one "open" until the test closes it.
struct Screens {
  std::vector<std::string> opened;
  std::set<std::string> open;
  std::vector<bool> expired;  ///< loginFail of each expired-session dialog
  bool invitationShown = false;

  void Show(const std::string& name) {
    if (open.insert(name).second) opened.push_back(name);
  }
  /// The ports as the linked modules filled them, put back by Uninstall.
  static inline StartupScreensPort savedScreens;
  static inline PlayerServicesPort savedServices;
  static inline bool installed = false;
  void Install() {
    if (!installed) {  // a second Install (a restart) keeps the modules' wiring saved
      savedScreens = startupScreens;
      savedServices = playerServices;
      installed = true;
    }
    auto& s = startupScreens;
    s.ShowEULA = [this] { Show("EULA"); };
    s.EULAExists = [this] { return open.contains("EULA"); };
    s.ShowTutorial = [this] { Show("Tutorial"); };
    s.TutorialExists = [this] { return open.contains("Tutorial"); };
    s.ShowFBConnect = [this] {
      invitationShown = true;
      Show("FBConnect");
    };
    s.FBConnectAlreadyShowed = [this] { return invitationShown; };
    s.ShopScreenExists = [this] { return open.contains("Shop"); };
    s.OpenShopAutomatically = [this] { Show("Shop"); };
    s.ShowExitDialog = [this] { Show("Exit"); };
    s.InitUniRate = nullptr;
    auto& p = playerServices;
    p.ShowNoConnection = [this] { Show("NoConnection"); };
    p.NoConnectionExists = [this] { return open.contains("NoConnection"); };
    p.ShowLoadingIndicator = [this] { open.insert("Loading"); };
    p.ReleaseLoadingIndicator = [this] { open.erase("Loading"); };
    p.LoadingIndicatorExists = [this] { return open.contains("Loading"); };
    p.ShowExpiredSession = [this](bool loginFail) {
      expired.push_back(loginFail);
      Show("Expired");
    };
  }
  /// Back to the modules' own wiring: a later test of the binary finds their slots filled.
  static void Uninstall() {
    if (!installed) return;
    startupScreens = savedScreens;
    playerServices = savedServices;
    installed = false;
  }
};

class LoginFixture : public ::testing::Test {
 protected:
  static inline std::unique_ptr<gametest::GameServer> server;

  static void SetUpTestSuite() { server = std::make_unique<gametest::GameServer>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server && server->Running());
    ASSERT_TRUE(server->Control("reset"));
    Prepare(server->BaseURL());
  }

  /// A fresh engine (on `clock`, else the default virtual clock) whose
  /// network talks to `baseURL`, with recorders and fakes in place.
  void Prepare(const std::string& baseURL, std::unique_ptr<platform::Clock> clock = nullptr) {
    if (clock)
      platform::Engine::Reset(std::move(clock));
    else
      ResetAll();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    HVDeviceID::DeviceIDValue();
    HVNetworkSettings settings;
    settings.baseURL = baseURL;
    HVNetworkCore::ApplySettings(settings);
    screens = Screens{};
    screens.Install();
    store = &platform::FakeStore::Install();
    for (const char* id : {"coins_10000", "coins_60000", "coins_150000"})
      store->catalogue[id] = {"$1.99", std::string("Pack ") + id, id, "USD", true};
    social = &platform::FakeSocialNetwork::Install();
  }

  void TearDown() override {
    ResetAll();
    Screens::Uninstall();
    platform::Store::SetCurrent(nullptr);
    platform::SocialNetwork::SetCurrent(nullptr);
    HVPlayerPrefs::instance.reset();
  }

  static void ResetAll() { platform::Engine::Reset(); }

  /// A scene holding the network component; its start logs in.
  TestNetwork* StartNetwork() {
    platform::GameObject* go = platform::GameObject::Create("Network");
    return go->AddComponent<TestNetwork>();
  }

  /// One frame: while HTTP is in flight or an answer is being parsed, and for
  /// one frame after (in which the task waiting for it resumes), no virtual
  /// time passes, so timing rules see server round trips as instant.
  static void Step(double dt) {
    static bool settle = false;
    const HVNetworkCore* net = HVNetworkCore::Current();
    if (platform::HttpClient::Instance().InFlight() > 0) {
      settle = true;
      platform::Engine::Tick(0);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    } else if (net && net->sideThreadState.load() > 0) {
      settle = true;
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (net->sideThreadState.load() > 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      platform::Engine::Tick(0);
    } else if (settle) {
      settle = false;
      platform::Engine::Tick(0);
    } else {
      platform::Engine::Tick(dt);
    }
  }
  /// Frames until pred holds; false after `virtualSeconds` or 30 s of real time.
  static bool RunUntil(const std::function<bool()>& pred, double virtualSeconds = 30, double dt = 1.0 / 30) {
    const double end = platform::Time::GameTime() + virtualSeconds;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pred()) {
      if (platform::Time::GameTime() > end || std::chrono::steady_clock::now() > deadline) return false;
      Step(dt);
    }
    return true;
  }
  /// Frames until `seconds` of virtual time have passed.
  static void RunFor(double seconds, double dt = 1.0 / 30) {
    const double end = platform::Time::GameTime() + seconds;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (platform::Time::GameTime() < end - 1e-9 && std::chrono::steady_clock::now() < deadline) Step(dt);
  }
  static bool LoggedIn() { return HVNetworkCore::playerAuthed; }
  /// Requests of one path the server saw, with this method ("" for any).
  static int Count(const std::string& path, const std::string& method = "") {
    int n = 0;
    for (const auto& e : server->Log(path))
      if (method.empty() || e.value("method", "") == method) ++n;
    return n;
  }
  /// A player the server knows, with its key; returns its id.
  static std::string MakePlayer(const std::string& key, double balance = 50000) {
    auto made = server->Control("player", {{"create", true}, {"device_player_key", key}, {"balance", balance}});
    return made ? (*made)["player"].value("player_id", "") : "";
  }

  Screens screens;
  platform::FakeStore* store = nullptr;
  platform::FakeSocialNetwork* social = nullptr;
};

}  // namespace logintest
