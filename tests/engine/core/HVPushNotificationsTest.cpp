/*
 * Checks that the HVPushNotifications component sets up the push service when it starts, and which
 * ids it accepts. A fake service records the name of each call, so the tests can compare order as
 * well as arguments. The application id is static and is set before the component's first frame,
 * which passes it on.
 */
#include "engine/core/HVPushNotifications.h"

#include <gtest/gtest.h>

#include "CoreTestFixture.h"
#include "platform/sdk/PushNotifications.h"

namespace HVEngine::External {
namespace {

class PushNotificationsTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    sdk = &platform::FakePushNotifications::Install();
  }
  void TearDown() override {
    // The fake is installed globally, so it has to be taken out again for the tests that follow.
    platform::PushNotifications::SetCurrent(nullptr);
    CoreTest::TearDown();
  }
  platform::FakePushNotifications* sdk = nullptr;
};

TEST_F(PushNotificationsTest, StartsTheServiceWithTheConfiguredIdWhenItStarts) {
  EXPECT_EQ(HVPushNotifications::ApplicationId(), HVPushNotifications::kDefaultApplicationId);
  ASSERT_TRUE(HVPushNotifications::SetApplicationId("1b4e28ba-2fa1-11d2-883f-0016d3cca427"));
  platform::GameObject::Create("Push")->AddComponent<HVPushNotifications>();
  EXPECT_TRUE(sdk->calls.empty());  // not before the component starts
  Frame();
  // The order is part of the check: the opened handler is set between StartInit and EndInit.
  EXPECT_EQ(sdk->calls,
            (std::vector<std::string>{"StartInit", "SetNotificationOpenedHandler", "EndInit", "SetInFocusDisplay"}));
  EXPECT_EQ(sdk->applicationId, "1b4e28ba-2fa1-11d2-883f-0016d3cca427");
  EXPECT_FALSE(sdk->senderId.has_value());
  EXPECT_EQ(sdk->inFocusDisplay, platform::InFocusDisplay::Notification);
  EXPECT_TRUE(sdk->Open({"t", "b", "{}"}));  // handled, and nothing happens
  Frame();
  // Still the four calls from the start: neither the opened notification nor another frame repeats
  // the setup.
  EXPECT_EQ(sdk->calls.size(), 4u);
}

TEST_F(PushNotificationsTest, OnlyAGuidTextIsAcceptedAsTheId) {
  // Each rejected row breaks one rule: no hyphens, a digit short, a letter that is not
  // hexadecimal, an underscore for a hyphen, and no text at all. Upper case is accepted and kept
  // as given.
  struct Case {
    const char* id;
    bool ok;
  } cases[] = {
      {"1B4E28BA-2FA1-11D2-883F-0016D3CCA427", true},  {"1b4e28ba2fa111d2883f0016d3cca427", false},
      {"1b4e28ba-2fa1-11d2-883f-0016d3cca42", false},  {"1b4e28ba-2fa1-11d2-883f-0016d3cca42g", false},
      {"1b4e28ba-2fa1-11d2-883f_0016d3cca427", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Brings back the default id, so a rejected row does not see the id accepted before it.
    HVPushNotifications::ResetStatics();
    platform::LogCapture log;
    EXPECT_EQ(HVPushNotifications::SetApplicationId(c.id), c.ok);
    EXPECT_EQ(HVPushNotifications::ApplicationId(), c.ok ? c.id : HVPushNotifications::kDefaultApplicationId);
    EXPECT_EQ(log.Contains("not a GUID"), !c.ok);
  }
}

}  // namespace
}  // namespace HVEngine::External
