// The lobby life of a network component: heartbeat and periodic refresh on
// virtual time, against the local game server.
#include <memory>
#include <string>
#include <vector>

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

/// Frames of 1/32 s: every virtual time is then exact in binary, and so is the
/// 3 s rule's comparison of 100-ns clock ticks.
constexpr double kFrame = 1.0 / 32;

/// Virtual times at which the client sent "a/tick.php".
struct TickTimes {
  std::vector<double> sent;
  TickTimes() {
    platform::HttpClient::Instance().SetTrafficListener([this](const platform::HttpTraffic& t) {
      if (!t.ended && t.url.ends_with("/a/tick.php")) sent.push_back(platform::Time::GameTime());
    });
  }
  ~TickTimes() { platform::HttpClient::Instance().SetTrafficListener(nullptr); }
};

platform::Task PostOnce(platform::Handle<TestNetwork> net) {
  if (TestNetwork* n = net.Get())
    co_await n->TalkToServer<httpGenericData>("a/email_opt_in.php", std::make_shared<platform::Form>(), "", nullptr,
                                              nullptr, nullptr, nullptr, 0);
}

TEST_F(NetworkGameTest, HeartbeatWaitsForThreeQuietSeconds) {
  TickTimes ticks;
  TestNetwork* net = StartNetwork();
  EXPECT_EQ(HVNetwork::Instance(), net) << "the lobby's component is the scene's network";
  ASSERT_TRUE(RunUntil(&LoggedIn, 30, kFrame));
  ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }, 30, kFrame));
  server->ClearLog();
  // A player spinning: a post finishes every second.
  net->StartTask(PostEvery(net, 1.0, 10));
  RunFor(10, kFrame);
  EXPECT_GE(Count("a/email_opt_in.php"), 9);
  EXPECT_TRUE(ticks.sent.empty()) << "no tick while posts keep coming";
  const double lastPost =
      platform::Time::GameTime() - static_cast<double>(HVNetworkCore::NowTicks() - HVNetworkCore::lastRequest) / 1e7;

  // Quiet: the first check at least 3 s after the last post sends a tick, and every check after it.
  RunFor(10, kFrame);
  ASSERT_GE(ticks.sent.size(), 2u);
  EXPECT_GE(ticks.sent[0] - lastPost, 3.0);
  EXPECT_LT(ticks.sent[0] - lastPost, 6.0) << "the check before it was under 3 s after the post";
  for (std::size_t i = 1; i < ticks.sent.size(); ++i) EXPECT_EQ(ticks.sent[i] - ticks.sent[i - 1], 3.0) << i;
  EXPECT_LT(platform::Time::GameTime() - ticks.sent.back(), 3.0) << "no check went without a tick";
  EXPECT_EQ(Count("a/tick.php", "GET"), static_cast<int>(ticks.sent.size()));

  // A post that ends exactly 3 s before a check lets it tick; one frame later, not.
  const struct {
    double postAfterTick;  ///< seconds after a tick at which a post ends
    double nextTick;       ///< seconds after that tick at which the next one goes
  } cases[] = {{0, 3}, {kFrame, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.postAfterTick);
    const std::size_t seen = ticks.sent.size();
    ASSERT_TRUE(RunUntil([&] { return ticks.sent.size() > seen; }, 10, kFrame));
    const double tick = ticks.sent.back();
    RunFor(c.postAfterTick, kFrame);
    net->StartTask(PostOnce(net));
    ASSERT_TRUE(RunUntil([&] { return ticks.sent.size() > seen + 1; }, 10, kFrame));
    EXPECT_EQ(ticks.sent.back() - tick, c.nextTick);
  }

  // The no-connection dialog stops it.
  screens.Show("NoConnection");
  const std::size_t before = ticks.sent.size();
  RunFor(9, kFrame);
  EXPECT_EQ(ticks.sent.size(), before);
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
  // A float, as the gameplay reads it: an int under the key would read as the default 8 for ever.
  EXPECT_EQ(HVPlayerPrefs::GetFloat("UniRatePromptLimit"), 10);
  EXPECT_EQ(HVPlayerPrefs::GetInt("UniRatePromptOdds"), 30);
  HVNetworkGame::OnUserWantReminder();
  EXPECT_EQ(HVPlayerPrefs::GetInt("UniRatePromptOdds"), 10);
  HVNetworkGame::OnUserAttemptToRate();
  EXPECT_EQ(HVPlayerPrefs::GetFloat("UniRatePromptLimit", -1), 0);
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
