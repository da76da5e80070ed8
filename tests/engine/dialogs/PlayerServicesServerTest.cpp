// The player services against the local game server over loopback HTTP:
// shown messages and handled events acknowledged, the meta block applied, the session renewed.
#include <memory>
#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/dialogs/HVExpiredSessionDialog.h"
#include "engine/dialogs/HVGiftScreen.h"
#include "engine/iap/HVLowFundsDialog.h"
#include "engine/network/HVNetworkCore.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/data/PrefsStore.h"
#include "tests/engine/network/GameServer.h"

namespace HVEngine::Dialogs {
using IAP::HVLowFundsDialog;
namespace {

using Network::HVGameEvents;
using Network::HVNetworkCore;
using platform::Json;

// Turns awaited requests into flags that a test can poll frame by frame, and uses them to exchange
// ticks with a local server that the whole suite shares. The tests seed that server through
// Control, run the client against it, and then check both ends: the logged request fields show
// what was sent, while the queues, shared data and dialogs show what the reply changed. SetUp has
// to finish the player check first, because the tests need an authenticated player. An
// acknowledgement travels one tick after the message or event it answers, so the order of the
// PostTick calls matters.
platform::Task Then(platform::Task task, bool* done) {
  co_await std::move(task);
  *done = true;
}

// Sets ended once the await returns, independently of onSuccess, so the caller can tell a request
// that finished from one that succeeded.
platform::Task Tick(HVNetworkCore* net, std::function<void()> onSuccess, bool* ended) {
  co_await net->TalkToServer<Network::httpGenericData>("a/tick.php", std::make_shared<platform::Form>(), "tick",
                                                       nullptr, onSuccess, nullptr, nullptr, 0);
  *ended = true;
}

/// The last value of `key` among a logged request's fields; empty when absent.
std::string Field(const Json& entry, const std::string& key) {
  // Later pairs overwrite earlier ones. A field sent with an empty value also gives "", so an
  // empty result does not prove the field was left out.
  std::string value;
  if (entry.contains("fields"))
    for (const auto& f : entry["fields"])
      if (f.size() == 2 && f[0] == key) value = f[1].get<std::string>();
  return value;
}

class MessageServerTest : public testing::DialogsTest {
 protected:
  // One server lives for the whole suite; SetUp resets its state instead of starting it again.
  static void SetUpTestSuite() { server = std::make_unique<gametest::GameServer>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server->Running());
    ASSERT_TRUE(server->Control("reset"));
    DialogsTest::SetUp();
    // The engine is replaced before the Network object is made, so that object belongs to the new
    // engine and its virtual clock.
    platform::Engine::Reset(std::make_unique<platform::VirtualClock>());
    // Preferences kept in memory start empty for each test, so a player key found later was stored
    // during that same test.
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    // Both addresses are static and must point at the local server before the network component
    // exists and runs its first frame.
    HVNetworkCore::serverConfigURL = {server->BaseURL() + "o/server_config.php", std::nullopt};
    HVNetworkCore::serverList = {{server->BaseURL(), std::nullopt}};
    EnterGame("thornvale", "Thornvale");
    net = platform::GameObject::Create("Network")->AddComponent<HVNetworkCore>();
    Frame();
    bool done = false;
    net->StartTask(Then(net->CheckPlayer(), &done));
    ASSERT_TRUE(gametest::RunFramesUntil([&] { return done; }));
    ASSERT_TRUE(HVNetworkCore::playerAuthed);
  }
  // The base teardown goes first, while the preferences still exist for whatever it takes down.
  void TearDown() override {
    DialogsTest::TearDown();
    HVPlayerPrefs::instance.reset();
  }

  /// One signed "a/tick.php"; its logged request.
  Json PostTick() {
    // With the log emptied first, the last "a/tick.php" entry belongs to this call.
    EXPECT_TRUE(server->ClearLog());
    int successes = 0;
    bool ended = false;
    net->StartTask(Tick(
        net, [&successes] { ++successes; }, &ended));
    EXPECT_TRUE(gametest::RunFramesUntil([&] { return ended; }));
    EXPECT_EQ(successes, 1);
    const auto log = server->Log("a/tick.php");
    // An empty object keeps Field usable when nothing was logged, whereas back() on an empty log
    // would be undefined.
    return log.empty() ? Json::object() : log.back();
  }

