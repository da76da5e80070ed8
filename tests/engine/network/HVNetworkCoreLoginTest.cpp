// Server selection, device and player login against the local game server.
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "tests/engine/network/LoginFixture.h"

namespace logintest {
namespace {

/// The last value of a form field of a logged request.
std::string Field(const platform::Json& entry, const std::string& key) {
  // Fields are logged as pairs of key and value; a later pair overwrites an earlier one. A missing
  // field gives an empty text, the same as one sent empty.
  std::string value;
  for (const auto& f : entry.value("fields", platform::Json::array()))
    if (f.size() == 2 && f[0] == key) value = f[1].get<std::string>();
  return value;
}

using LoginTest = LoginFixture;

/// A seed under which the shuffle puts the third of three servers last.
std::uint64_t SeedPuttingThirdLast() {
  // The order depends on the seed and the length of the list, so three dummy entries show where
  // the shuffle will put the real third server. Seeds start at 1, which leaves 0 free to mean that
  // none was found.
  for (std::uint64_t seed = 1; seed < 1000; ++seed) {
    platform::Random::Seed(seed);
    std::vector<URLPair> list{{"a", {}}, {"b", {}}, {"c", {}}};
    HVNetworkCore::ShuffleServers(list);
    if (list.back().url == "c") return seed;
  }
  return 0;
}

TEST_F(LoginTest, SilentServersAreSkippedAndTheAnsweringOnesSaltIsUsed) {
  // A silent server fails by running into these limits, so short ones keep the two failures brief.
  HVNetworkCore::requestTimeout = 0.4;
  HVNetworkCore::connectTimeout = 0.4;
  const std::uint64_t seed = SeedPuttingThirdLast();
  ASSERT_NE(seed, 0u);
  // "self" is the address of this server. Standing third, it comes last after the shuffle, so both
  // silent servers are tried before it.
  ASSERT_TRUE(server->Control("config", {{"servers", {"silent", "silent", "self"}}}));
  platform::LogCapture log;
  // The search left the generator in another state; seeding again right before the start makes the
  // shuffle repeat the order found. A random draw before the shuffle would change it.
  platform::Random::Seed(seed);
  StartNetwork();
  ASSERT_TRUE(RunUntil(&LoggedIn)) << log.Text();
  EXPECT_EQ(log.Count("Null response from server"), 2) << "each silent server tried once, in turn";
  EXPECT_EQ(Count("o/device_salt.php"), 1);
  EXPECT_EQ(Count("o/login_d.php"), 1);
  EXPECT_EQ(HVNetworkCore::ServerURL(), server->BaseURL()) << "later paths go to the server that answered";
  EXPECT_EQ(Count("d/login_device_player_key.php"), 1);
  EXPECT_FALSE(screens.open.contains("NoConnection"));
  EXPECT_FALSE(log.Contains(*HVNetworkCore::sessionSalt)) << "the salt is never logged";
}

TEST_F(LoginTest, OneSilentServerBringsTheNoConnectionDialogAfterItsFirstFailure) {
  HVNetworkCore::requestTimeout = 0.4;
  HVNetworkCore::connectTimeout = 0.4;
  ASSERT_TRUE(server->Control("config", {{"servers", {"silent"}}}));
  StartNetwork();
  ASSERT_TRUE(RunUntil([&] { return screens.open.contains("NoConnection"); }));
  EXPECT_FALSE(LoggedIn());
  // The player closes it; the list is fetched again and now answers.
  ASSERT_TRUE(server->Control("config", {{"servers", {"self"}}}));
  // Removing the name from the open set is how the test closes the dialog, which lets the network
  // fetch the list again.
  screens.open.erase("NoConnection");
  ASSERT_TRUE(RunUntil(&LoggedIn));
  EXPECT_EQ(Count("o/server_config.php"), 2);
}

TEST_F(LoginTest, FirstStartAndAccountChangeResetThePreferences) {
  const std::string otherKey = "key-of-b";
  const struct {
    const char* name;
    bool storedAccount;  ///< preferences of another player are stored
  } cases[] = {{"first start on the device", false}, {"account switch", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own set-up, so the count of one login below holds per case; TearDown at
    // the end of the round matches it.
    SetUp();
    std::string expectedPlayer;
    if (c.storedAccount) {
      expectedPlayer = MakePlayer(otherKey);
      HVPlayerPrefs::SetString("tokenkey", otherKey);
      // The key belongs to the player made above but the stored id does not, so the login answers
      // with another id than the stored one; that difference makes it an account change.
      HVPlayerPrefs::SetString("id", "someone-else");
      for (const char* key : {"EULA-1.08", "balance", "bet", "thumbnail", "UpdateMessages"})
        HVPlayerPrefs::SetString(key, "x");
    }
    StartNetwork();
    ASSERT_TRUE(RunUntil(&LoggedIn));
    const auto logins = server->Log("d/login_device_player_key.php");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(Field(logins[0], "device_player_key"), c.storedAccount ? otherKey : "");
    EXPECT_EQ(Field(logins[0], "force_login"), "false");
    const auto id = HVSharedData::currentPlayerID.Value();
    ASSERT_TRUE(id.has_value());
    if (c.storedAccount) {
      EXPECT_EQ(*id, expectedPlayer);
    }
    EXPECT_EQ(HVPlayerPrefs::GetString("id"), id);
    EXPECT_TRUE(HVPlayerPrefs::HasKey("tokenkey"));
    for (const char* key : {"EULA-1.08", "balance", "bet", "thumbnail", "UpdateMessages"})
      EXPECT_FALSE(HVPlayerPrefs::HasKey(key)) << key;
    // The reset also removed the stored agreement, so the switched account is asked for it again,
    // and nothing opens after it.
    EXPECT_EQ(screens.opened, std::vector<std::string>{"EULA"});
    TearDown();
  }
}

TEST_F(LoginTest, StartUpScreensOpenInTheirOrder) {
  // Each screen waits for the one before: without the agreement flag only EULA opens, with it the
  // tutorial, with both the invitation. A linked account that is logged in, or an invitation
  // already shown, leaves nothing.
  const struct {
    const char* name;
    bool eula, tutorial, linked, invitationShown;
    std::vector<std::string> expected;
  } cases[] = {
      {"agreement first", false, true, false, false, {"EULA"}},
      {"then the tutorial", true, false, false, false, {"Tutorial"}},
      {"then the invitation", true, true, false, false, {"FBConnect"}},
      {"invitation once per run", true, true, false, true, {}},
      {"linked and logged in: no invitation", true, true, true, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::string id = MakePlayer("key-1");
    HVPlayerPrefs::SetString("tokenkey", "key-1");
    // The stored id matches the key, so the login is no account change and keeps the flags set
    // below.
    HVPlayerPrefs::SetString("id", id);
    if (c.eula) HVPlayerPrefs::SetInt("EULA-1.08", 1);
    if (c.tutorial) HVPlayerPrefs::SetInt("TUTORIAL-1.0", 1);
    screens.invitationShown = c.invitationShown;
    if (c.linked) {
      // What the meta block reports for a linked, logged-in account.
      ASSERT_TRUE(server->Control("meta", {{"info",
                                            {{"Name", "Linked"},
                                             {"Facebook_Connected", "1"},
                                             {"Facebook_Logged_In", "1"},
                                             {"Facebook_Email_Opt_In", "0"},
                                             {"Facebook_Email_Opt_In_Bonus", "0"},
                                             {"Facebook_First_Login_Bonus", "0"}}}}));
    }
    StartNetwork();
    ASSERT_TRUE(RunUntil(&LoggedIn));
    // Goes on after the login so that screens opening a little later, and unwanted extra ones, are
    // seen too.
    RunFor(0.5);
    std::vector<std::string> shown;
    for (const auto& s : screens.opened)
      if (s != "Shop") shown.push_back(s);
    EXPECT_EQ(shown, c.expected);
    TearDown();
  }
}

TEST_F(LoginTest, ALoginWithNothingLeftOpensTheShopOnce) {
  const std::string id = MakePlayer("key-1", 0);
  HVPlayerPrefs::SetString("tokenkey", "key-1");
  HVPlayerPrefs::SetString("id", id);
  HVPlayerPrefs::SetInt("EULA-1.08", 1);
  HVPlayerPrefs::SetInt("TUTORIAL-1.0", 1);
  // With agreement, tutorial and invitation all marked as done, no other start-up screen should
  // stand before the shop.
  screens.invitationShown = true;
  TestNetwork* net = StartNetwork();
  ASSERT_TRUE(RunUntil([&] { return LoggedIn() && !net->IsInitializing(); }));
  RunFor(0.5);
  EXPECT_EQ(screens.opened, std::vector<std::string>{"Shop"});
}

TEST_F(LoginTest, ForceLoginNeededBlocksCallsUntilTheForcedLogin) {
  const std::string id = MakePlayer("key-1");
  HVPlayerPrefs::SetString("tokenkey", "key-1");
  HVPlayerPrefs::SetString("id", id);
  ASSERT_TRUE(server->Control("player", {{"player_id", id}, {"login_elsewhere", true}}));
  TestNetwork* net = StartNetwork();
  ASSERT_TRUE(RunUntil([] { return HVNetworkCore::sessionExists; }));
  ASSERT_TRUE(RunUntil([&] { return !screens.expired.empty(); }));
  EXPECT_EQ(screens.expired, std::vector<bool>{true}) << "the login-failed text";
  EXPECT_FALSE(LoggedIn());
  EXPECT_FALSE(screens.open.contains("NoConnection")) << "the expired-session dialog resolves it";

  std::vector<std::string> failures;
  int successes = 0;
  // Notes what the call reports. It captures locals by reference, so the test waits for each
  // answer before going on.
  auto call = [&] {
    net->StartTask(net->TalkToServer<httpGenericData>(
        "a/tick.php", nullptr, "", nullptr, [&] { ++successes; },
        [&](std::string reason) { failures.push_back(reason); }, nullptr, 0));
  };
  const int loginsBefore = Count("d/login_device_player_key.php");
  call();
  ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }, 5));
  EXPECT_EQ(failures, std::vector<std::string>{"player not authed"});
  EXPECT_EQ(Count("d/login_device_player_key.php"), loginsBefore) << "no automatic login while it holds";

