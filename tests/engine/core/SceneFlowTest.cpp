// Switching scenes through loader scenes and returning to the lobby.
#include <string>
#include <vector>

#include "SceneFlowFixture.h"

namespace HVEngine {
namespace {

using testing::SceneFlowTest;

// A bare component whose presence in the instance registry shows when the switch clears that
// registry.
class Registered : public HVComponent {
  HV_COMPONENT(Registered, HVComponent)
};

/// The gameplay's free-games label, found by its class name.
class FreeGamesLabel : public HVComponent {
  HV_COMPONENT(FreeGamesLabel, HVComponent)
};

/// Stands in for the network's wait: holds the switch while `postInFlight`.
bool postInFlight = false;
// The callback is taken by value, so it lives in the task while the wait is suspended. It may be
// empty, hence the check before the call.
platform::Task WaitForPosts(std::function<void()> execute) {
  co_await platform::While([] { return postInFlight; });
  if (execute) execute();
}

class Switch : public SceneFlowTest {
 protected:
  void SetUp() override {
    SceneFlowTest::SetUp();
    // The flag is a global and outlives a test, so it is lowered before the hook that reads it is
    // installed.
    postInFlight = false;
    HVSharedMethods::sceneFlow.waitForRequests = &WaitForPosts;
    AddScene("Lobby");
    // A loader scene is named after its target plus "Loader". Asking for "Game" loads "GameLoader"
    // and leaves "Game" in TargetScene.
    AddScene("GameLoader");
    AddScene("LobbyLoader");
  }
};

// The first request raises loadingScene at once, before any frame, and a request made while it is
// up is ignored.
TEST_F(Switch, TwoRequestsInOneFrameLoadOneLoaderScene) {
  HVSharedMethods::LoadScene("Game", "game");
  HVSharedMethods::LoadScene("Other", "other");
  EXPECT_EQ(HVSharedData::CurrentClientState, "game");  // the second changed nothing
  EXPECT_TRUE(HVSharedMethods::loadingScene);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(loads, std::vector<std::string>{"GameLoader"});
  EXPECT_EQ(HVSharedData::TargetScene, "Game");
  EXPECT_FALSE(HVSharedMethods::loadingScene);
  EXPECT_EQ(busy, 0);
}

TEST_F(Switch, WaitsForThePostInFlightThenResetsThePerGameState) {
  auto* owner = platform::GameObject::Create("Old")->AddComponent<Registered>();
  std::vector<double> wins;
  HVSharedData::playerWin.SetValue(250.0);
  // Registering does not report the current 250; the list checked later holds just the reset to
  // zero.
  HVSharedData::playerWin.RegisterListener(owner, [&wins](const double& v) { wins.push_back(v); });
  HVSharedData::instantBalance = false;
  HVSharedData::pendingWin = 10;
  HVSharedData::pendingBet = 20;
  HVSharedData::pendingWinSS = 30;
  HVSharedData::winMultiplier = 3;
  HVSharedData::autoPlay = true;
  HVSharedData::GetAllReelsets = [] { return std::vector<Reelsets::Reelset*>{}; };
  HVSharedData::GetAllActiveReelsets = [] { return std::vector<Reelsets::Reelset*>{}; };

  postInFlight = true;
  HVSharedMethods::LoadScene("Game", "game");
  // Ten frames with the post still open must neither load a scene nor touch the registered
  // instances.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_TRUE(loads.empty());
  EXPECT_EQ(busy, 1);  // the busy cursor shows while the switch waits
  EXPECT_TRUE(HVComponent::InstanceExists<Registered>());

  postInFlight = false;
  Frame();
  EXPECT_EQ(busy, 0);
  EXPECT_TRUE(HVSharedData::instantBalance);
  EXPECT_EQ(HVSharedData::pendingWin, 0);
  EXPECT_EQ(HVSharedData::pendingBet, 0);
  EXPECT_EQ(HVSharedData::pendingWinSS, 0);
  EXPECT_EQ(HVSharedData::winMultiplier, 1);
  EXPECT_FALSE(HVSharedData::autoPlay);
  // The two reel callbacks are treated differently: the reset clears GetAllReelsets but leaves
  // GetAllActiveReelsets set.
  EXPECT_FALSE(HVSharedData::GetAllReelsets);
  EXPECT_TRUE(HVSharedData::GetAllActiveReelsets);
  // Order matters here: the win is set to zero while listeners are still attached, and they are
  // dropped afterwards. The other way round, the old scene would keep showing 250.
  EXPECT_EQ(wins, std::vector<double>{0.0});  // the old scene's listener heard the reset
  EXPECT_FALSE(HVComponent::InstanceExists<Registered>());
  HVSharedData::playerWin.SetValue(5.0);
  EXPECT_EQ(wins.size(), 1u);  // and was then dropped
  Frame();
  EXPECT_EQ(loads, std::vector<std::string>{"GameLoader"});
}

TEST_F(Switch, TheLobbyReturnClearsPendingAmountsBeforeShowingTheLobbyBalance) {
  auto* owner = platform::GameObject::Create("Old")->AddComponent<HVComponent>();
  std::vector<std::string> trace;
  HVSharedData::playerWin.SetValue(40.0);
  HVSharedData::playerBalance.SetValue(1000.0);
  // The trace stores the pending amounts as they are when the win changes, so it shows whether
  // they were cleared before or after.
  HVSharedData::playerWin.RegisterListener(owner, [&trace](const double& v) {
    trace.push_back("win " + std::to_string(v) + " pending " + std::to_string(HVSharedData::pendingWin) + "/" +
                    std::to_string(HVSharedData::pendingBet) + "/" + std::to_string(HVSharedData::pendingWinSS));
  });
  HVSharedData::playerBalance.RegisterListener(owner, [&trace](const double& v) {
    // The sentinel is a float widened to double, 0.0010000000474974513, so comparing with the
    // double 0.001 would not match.
    trace.push_back(v == static_cast<double>(0.001f) ? "balance sentinel" : "balance other");
  });
  HVSharedData::pendingWin = 10;
  HVSharedData::pendingBet = 20;
  HVSharedData::pendingWinSS = 30;

  HVSharedMethods::LoadLobby();
  // Checked before any frame runs: LoadLobby does these resets inside the call, and the scene load
  // follows later.
  EXPECT_EQ(trace, (std::vector<std::string>{"win 0.000000 pending 0.000000/0.000000/0.000000", "balance sentinel"}));
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 0.0010000000474974513);
  EXPECT_EQ(HVSharedData::CurrentClientState, "lobby");
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(loads, std::vector<std::string>{"LobbyLoader"});
  EXPECT_EQ(HVSharedData::TargetScene, "Lobby");
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 0.0010000000474974513);  // until the next answer
}

