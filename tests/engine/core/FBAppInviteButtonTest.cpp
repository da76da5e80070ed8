/*
 * Checks two social buttons against a fake network that records what they send. A tap on the
 * invite button must leave one event and one request, while the like button must leave neither.
 * The fake is installed after the engine reset and taken out before the closing one, and the tests
 * read its records through `sdk`.
 */
#include "engine/core/FBAppInviteButton.h"

#include <gtest/gtest.h>

#include "CoreTestFixture.h"
#include "engine/core/FBLikeButton.h"
#include "platform/core/Input.h"
#include "platform/sdk/SocialNetwork.h"

namespace HVEngine::External {
namespace {

// Inside HVEngine, `testing` names HVEngine::testing and not GoogleTest's namespace, so CoreTest
// is the project's own fixture.
class SocialButtonsTest : public testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    sdk = &platform::FakeSocialNetwork::Install();
  }
  void TearDown() override {
    platform::SocialNetwork::SetCurrent(nullptr);
    CoreTest::TearDown();
  }
  platform::FakeSocialNetwork* sdk = nullptr;
};

TEST_F(SocialButtonsTest, InviteReportsAndOpensTheRequestDialogWithTheMessageOnly) {
  auto* button = platform::GameObject::Create("Invite");
  button->AddComponent<platform::Collider>();
  button->AddComponent<FBAppInviteButton>();
  Frame();
  ASSERT_TRUE(platform::Input::Tap(*button));
  // Asserted rather than expected, because the next line indexes the first entry.
  ASSERT_EQ(sdk->events.size(), 1u);
  EXPECT_EQ(sdk->events[0].name, "APP INVITE");
  ASSERT_EQ(sdk->requests.size(), 1u);
  const auto& o = sdk->requests[0].options;
  EXPECT_EQ(o.message, "Come play this great game!");
  EXPECT_TRUE(o.to.empty() && o.filters.empty() && o.excludeIds.empty());
  EXPECT_FALSE(o.maxRecipients || o.data || o.title);
  EXPECT_TRUE(sdk->Respond(0, {}));  // the result is taken and ignored
}

TEST_F(SocialButtonsTest, LikeButtonDoesNothingAndItsAnswerRecordReads) {
  auto* button = platform::GameObject::Create("Like");
  button->AddComponent<platform::Collider>();
  button->AddComponent<FBLikeButton>();
  Frame();
  platform::Input::Tap(*button);
  // The message is also sent by name, so the empty records below do not depend on the tap alone
  // reaching a handler.
  button->SendMessage("OnLikeClick");
  EXPECT_TRUE(sdk->events.empty());
  EXPECT_TRUE(sdk->requests.empty());

  FBLikeButton::LikesResponse likes;
  ASSERT_TRUE(platform::FromJson(
      platform::Json::parse(R"({"data": [{"id": "7", "name": "Ann"}], "summary": {"total_count": 12}})"), likes));
  ASSERT_EQ(likes.data.size(), 1u);
  EXPECT_EQ(likes.data[0].name, "Ann");
  EXPECT_EQ(likes.summary.total_count, 12);
}

}  // namespace
}  // namespace HVEngine::External
