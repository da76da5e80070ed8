#include "engine/dialogs/HVPlayerMessage.h"

#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "engine/network/HVMetaBlock.h"
#include "engine/network/PlayerServicesPort.h"

namespace HVEngine::Dialogs {
namespace {

using Network::MessageData;
using Network::playerServices;

std::vector<std::string> claims;
bool ClaimsSubjectA(const MessageData& m) {
  claims.push_back("A:" + std::to_string(m.Created_Time));
  return m.Subject == "A";
}

class PlayerMessageTest : public testing::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    claims.clear();
  }
  static HVPlayerMessage* Notice() { return HVComponent::GetInstance<HVPlayerMessage>(false); }
  static std::string NoticeText() {
    HVPlayerMessage* n = Notice();
    return n && n->messageLabel ? n->messageLabel->Text() : "<none>";
  }
};

TEST_F(PlayerMessageTest, TheMetaBlockRefillsTheQueueThroughThePort) {
  playerServices.RegisterHandlers();
  HVPlayerMessage::messagesViewed.Mark(1);
  HVPlayerMessage::systemMessagesViewed = 9;
  Network::httpResponse<Network::httpGenericData> r;
  ASSERT_TRUE(platform::ParseJson(R"({"meta":{"status":"ok","player_messages":{"k":{"Created_Time":"4",
      "Subject":"Notify Player"}},"system_messages":{"s":{"Created_Time":6}}}})",
                                  r));
  Network::HVMetaBlock::ParseMeta({}, "a/tick.php", r.meta, true, {});
  ASSERT_EQ(HVPlayerMessage::messageQueue.size(), 2u);
  EXPECT_FALSE(HVPlayerMessage::messageQueue[0].isSystemMessage);
  EXPECT_TRUE(HVPlayerMessage::messageQueue[1].isSystemMessage);
  EXPECT_TRUE(HVPlayerMessage::messagesViewed.empty());  // a mark made meanwhile is not acknowledged
  EXPECT_EQ(playerServices.SystemMessagesViewed(), -1);
  EXPECT_EQ(playerServices.BuildMessageString(), "");

  // Registration repeats at every network component's creation and keeps one of each.
  playerServices.RegisterHandlers();
  EXPECT_EQ(HVPlayerMessage::messageHandlers.size(), 2u);
  EXPECT_EQ(Network::HVGameEvents::eventHandlers.size(), 1u);
}

TEST_F(PlayerMessageTest, TheChainClaimsLevelUpsAndJackpotNewsBeforeTheDefault) {
  playerServices.RegisterHandlers();
  const std::int64_t now = Now();
  HVPlayerMessage::messageQueue = {Message(now - 4, "New Level", false, R"({"Level":"Gold 5"})"),
                                   Message(now - 3, "New Level", false, R"({"Level":"Gold 6"})"),
                                   Message(now - 2, "Jackpot Notify", false, R"({"game_name":"x"})"),
                                   Message(now - 1, "Player Progress", false, "Halfway")};
  HVPlayerMessage::ProcessMessages();
  ASSERT_TRUE(HVLevelProgress::levelUpMessage);
  EXPECT_EQ(HVLevelProgress::levelUpMessage->Created_Time, now - 4);  // one level-up at a time
  EXPECT_FALSE(HVJackpotWonSmall::jackpotMsg);                        // claimed, but no toast in the lobby
  ASSERT_EQ(HVPlayerMessage::handledMessages.size(), 1u);
  EXPECT_EQ(HVPlayerMessage::handledMessages[0].Subject, "Player Progress");
  EXPECT_EQ(HVPlayerMessage::BuildMessageString(), "");  // nothing shown, nothing acknowledged
}