// "NopeLoader" is not in the build, so the switch logs it, clears the game's short name and loads
// the lobby's loader instead. If that is missing too, it stops and lowers loadingScene, so a later
// request is not ignored.
TEST_F(Switch, AGameWithoutALoaderSceneGoesBackToTheLobbyAndAMissingLobbyLoaderStops) {
  platform::LogCapture log;
  HVSharedData::TargetGameShortName = "nope";
  HVSharedMethods::LoadScene("Nope", "nope");
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(log.Contains("\"NopeLoader\" cannot be loaded")) << log.Text();
  EXPECT_EQ(HVSharedData::TargetGameShortName, std::nullopt);
  EXPECT_EQ(loads, std::vector<std::string>{"LobbyLoader"});

  platform::SceneManager::Reset();  // no lobby loader either
  loads.clear();
  HVSharedMethods::LoadLobby();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(log.Contains("The lobby's loader scene \"LobbyLoader\" cannot be loaded")) << log.Text();
  EXPECT_TRUE(loads.empty());
  EXPECT_FALSE(HVSharedMethods::loadingScene);
}

// The switch is destroyed while still waiting, so it never reaches its normal end. The flag and
// the cursor count must come down all the same, or later switches would be refused and the cursor
// would stay busy.
TEST_F(Switch, AStoppedSwitchLowersItsFlagAndTheBusyCursor) {
  postInFlight = true;
  HVSharedMethods::LoadScene("Game", "game");
  Frame();
  EXPECT_EQ(busy, 1);
  platform::Engine::Reset();  // takes the host and its tasks
  EXPECT_FALSE(HVSharedMethods::loadingScene);
  EXPECT_EQ(busy, 0);
}

TEST_F(Switch, WaitingForReelsWithoutAGameEndsInTheFrameItStarts) {
  auto* host = platform::GameObject::Create("Host")->AddComponent<HVComponent>();
  // First with no reel callback set, then with one that returns an empty list. Neither leaves
  // anything to wait for, so the task is over when StartTask returns.
  const platform::TaskHandle task = host->StartTask(HVSharedMethods::WaitForReelsets());
  EXPECT_FALSE(platform::Engine::IsTaskRunning(task));
  HVSharedData::GetAllReelsets = [] { return std::vector<Reelsets::Reelset*>{}; };
  const platform::TaskHandle empty = host->StartTask(HVSharedMethods::WaitForReelsets());
  EXPECT_FALSE(platform::Engine::IsTaskRunning(empty));
}

TEST_F(Switch, TheFreeGamesLabelIsSwitchedWhenThereIsOne) {
  HVSharedMethods::SetFreeGamesLabelState(true);  // none: nothing happens
  auto* label = platform::GameObject::Create("Label")->AddComponent<FreeGamesLabel>();
  HVSharedMethods::SetFreeGamesLabelState(false);
  EXPECT_FALSE(label->Enabled());
  // The label is still found while it is disabled, otherwise it could not be switched on again.
  HVSharedMethods::SetFreeGamesLabelState(true);
  EXPECT_TRUE(label->Enabled());
}

}  // namespace
}  // namespace HVEngine
