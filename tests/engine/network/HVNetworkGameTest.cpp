// The lobby life of a network component: heartbeat and periodic refresh on
// virtual time, against the local game server.
#include <string>

#include "engine/network/GameplayPort.h"
#include "tests/engine/network/LoginFixture.h"

namespace logintest {
namespace {

using NetworkGameTest = LoginFixture;

/// Posts a call every `period` seconds for `count` times.
platform::Task PostEvery(platform::Handle<TestNetwork> net, double period, int count) {
  for (int i = 0; i < count; ++i) {
    TestNetwork* n = net.Get();
    if (!n) co_return;
    co_await n->TalkToServer<httpGenericData>("a/email_opt_in.php", std::make_shared<platform::Form>(), "", nullptr,
                                              nullptr, nullptr, nullptr, 0);
    co_await platform::Seconds(period);
  }
}

TEST_F(NetworkGameTest, HeartbeatWaitsForThreeQuietSeconds) {
  TestNetwork* net = StartNetwork();
  EXPECT_EQ(HVNetwork::Instance(), net) << "the lobby's component is the scene's network";
  ASSERT_TRUE(RunUntil(&LoggedIn));
  ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
  server->ClearLog();
  // A player spinning: a post finishes every second.
  net->StartTask(PostEvery(net, 1.0, 10));
  RunFor(10);
  EXPECT_GE(Count("a/email_opt_in.php"), 9);
  EXPECT_EQ(Count("a/tick.php"), 0) << "no tick while posts keep coming";
  // Quiet: one tick at each 3 s check once 3 s have passed since the last post.
  RunFor(10);
  const int ticks = Count("a/tick.php", "GET");
  EXPECT_GE(ticks, 2);
  EXPECT_LE(ticks, 4);
  // The no-connection dialog stops it.
  screens.Show("NoConnection");
  const int before = Count("a/tick.php");
  RunFor(9);
  EXPECT_EQ(Count("a/tick.php"), before);
}

TEST_F(NetworkGameTest, RefreshComesThirtySecondsAfterStartThenEvery305) {
  const double t0 = platform::Time::GameTime();
  TestNetwork* net = StartNetwork();
  ASSERT_TRUE(RunUntil(&LoggedIn));
  ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
  const char* list = "a/get_purchase_google_list.php";
  ASSERT_EQ(Count(list), 1) << "the login's own loading";
  const struct {
    double at;  ///< seconds after start
    int expected;
  } checkpoints[] = {{29, 1}, {31, 2}, {334, 2}, {337, 3}};
  for (const auto& c : checkpoints) {
    SCOPED_TRACE(c.at);
    RunFor(t0 + c.at - platform::Time::GameTime(), 0.25);
    EXPECT_EQ(Count(list), c.expected);
  }
}

TEST_F(NetworkGameTest, RefreshWaitsWhileTickingIsPaused) {
  TestNetwork* net = StartNetwork();
  ASSERT_TRUE(RunUntil(&LoggedIn));
  ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
  net->canTick = false;  // a purchase talking to the server
  RunFor(40, 0.25);
  EXPECT_EQ(Count("a/get_purchase_google_list.php"), 1);
  EXPECT_EQ(Count("a/tick.php"), 0);
  net->canTick = true;
  RunFor(6, 0.25);
  EXPECT_EQ(Count("a/get_purchase_google_list.php"), 2) << "within one 5 s check";
}

}  // namespace
}  // namespace logintest

namespace logintest {
namespace {

TEST(NetworkGameOffline, RatingPromptPreferencesAndOfflineBalance) {
  platform::Engine::Reset();
  HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
  HVNetworkGame::OnUserDeclinedToRate();
  HVNetworkGame::OnUserDeclinedToRate();
  EXPECT_EQ(HVPlayerPrefs::GetInt("UniRatePromptLimit"), 10);
  EXPECT_EQ(HVPlayerPrefs::GetInt("UniRatePromptOdds"), 30);
  HVNetworkGame::OnUserWantReminder();
  EXPECT_EQ(HVPlayerPrefs::GetInt("UniRatePromptOdds"), 10);
  HVNetworkGame::OnUserAttemptToRate();
  EXPECT_EQ(HVPlayerPrefs::GetInt("UniRatePromptLimit", -1), 0);
  HVNetworkGame::OnDetectAppUpdated();
  EXPECT_FALSE(HVPlayerPrefs::HasKey("UniRatePromptLimit"));
  EXPECT_FALSE(HVPlayerPrefs::HasKey("UniRatePromptOdds"));

  const struct {
    double balance, change;
    bool online;
    double expected;
  } cases[] = {
      {50, -25, false, 20025},  // below the least bet: topped up
      {500, -25, false, 475},
      {500, -25, true, 500},  // online the server keeps the balance
  };
  gameplayPort.MinBet = [] { return 100.0; };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.balance);
    auto* net = platform::GameObject::Create("Network")->AddComponent<LobbyNetwork>();
    net->online = c.online;
    HVSharedData::playerBalance.SetValue(c.balance);
    net->UpdateBalance(c.change);
    EXPECT_EQ(HVSharedData::playerBalance.Value(), c.expected);
    if (!c.online) {
      EXPECT_EQ(HVPlayerPrefs::GetString("balance"), platform::FormatNumber(c.expected));
    }
    platform::Engine::Destroy(&net->GetGameObject());
    platform::Engine::Tick(0.02);
  }
  gameplayPort.MinBet = nullptr;
  HVPlayerPrefs::instance.reset();
  platform::Engine::Reset();
}

}  // namespace
}  // namespace logintest