  net->StartTask(net->ForceKeyLogin());
  ASSERT_TRUE(RunUntil(&LoggedIn));
  const auto logins = server->Log("d/login_device_player_key.php");
  EXPECT_EQ(Field(logins.back(), "force_login"), "true");
  EXPECT_FALSE(HVNetworkCore::sessionExists);
  call();
  ASSERT_TRUE(RunUntil([&] { return successes == 1; }, 5));
  EXPECT_EQ(failures.size(), 1u);
}

// A call's login runs in the frame of the task that made the call, often on
// another object than the network component (a spin's runs on the spin
// button). When the scene unloads, the component may be freed before that
// task is stopped: the login's guards must not write its flags then.
TEST_F(LoginTest, ATaskStoppedAfterItsComponentTouchesNothingOfIt) {
  TestNetwork* net = StartNetwork();
  ASSERT_TRUE(RunUntil(&LoggedIn));
  // The first login must have finished, or the wait for the two flags below could be met by it
  // instead of by the call.
  ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
  platform::GameObject* button = platform::GameObject::Create("Button");
  auto* host = button->AddComponent<HVComponent>();
  // Holds the answer to the next login back for a second, which leaves time to unload the scene
  // while the login runs. It applies once, so the later login is not slowed.
  ASSERT_TRUE(server->Fault({{"kind", "delay"}, {"delay", 1.0}, {"path", "d/login_device_player_key.php"}, {"times", 1}}));
  HVNetworkCore::playerAuthed = false;  // the server died: the next call logs in again
  host->StartTask(net->TalkToServer<httpGenericData>("a/tick.php", nullptr, "", nullptr, nullptr, nullptr, nullptr, 0));
  // With both flags up, the call's frame is inside the login's guards, the state the test needs.
  ASSERT_TRUE(RunUntil([&] { return net->loggingIn && net->checkingPlayer; }));
  // The scene goes: the component's object first, then the button with the call's frame.
  platform::Engine::Destroy(&net->GetGameObject());
  // The order matters: with the button first, the guards would run while the component still
  // exists and the test would prove nothing.
  platform::Engine::Destroy(button);
  platform::Engine::Tick(0);
  EXPECT_FALSE(HVNetworkCore::Current());
  // The next scene's component logs in as if nothing had happened.
  TestNetwork* next = StartNetwork();
  ASSERT_TRUE(RunUntil([&] { return LoggedIn() && !next->IsInitializing(); }));
  EXPECT_FALSE(next->loggingIn);
  EXPECT_FALSE(next->checkingPlayer);
}

}  // namespace
}  // namespace logintest
