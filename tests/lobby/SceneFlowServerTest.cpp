// The scene flow against the local game server: a game entered through its
// loader scene (session, strips, a bundle scene) and left through its lobby
// button, which waits for the reels and settles the open gamble first.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/HVLevelLoader.h"
#include "lobby/ReturnToLobby.h"
#include "platform/scene/SceneManager.h"
#include "tests/engine/core/CoreTestFixture.h"
#include "tests/engine/gameplay/GameFixture.h"

namespace gametest {
namespace {

using platform::Json;

class SceneFlowServer : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    listener = platform::SceneManager::AddSceneLoadedListener([this](platform::Scene& s, platform::LoadSceneMode) {
      loads.push_back(s.name);
      finishesAtLoad.push_back(Count("games/testslot/spin_gamble_finish.php"));
    });
    const auto scene = [](const std::string& network, bool loader) {
      Json objects = Json::array({{{"name", "Network"}, {"components", Json::array({{{"type", network}}})}}});
      if (loader) objects.push_back({{"name", "Loader"}, {"components", Json::array({{{"type", "HVLevelLoader"}}})}});
      return Json{{"objects", objects}};
    };
    platform::SceneManager::AddToBuild("Lobby", scene("LobbyNetwork", false));
    platform::SceneManager::AddToBuild("LobbyLoader", scene("LobbyNetwork", true));
    platform::SceneManager::AddToBuild("TestSlotLoader", scene("FeatureGameNetwork", true));

    // The game scene comes in its bundle: network, bet panel, controller, one reelset, the lobby button.
    const Json game = GameFile("testslot");
    Json objects = scene("FeatureGameNetwork", false)["objects"];
    objects.push_back(
        {{"name", "Bets"}, {"components", {{{"type", "PlayerBetLines"}, {"fields", {{"Bets", {1, 2, 5}}}}}}}});
    objects.push_back({{"name", "Gameplay"}, {"components", {{{"type", "TestGameplay"}}}}});
    objects.push_back(ReelsetObject(game, "Reelset", -1));
    objects.push_back(
        {{"name", "LobbyButton"},
         {"components", Json::array({{{"type", "Collider"}}, {{"type", "Button"}}, {{"type", "ReturnToLobby"}}})}});
    Json bundle = {{"format", "hv-bundle"}, {"version", 1}};
    bundle["scenes"]["TestSlot"] = {{"objects", objects}};
    files.Add("TestSlot", bundle, HVEngine::testing::BundleFiles::State::OnDisk);
  }
  void TearDown() override {
    platform::SceneManager::RemoveSceneLoadedListener(listener);
    GameFixture::TearDown();
  }

  /// The scene `name` is shown and no loader is left.
  static bool Shown(const std::string& name) {
    return HVSharedMethods::ActiveSceneName() == name && !HVComponent::InstanceExists<HVEngine::HVLevelLoader>() &&
           !platform::GameObject::Find("Loader");
  }
  static bool InLobby() {
    auto* net = dynamic_cast<Network::HVNetworkGame*>(Network::HVNetworkCore::Current());
    return Shown("Lobby") && LoggedIn() && net && !net->IsInitializing();
  }
  /// What a lobby tile does.
  static void Launch() {
    HVSharedData::TargetGameShortName = "testslot";
    Network::HVNetworkGame::ResetSession();
    HVSharedMethods::LoadScene("TestSlot", "testslot");
  }
  Reelset* GameReelset() {
    auto* go = platform::GameObject::Find("Reelset");
    return go ? go->GetComponent<Reelset>() : nullptr;
  }

  HVEngine::testing::BundleFiles files;
  std::vector<std::string> loads;
  std::vector<int> finishesAtLoad;
  std::uint64_t listener = 0;
};

