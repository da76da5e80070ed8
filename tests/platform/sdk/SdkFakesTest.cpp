/*
 * Checks that the fakes for social networking and push notifications can stand in for the real
 * services. Each test installs a fresh fake and sends calls to it directly or through the current
 * instance. It then plays the service's part through Respond or Open and reads back what was
 * recorded or called.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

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
  // Adding the bool r.cancelled counts cancelled answers, so the final 1 shows both that the
  // callback ran once and that the flag came through.
  SocialNetwork::Current().AppRequest(options, [&](const AppRequestResult& r) { answers += r.cancelled; });
  AppRequestResult cancelled;
  cancelled.cancelled = true;
  // Only request 0 exists, so index 1 is refused without using up the pending request.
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
  // The handler is already set here, but a notification opened before EndInit is refused and not
  // kept for later, which is why opened ends at 1 and not 2.
  EXPECT_FALSE(fake.Open({}));
  fake.EndInit();
  EXPECT_TRUE(fake.Open({}));
  EXPECT_EQ(opened, 1);
  PushNotifications::SetCurrent(nullptr);
}

TEST(SocialNetworkFake, DropsTheOldestQuarterWhenFullAndKeepsOrderAndContent) {
  FakeSocialNetwork& fake = FakeSocialNetwork::Install();
  const std::size_t cap = FakeSocialNetwork::kEventCapacity;
  for (std::size_t i = 0; i < cap; ++i)
    fake.LogAppEvent("e" + std::to_string(i), 1.0, {{"a", "1"}, {"b", "2"}});
  // Past the cap: the oldest quarter goes; the new records reuse old storage, so nothing of theirs may linger.
  for (std::size_t i = cap; i < cap + 10; ++i) fake.LogAppEvent("e" + std::to_string(i), std::nullopt, {{"c", "3"}});
  // With a cap of 100, 25 records go and 75 + 10 = 85 remain, starting at e25. The sum needs a
  // single trim, so a quarter of the cap must be at least ten.
  ASSERT_EQ(fake.events.size(), cap - cap / 4 + 10);
  EXPECT_EQ(fake.events.front().name, "e" + std::to_string(cap / 4));
  for (std::size_t k = 0; k < 10; ++k) {
    const AppEvent& e = fake.events[cap - cap / 4 + k];
    EXPECT_EQ(e.name, "e" + std::to_string(cap + k));
    EXPECT_FALSE(e.valueToSum.has_value());
    ASSERT_EQ(e.parameters.size(), 1u);
    EXPECT_EQ(e.parameters[0], (std::pair<std::string, std::string>{"c", "3"}));
  }
  EXPECT_EQ(fake.events[cap - cap / 4 - 1].name, "e" + std::to_string(cap - 1));
}
