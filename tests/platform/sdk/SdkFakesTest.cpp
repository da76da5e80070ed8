#include <gtest/gtest.h>

#include "platform/sdk/PushNotifications.h"
#include "platform/sdk/SocialNetwork.h"

using namespace platform;

TEST(SocialNetworkFake, RecordsEventsInOrderAndAnswersARequestOnce) {
  FakeSocialNetwork& fake = FakeSocialNetwork::Install();
  EXPECT_EQ(&SocialNetwork::Current(), &fake);
  SocialNetwork::Current().LogAppEvent("SPEND_CREDITS", 0.0, {{"fb_content_id", "Lobby"}, {"fb_currency", "credits"}});
  ASSERT_EQ(fake.events.size(), 1u);
  EXPECT_EQ(fake.events[0].parameters[1].first, "fb_currency");

  int answers = 0;
  AppRequestOptions options;
  options.message = "hi";
  SocialNetwork::Current().AppRequest(options, [&](const AppRequestResult& r) { answers += r.cancelled; });
  AppRequestResult cancelled;
  cancelled.cancelled = true;
  EXPECT_FALSE(fake.Respond(1, cancelled));
  EXPECT_TRUE(fake.Respond(0, cancelled));
  EXPECT_FALSE(fake.Respond(0, cancelled));
  EXPECT_EQ(answers, 1);
}

TEST(PushNotificationsFake, OpenedNotificationsReachTheHandlerOnlyAfterInit) {
  FakePushNotifications& fake = FakePushNotifications::Install();
  int opened = 0;
  fake.StartInit("a", std::nullopt);
  fake.SetNotificationOpenedHandler([&](const PushNotification&) { ++opened; });
  EXPECT_FALSE(fake.Open({}));
  fake.EndInit();
  EXPECT_TRUE(fake.Open({}));
  EXPECT_EQ(opened, 1);
  PushNotifications::SetCurrent(nullptr);
}