TEST_F(SceneFlowServer, AGameIsEnteredThroughItsLoaderAndLeftThroughItsLobbyButton) {
  MakePlayer("key-1");
  HVPlayerPrefs::SetString("tokenkey", "key-1");
  ASSERT_TRUE(platform::SceneManager::LoadScene("Lobby"));
  ASSERT_TRUE(RunUntil(&InLobby));

  Launch();
  ASSERT_TRUE(RunUntil([] { return Shown("TestSlot"); }, 60));
  EXPECT_EQ(Count("games/testslot/game_session.php"), 1);
  EXPECT_GE(Count("a/get_reels.php"), 1);  // the session's strips
  ASSERT_TRUE(Network::HVNetworkGame::sessionID);
  EXPECT_EQ(HVSharedData::TargetGameShortName, std::nullopt);
  EXPECT_EQ(HVEngine::HVLevelLoader::lastBundleLoaded, "TestSlot");
  EXPECT_EQ(std::count(loads.begin(), loads.end(), "TestSlotLoader"), 1);

  // The reels spin and a win is still open for the gamble when the player taps the lobby button twice.
  Reelset* r = GameReelset();
  ASSERT_NE(r, nullptr);
  HVSharedData::GetAllReelsets = [r] { return std::vector<Reelset*>{r}; };
  for (int reel = 0; reel < static_cast<int>(r->reels.size()); ++reel) r->Spin(reel, 100000, true, false);
  HVSharedData::finishPreviousSpinGamble = "a spin still open";
  platform::GameObject* button = platform::GameObject::Find("LobbyButton");
  EXPECT_TRUE(platform::Input::Tap(*button));
  EXPECT_FALSE(platform::Input::Tap(*button));  // the button no longer reacts
  RunFor(3);
  EXPECT_TRUE(Shown("TestSlot"));
  EXPECT_EQ(Count("games/testslot/spin_gamble_finish.php"), 0);

  r->Terminate(false);
  ASSERT_TRUE(RunUntil(&InLobby, 60));
  EXPECT_EQ(Count("games/testslot/spin_gamble_finish.php"), 1);
  // The server knows no such gamble and refuses: the mark stays until the
  // next game session's start replaces it with what the server holds open.
  EXPECT_EQ(HVSharedData::finishPreviousSpinGamble, "a spin still open");
  const auto lobbyLoader = std::find(loads.begin(), loads.end(), "LobbyLoader");
  ASSERT_NE(lobbyLoader, loads.end());
  EXPECT_EQ(finishesAtLoad[static_cast<std::size_t>(lobbyLoader - loads.begin())], 1) << "settled first";
  EXPECT_EQ(std::count(loads.begin(), loads.end(), "LobbyLoader"), 1);
  EXPECT_EQ(HVSharedData::CurrentClientState, "lobby");
}

TEST_F(SceneFlowServer, ASessionTheServerRefusesSendsThePlayerBackToTheLobby) {
  MakePlayer("key-2");
  HVPlayerPrefs::SetString("tokenkey", "key-2");
  ASSERT_TRUE(platform::SceneManager::LoadScene("Lobby"));
  ASSERT_TRUE(RunUntil(&InLobby));
  ASSERT_TRUE(
      server->Control("script", {{"path", "games/testslot/game_session.php"},
                                 {"answers", {{{"meta", {{"status", "error"}, {"status_reason", "closed"}}}}}}}));
  platform::LogCapture log;
  Launch();
  ASSERT_TRUE(RunUntil([this] { return loads.size() >= 3 && InLobby(); }, 60));
  EXPECT_TRUE(log.Contains("Level load failed: The game session of \"testslot\" failed: closed")) << log.Text();
  EXPECT_EQ(std::count(loads.begin(), loads.end(), "TestSlot"), 0);
  EXPECT_EQ(HVSharedData::TargetGameShortName, std::nullopt);
  EXPECT_FALSE(HVEngine::HVBundleLoader::IsDownloading("TestSlot"));
}

}  // namespace
}  // namespace gametest
