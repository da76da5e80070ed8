// The social-network login through the fake SDK and the local game server.
#include <string>

#include "platform/core/Log.h"
#include "tests/engine/network/LoginFixture.h"

namespace logintest {
namespace {

using NetworkFBTest = LoginFixture;

TEST_F(NetworkFBTest, SdkLoginOutcomes) {
  const struct {
    const char* name;
    // The members are the error text and the cancelled flag, so an empty initializer stands for a
    // login that worked.
    platform::SocialLoginResult result;
    std::optional<std::string> token;
    int linkPosts;
    bool linked;
  } cases[] = {
      {"user logs in", {}, "fb-user-1", 1, true},
      {"SDK error", {"dialog failed", false}, std::nullopt, 0, false},
      {"cancelled", {"", true}, std::nullopt, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is set up and torn down inside the loop, so each row begins with a new player
    // and no link left from the row before.
    SetUp();
    social->appId = "app-7";
    TestNetwork* net = StartNetwork();
    ASSERT_TRUE(RunUntil(&LoggedIn));
    ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
    // A copy is kept because the link logs the player in again, and the id afterwards must match
    // this one.
    const std::string id = *HVSharedData::currentPlayerID.Value();
    // Planted so that the test can see whether the cached picture is removed; that should happen
    // on a new link but not after an error or a cancel.
    HVPlayerPrefs::SetString("thumbnail", "cached");
    platform::LogCapture log;
    net->FBLogin(true, nullptr);
    EXPECT_FALSE(net->canTick) << "ticking pauses during the login";
    ASSERT_EQ(social->logins.size(), 1u);
    EXPECT_EQ(social->logins[0].permissions, (std::vector<std::string>{"email", "user_friends"}));
    social->RespondLogin(0, c.result, c.token);
    // Ticking resumes after every outcome, which makes it a usable end mark. The extra half second
    // then gives an unwanted link post time to show up in the log.
    ASSERT_TRUE(RunUntil([&] { return net->canTick; }));
    RunFor(0.5);
    const auto posts = server->Log("a/link_facebook.php");
    ASSERT_EQ(static_cast<int>(posts.size()), c.linkPosts);
    EXPECT_EQ(HVSharedData::connectedToFB, c.linked);
    EXPECT_TRUE(LoggedIn());
    EXPECT_EQ(*HVSharedData::currentPlayerID.Value(), id) << "the same player, now linked";
    EXPECT_EQ(HVPlayerPrefs::HasKey("thumbnail"), !c.linked) << "a new link drops the cached picture";
    if (c.linked) {
      EXPECT_FALSE(HVNetworkFB::pendingFBToken.has_value());
      EXPECT_FALSE(log.Contains(*c.token)) << "the token is never logged";
    }
    // A cancelled login has no error text, so the log is not searched for one.
    if (!c.result.error.empty()) {
      EXPECT_TRUE(log.Contains("FBError: " + c.result.error));
    }
    TearDown();
  }
}

// pendingRequest is shared by all components. A post that is destroyed while waiting must give
// back the flag only if it still owns it, not when a newer post has taken it.
TEST_F(NetworkFBTest, ATokenPostCutShortByASceneSwitchLeavesTheNextPostsFlag) {
  TestNetwork* net = StartNetwork();
  ASSERT_TRUE(RunUntil(&LoggedIn));
  ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
  // Both answers are held back so that the two posts are under way at the same time.
  ASSERT_TRUE(server->Fault({{"kind", "delay"}, {"delay", 1.5}, {"path", "a/link_facebook.php"}, {"times", 1}}));
  ASSERT_TRUE(server->Fault({{"kind", "delay"}, {"delay", 1.5}, {"path", "a/email_opt_in.php"}, {"times", 1}}));
  net->FBLogin(false, nullptr);
  social->RespondLogin(0, {}, "fb-user-9");
  ASSERT_TRUE(RunUntil([] { return HVNetworkCore::pendingRequest; }));
  // The next scene's component: its first post takes the flag while the token post still waits.
  TestNetwork* next = StartNetwork();
  ASSERT_TRUE(RunUntil([&] { return !next->IsInitializing(); }));
  bool done = false;
  // The lambda captures nothing and takes its values as parameters, which are copied into the
  // coroutine's frame. Captures would belong to the closure and could be gone when the task
  // resumes.
  auto post = [](TestNetwork* n, bool* flag) -> platform::Task {
    co_await n->TalkToServer<httpGenericData>("a/email_opt_in.php", std::make_shared<platform::Form>(), "", nullptr,
                                              nullptr, nullptr, nullptr, 0);
    *flag = true;
  };
  next->StartTask(post(next, &done));
  ASSERT_TRUE(RunUntil([] { return HVNetworkCore::pendingRequest; }));
  platform::Engine::Destroy(&net->GetGameObject());  // the old scene goes, its token post with it
  Step(0);
  EXPECT_TRUE(HVNetworkCore::pendingRequest) << "the newer post still holds the flag";
  ASSERT_TRUE(RunUntil([&] { return done; }));
  EXPECT_FALSE(HVNetworkCore::pendingRequest);
}

TEST_F(NetworkFBTest, LogoutUnlinksAndAccountResetMakesANewPlayer) {
  TestNetwork* net = StartNetwork();
  ASSERT_TRUE(RunUntil(&LoggedIn));
  ASSERT_TRUE(RunUntil([&] { return !net->IsInitializing(); }));
  net->FBLogin(false, nullptr);
  social->RespondLogin(0, {}, "fb-user-2");
  // The link and the return of ticking are separate steps, so both are awaited before the logout
  // begins.
  ASSERT_TRUE(RunUntil([] { return HVSharedData::connectedToFB; }));
  ASSERT_TRUE(RunUntil([&] { return net->canTick; }));

  bool loggedOut = false;
  net->StartTask(net->LogoutFacebook([&] { loggedOut = true; }));
  ASSERT_TRUE(RunUntil([&] { return loggedOut; }));
  EXPECT_FALSE(HVSharedData::connectedToFB);
  EXPECT_TRUE(LoggedIn()) << "logged in again with the stored key";
  EXPECT_TRUE(net->canTick);

  // A copy of the old id, needed because the account reset replaces the current one.
  const std::string before = *HVSharedData::currentPlayerID.Value();
  // Starts with empty records, so the list of opened screens covers the account reset alone.
  screens = Screens{};
  screens.Install();
  net->StartTask(net->DeleteAccount());
  // Being logged in is not enough, as that is still true when the deletion starts; the id must
  // have changed too.
  ASSERT_TRUE(RunUntil([&] { return LoggedIn() && HVSharedData::currentPlayerID.Value() != before; }));
  EXPECT_EQ(screens.opened, std::vector<std::string>{"EULA"}) << "a new player on this device";
  // The new id must also be stored, or the next start would not find this player.
  EXPECT_EQ(HVPlayerPrefs::GetString("id"), HVSharedData::currentPlayerID.Value());
  ASSERT_TRUE(RunUntil([&] { return net->canTick; }));
}

}  // namespace
}  // namespace logintest