TEST_F(PlayerMessageTest, OnlyDueUnviewedMessagesAreOfferedInOrder) {
  HVPlayerMessage::RegisterHandler(HVPlayerMessage::Handler::Of<&ClaimsSubjectA>());
  HVPlayerMessage::RegisterHandler(HVPlayerMessage::Handler::Of<&ClaimsSubjectA>());
  const std::int64_t now = Now();
  MessageData expired = Message(now - 10, "A");
  expired.Expiry_Time = now - 1;
  HVPlayerMessage::messageQueue = {Message(now - 5, "A"), Message(now + 1'000'000, "A"), expired,
                                   Message(now - 4, "A"), Message(now - 3, "A", true),   Message(now - 2, "B")};
  HVPlayerMessage::messagesViewed.Mark(now - 4);
  HVPlayerMessage::ProcessMessages();
  const auto t = [&](std::int64_t d) { return "A:" + std::to_string(now + d); };
  EXPECT_EQ(claims, (std::vector<std::string>{t(-5), t(-3), t(-2)}));
  ASSERT_EQ(HVPlayerMessage::handledMessages.size(), 1u);  // "B" fell to the default handler
  EXPECT_EQ(HVPlayerMessage::handledMessages[0].Subject, "B");
  EXPECT_TRUE(HVPlayerMessage::ignore);
  EXPECT_EQ(Notice(), nullptr);  // the notice opens only for "Notify Player"

  HVPlayerMessage::ProcessMessages();  // offered again, but waits only once
  EXPECT_EQ(HVPlayerMessage::handledMessages.size(), 1u);
}

TEST_F(PlayerMessageTest, MarkingViewedAcknowledgesByKind) {
  struct Case {
    std::vector<std::pair<std::int64_t, bool>> marks;  ///< created time, system
    const char* playerRead;
    std::int64_t systemRead;
  };
  const Case cases[] = {
      {{}, "", -1},
      {{{5, false}, {3, false}, {5, false}}, "5,3", -1},
      {{{8, true}, {4, true}, {2, false}}, "2", 8},
  };
  for (const Case& c : cases) {
    HVPlayerMessage::ReplaceMessages({});
    for (auto [t, system] : c.marks) HVPlayerMessage::MarkAsViewed(Message(t, "x", system));
    HVPlayerMessage::MarkAsViewed(nullptr);
    EXPECT_EQ(playerServices.BuildMessageString(), c.playerRead);
    EXPECT_EQ(playerServices.SystemMessagesViewed(), c.systemRead);
  }
}

TEST_F(PlayerMessageTest, NoticeShowsWaitingMessagesOneAfterTheOther) {
  const std::int64_t now = Now();
  MessageData first = Message(now - 2, "Notify Player", false, "Hello");
  first.Delay = 2;
  MessageData second = Message(now - 1, "Other", true, "World");  // 0 s delay shows for 1 s
  HVPlayerMessage::messageQueue = {first, second};
  HVPlayerMessage::ProcessMessages();
  ASSERT_NE(Notice(), nullptr);
  Frame();
  EXPECT_EQ(NoticeText(), "Hello");
  EXPECT_EQ(HVPlayerMessage::BuildMessageString(), std::to_string(now - 2));
  Seconds(2.05);
  EXPECT_EQ(NoticeText(), "World");
  EXPECT_EQ(HVPlayerMessage::systemMessagesViewed, now - 1);
  HVPlayerMessage::ProcessMessages();  // both viewed: neither waits again
  EXPECT_TRUE(HVPlayerMessage::handledMessages.empty());
  Seconds(1.1);
  EXPECT_EQ(Notice(), nullptr);
}

TEST_F(PlayerMessageTest, NoticeSkipsMessagesTheQueueNoLongerHolds) {
  const std::int64_t now = Now();
  HVPlayerMessage::messageQueue = {Message(now - 2, "Notify Player", false, "Gone"),
                                   Message(now - 1, "Notify Player", false, "Kept")};
  HVPlayerMessage::ProcessMessages();
  HVPlayerMessage::ReplaceMessages({Message(now - 1, "Notify Player", false, "Kept")});  // a newer answer
  Frame();
  EXPECT_EQ(NoticeText(), "Kept");
  EXPECT_EQ(HVPlayerMessage::BuildMessageString(), std::to_string(now - 1));
}

}  // namespace
}  // namespace HVEngine::Dialogs
