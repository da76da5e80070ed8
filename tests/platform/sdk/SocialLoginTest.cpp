/*
 * Runs initialisation, login and logout against a fake social network whose answers the test
 * controls. Calls go through the current instance, while the fake holds the pending requests until
 * the test completes them. Each case installs a fake of its own, so request indexes and the call
 * log start afresh.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/SocialNetwork.h"

using namespace platform;

TEST(SocialLoginFake, InitCompletesAtOnceOrWhenHeld) {
  for (const bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "held" : "at once");
    FakeSocialNetwork& fake = FakeSocialNetwork::Install();
    fake.holdInit = hold;
    int done = 0;
    SocialNetwork::Current().Init([&] { ++done; }, nullptr);
    EXPECT_EQ(done, hold ? 0 : 1);
    EXPECT_EQ(SocialNetwork::Current().IsInitialized(), !hold);
    // CompleteInit reports whether an initialisation was waiting. In the run that is not held
    // there is nothing left to complete, so it returns false and done must stay at 1.
    EXPECT_EQ(fake.CompleteInit(), hold);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(SocialNetwork::Current().IsInitialized());
  }
  SocialNetwork::SetCurrent(nullptr);
}

TEST(SocialLoginFake, LoginOutcomes) {
  // The error case supplies a token on purpose: an error must keep the user logged out even when a
  // token comes with it.
  const struct {
    const char* name;
    SocialLoginResult result;
    std::optional<std::string> token;
    bool loggedIn;
  } cases[] = {
      {"user logs in", {}, "user-7", true},
      {"error", {"network down", false}, "user-7", false},
      {"cancelled", {"", true}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSocialNetwork& fake = FakeSocialNetwork::Install();
    fake.appId = "app-1";
    std::vector<std::string> errors;
    SocialNetwork::Current().LogInWithReadPermissions({"email", "user_friends"},
                                                      [&](const SocialLoginResult& r) { errors.push_back(r.error); });
    ASSERT_EQ(fake.logins.size(), 1u);
    EXPECT_EQ(fake.logins[0].permissions, (std::vector<std::string>{"email", "user_friends"}));
    // The callback must not run inside the login call itself; it waits for RespondLogin.
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(fake.RespondLogin(0, c.result, c.token));
    EXPECT_FALSE(fake.RespondLogin(0, c.result, c.token)) << "answered once";
    EXPECT_EQ(errors, std::vector<std::string>{c.result.error});
    EXPECT_EQ(SocialNetwork::Current().IsLoggedIn(), c.loggedIn);
    EXPECT_EQ(SocialNetwork::Current().AccessToken().has_value(), c.loggedIn);
    EXPECT_EQ(SocialNetwork::Current().AppId(), "app-1");
    SocialNetwork::Current().LogOut();
    EXPECT_FALSE(SocialNetwork::Current().IsLoggedIn());
    // The log holds just the two actions; the queries for login state, token and app id made in
    // between leave no entry.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"LogIn", "LogOut"}));
  }
  SocialNetwork::SetCurrent(nullptr);
}