  static inline std::unique_ptr<gametest::GameServer> server;
  HVNetworkCore* net = nullptr;
};

TEST_F(MessageServerTest, ShownMessagesAndHandledEventsAreAcknowledgedOnce) {
  // Seeds two messages and two events. The second event names a game other than the one SetUp
  // entered, so it must not reach the queue.
  const auto player = server->Control("message", {{"subject", "Notify Player"}, {"message", "Hello"}});
  const auto system = server->Control("message", {{"system", true}, {"subject", "Maintenance"}, {"message", "Soon"}});
  const auto event = server->Control("event", {{"game", "thornvale"}, {"event", "award"}, {"data", "{}"}});
  const auto other = server->Control("event", {{"game", "other"}, {"event", "award"}, {"data", "{}"}});
  ASSERT_TRUE(player && system && event && other);
  // The server's creation times double as the acknowledgement values, so they are kept as text to
  // compare with the form fields.
  const std::string playerTime = std::to_string((*player)["created_time"].get<std::int64_t>());
  const std::string systemTime = std::to_string((*system)["created_time"].get<std::int64_t>());
  const std::string eventTime = std::to_string((*event)["created_time"].get<std::int64_t>());

  // Nothing has been shown yet, so this tick acknowledges nothing; its reply is what fills the
  // queues.
  Json sent = PostTick();
  EXPECT_EQ(Field(sent, "player_messages_read"), "");
  ASSERT_EQ(HVPlayerMessage::messageQueue.size(), 2u);
  EXPECT_FALSE(HVPlayerMessage::messageQueue[0].isSystemMessage);
  EXPECT_TRUE(HVPlayerMessage::messageQueue[1].isSystemMessage);
  ASSERT_EQ(HVGameEvents::eventQueue.size(), 1u);  // only the active game's

  // As the game network's fixed step does: messages, then events.
  HVPlayerMessage::ProcessMessages();
  HVGameEvents::ProcessEvents();  // no handler takes an award here: marked viewed unseen
  // Both conditions are needed: the message pop-up must be gone and the system message marked as
  // viewed before the next tick can report them.
  ASSERT_TRUE(gametest::RunFramesUntil(
      [] { return !HVComponent::InstanceExists<HVPlayerMessage>() && HVPlayerMessage::systemMessagesViewed >= 0; }));

  sent = PostTick();
  EXPECT_EQ(Field(sent, "player_messages_read"), playerTime);
  EXPECT_EQ(Field(sent, "system_message_read"), systemTime);
  EXPECT_EQ(Field(sent, "game_events_processed"), eventTime);
  EXPECT_TRUE(HVPlayerMessage::messageQueue.empty());  // the server dropped what was read
  EXPECT_TRUE(HVGameEvents::eventQueue.empty());

  sent = PostTick();  // nothing left to acknowledge
  EXPECT_EQ(Field(sent, "player_messages_read"), "");
  EXPECT_EQ(Field(sent, "system_message_read"), "");
  EXPECT_EQ(Field(sent, "game_events_processed"), "");
}

TEST_F(MessageServerTest, TheServersMetaBlockReachesTheSharedStateAndTheDialogs) {
  // Near 2^24 a single-precision float moves in steps of 2, so 16777217.5 would come back as
  // 16777218. The exact comparison below therefore fails if the balance passes through a float.
  ASSERT_TRUE(server->Control("player", {{"balance", 16777217.5}, {"points", 5}, {"name", "Ann"}}));
  // The bonus goes out as the text "2500" and is expected on the gift screen as the number 2500.
  ASSERT_TRUE(server->Control(
      "meta", {{"flags", {{"show_low_coins_popup", 1}}}, {"low_coins_popup", {{"type", "free"}, {"value", "2500"}}}}));
  PostTick();
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 16777217.5);  // beyond 2^24: kept exact
  EXPECT_EQ(HVSharedData::currentPlayerName.Value(), "Ann");
  EXPECT_GE(HVSharedData::currentLevelID, 1);
  EXPECT_EQ(HVSharedData::currentPoints.Value(), 5 - 0);
  // Passing false looks for an existing instance without making one, so the test cannot create the
  // dialog it is checking for.
  auto* gift = HVComponent::GetInstance<HVGiftScreen>(false);
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(gift->bonusValue, 2500);

  ASSERT_TRUE(server->Control("meta", {{"low_coins_popup", {{"type", "offer"}}}}));
  PostTick();
  // The dialog has to be released before the next tick; the offer is still set on the server, so
  // an instance found afterwards would have been opened a second time.
  ASSERT_TRUE(HVComponent::ReleaseInstance<HVLowFundsDialog>());
  PostTick();
  EXPECT_FALSE(HVComponent::InstanceExists<HVLowFundsDialog>());  // once per run
}

TEST_F(MessageServerTest, ExpiredSessionButtonLogsInAgainWithTheStoredKey) {
  Network::playerServices.ShowExpiredSession(true);
  Frame();
  auto* dialog = HVComponent::GetInstance<HVExpiredSessionDialog>(false);
  ASSERT_NE(dialog, nullptr);
  // Drops the requests SetUp caused, so the single login counted below is the one from the dialog.
  ASSERT_TRUE(server->ClearLog());
  dialog->StartTask(dialog->LoginAndRemoveSelf());
  ASSERT_TRUE(gametest::RunFramesUntil([] { return !HVComponent::InstanceExists<HVExpiredSessionDialog>(); }));
  const auto logins = server->Log("d/login_device_player_key.php");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(Field(logins[0], "force_login"), "true");
  EXPECT_FALSE(Field(logins[0], "device_player_key").empty());  // the stored key, not a new player
  EXPECT_TRUE(HVNetworkCore::playerAuthed);
}

}  // namespace
}  // namespace HVEngine::Dialogs
