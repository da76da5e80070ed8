/*
 * Follows player and system messages from the server's answer to the acknowledgement that goes
 * back. A refill replaces messageQueue, ProcessMessages offers the due and unviewed entries to the
 * registered handlers in order, and what none of them claims can wait in handledMessages for the
 * notice. Showing a message marks it as viewed: player messages as a list of times, system
 * messages as one highest time. A later refill drops only the marks that its request carried. This
 * state is static, so it outlives any single notice.
 */
#include "engine/dialogs/HVPlayerMessage.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "engine/network/HVMetaBlock.h"
#include "engine/network/HVNetworkCore.h"
#include "engine/network/PlayerServicesPort.h"

namespace HVEngine::Dialogs {

/// Stands in for the gameplay's level bar, which the default handler finds by its class name.
class HVPlayerProgress : public HVComponent {
  HV_COMPONENT(HVPlayerProgress, HVComponent)
 public:
  // Registers the method under its name, so that it can be called without the caller knowing this
  // class.
  static void Describe(platform::TypeBuilder<HVPlayerProgress>& t) {
    t.Message("SetProgressText", &HVPlayerProgress::SetProgressText);
  }
  void SetProgressText(std::string text) { texts.push_back(std::move(text)); }
  std::vector<std::string> texts;
};

namespace {

using Network::MessageAcks;
using Network::MessageData;
using Network::playerServices;

std::vector<std::string> claims;
// Records the message before deciding, so claims lists what was offered, including messages that
// are then declined.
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
  // Marks made before the refill, to see whether an answer that confirms nothing leaves them
  // alone.
  HVPlayerMessage::messagesViewed.Mark(1);
  HVPlayerMessage::systemMessagesViewed = 9;
  Network::httpResponse<Network::httpGenericData> r;
  ASSERT_TRUE(platform::ParseJson(R"({"meta":{"status":"ok","player_messages":{"k":{"Created_Time":"4",
      "Subject":"Notify Player"}},"system_messages":{"s":{"Created_Time":6}}}})",
                                  r));
  Network::HVMetaBlock::ParseMeta({}, "a/tick.php", r.meta, true, {});
  // The system flag comes from the block in which a message arrived, not from the message itself.
  // Created_Time is read both as a string and as a number.
  ASSERT_EQ(HVPlayerMessage::messageQueue.size(), 2u);
  EXPECT_FALSE(HVPlayerMessage::messageQueue[0].isSystemMessage);
  EXPECT_TRUE(HVPlayerMessage::messageQueue[1].isSystemMessage);
  // An answer to a request that carried no acknowledgement keeps the marks: they are still to be sent.
  EXPECT_EQ(playerServices.BuildMessageString(), "1");
  EXPECT_EQ(playerServices.SystemMessagesViewed(), 9);

  // Registration repeats at every network component's creation and keeps one of each.
  playerServices.RegisterHandlers();
  EXPECT_EQ(HVPlayerMessage::messageHandlers.size(), 2u);
  EXPECT_EQ(Network::HVGameEvents::eventHandlers.size(), 1u);
}

TEST_F(PlayerMessageTest, ARefillForgetsOnlyTheMarksTheAnsweredRequestCarried) {
  // What is left is what was marked minus what was carried: {3, 5} less {3} leaves "5". The system
  // mark is a single number, so it falls back to -1 when the carried value covers it and stays
  // when it is newer, as 12 is against 8.
  struct Case {
    const char* name;
    std::vector<std::int64_t> marked;  ///< player messages shown
    std::int64_t systemMark;
    MessageAcks carried;
    const char* playerLeft;
    std::int64_t systemLeft;
  };
  const Case cases[] = {
      {"everything carried", {3, 5}, 8, {{3, 5}, 8}, "", -1},
      {"a mark made while the request was under way", {3, 5}, 8, {{3}, 8}, "5", -1},
      {"a newer system mark than the one carried", {}, 12, {{}, 8}, "", 12},
      {"nothing carried (a get)", {3}, 4, {}, "3", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HVPlayerMessage::messagesViewed.clear();
    for (std::int64_t t : c.marked) HVPlayerMessage::messagesViewed.Mark(t);
    HVPlayerMessage::systemMessagesViewed = c.systemMark;
    HVPlayerMessage::ReplaceMessages({}, c.carried);
    EXPECT_EQ(HVPlayerMessage::BuildMessageString(), c.playerLeft);
    EXPECT_EQ(HVPlayerMessage::systemMessagesViewed, c.systemLeft);
  }
}

TEST_F(PlayerMessageTest, TheChainClaimsLevelUpsAndJackpotNewsBeforeTheDefault) {
  playerServices.RegisterHandlers();
  platform::GameObject::Create("Network")->AddComponent<Network::HVNetworkCore>()->online = false;
  const std::int64_t now = Now();
  HVPlayerMessage::messageQueue = {Message(now - 4, "New Level", false, R"({"Level":"Gold 5","Coins":"10"})"),
                                   Message(now - 3, "New Level", false, R"({"Level":"Gold 6","Coins":"10"})"),
                                   Message(now - 2, "Jackpot Notify", false, R"({"game_name":"x"})"),
                                   Message(now - 1, "Player Progress", false, "Halfway")};
  HVPlayerMessage::ProcessMessages();
  ASSERT_TRUE(HVLevelProgress::progressMsg);
  EXPECT_EQ(HVLevelProgress::progressMsg->Created_Time, now - 4);  // one level-up at a time
  EXPECT_FALSE(HVJackpotWonSmall::jackpotMsg);                     // claimed, but no toast in the lobby
  // One entry means that the second level-up was claimed as well, although its slot was taken. Had
  // it been declined, it would be waiting here for the notice.
  ASSERT_EQ(HVPlayerMessage::handledMessages.size(), 1u);
  EXPECT_EQ(HVPlayerMessage::handledMessages[0].Subject, "Player Progress");
  EXPECT_EQ(HVPlayerMessage::BuildMessageString(), "");  // nothing shown, nothing acknowledged
}

TEST_F(PlayerMessageTest, OnlyDueUnviewedMessagesAreOfferedInOrderBoundsIncluded) {
  HVPlayerMessage::RegisterHandler(HVPlayerMessage::Handler::Of<&ClaimsSubjectA>());
  // Registering the same handler again must have no effect; otherwise the declined "B" message
  // would appear twice in claims.
  HVPlayerMessage::RegisterHandler(HVPlayerMessage::Handler::Of<&ClaimsSubjectA>());
  const std::int64_t now = Now();
  MessageData expired = Message(now - 10, "A");
  expired.Expiry_Time = now - 1;
  MessageData endsNow = Message(now - 20, "A");  // both bounds are inclusive
  endsNow.Expiry_Time = now;
  HVPlayerMessage::messageQueue = {Message(now - 5, "A"), Message(now + 1'000'000, "A"), expired,
                                   Message(now - 4, "A"), Message(now - 3, "A", true),   Message(now, "A"),
                                   endsNow,               Message(now - 2, "B")};
  HVPlayerMessage::messagesViewed.Mark(now - 4);
  HVPlayerMessage::ProcessMessages();
  const auto t = [&](std::int64_t d) { return "A:" + std::to_string(now + d); };
  // The order is that of the queue, not of time, so now - 20 comes after now. Missing are the
  // message from the future, the expired one and the one already marked as viewed.
  EXPECT_EQ(claims, (std::vector<std::string>{t(-5), t(-3), t(0), t(-20), t(-2)}));
  ASSERT_EQ(HVPlayerMessage::handledMessages.size(), 1u);  // "B" fell to the default handler
  EXPECT_EQ(HVPlayerMessage::handledMessages[0].Subject, "B");
  EXPECT_TRUE(HVPlayerMessage::ignore);
  EXPECT_EQ(Notice(), nullptr);  // the notice opens only for "Notify Player"

  HVPlayerMessage::ProcessMessages();  // offered again, but waits only once
  EXPECT_EQ(HVPlayerMessage::handledMessages.size(), 1u);
}

TEST_F(PlayerMessageTest, OnlyTheFirstMessageOfAPassToReachTheDefaultSetsTheProgressText) {
  auto* bar = platform::GameObject::Create("Bar")->AddComponent<HVPlayerProgress>();
  const std::int64_t now = Now();
  HVPlayerMessage::messageQueue = {Message(now - 2, "Notify Player", false, "Hello"),
                                   Message(now - 1, "Player Progress", false, "Halfway")};
  HVPlayerMessage::ProcessMessages();
  EXPECT_TRUE(bar->texts.empty()) << "the notice came first in this pass";
  Frame();  // the notice shows "Hello" and so acknowledges it
  ASSERT_EQ(NoticeText(), "Hello");
  // With "Hello" viewed, the progress message is now the first to reach the default handler, so
  // three passes set the text three times.
  for (int pass = 0; pass < 3; ++pass) HVPlayerMessage::ProcessMessages();
  EXPECT_EQ(bar->texts, (std::vector<std::string>(3, "Halfway"))) << "every pass, until a notice shows it";
  EXPECT_EQ(HVPlayerMessage::BuildMessageString(), std::to_string(now - 2)) << "the text alone acknowledges nothing";
  // Without a delay of its own a message stays for one second, so 1.05 s is just enough to move
  // on.
  Seconds(1.05);  // the notice goes on to the waiting progress message
  EXPECT_EQ(NoticeText(), "Halfway");
  HVPlayerMessage::ProcessMessages();
  // Once the notice has shown the message it counts as viewed and is no longer offered, so the
  // count stays at 3.
  EXPECT_EQ(bar->texts.size(), 3u);
}

TEST_F(PlayerMessageTest, MarkingViewedAcknowledgesByKind) {
  struct Case {
    // Player marks keep the order in which they were made and drop repeats, so 5, 3, 5 reads
    // "5,3". System marks keep the highest time, so 4 after 8 changes nothing, and -1 means that
    // there is none.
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
    HVPlayerMessage::messagesViewed.clear();
    HVPlayerMessage::systemMessagesViewed = -1;
    for (auto [t, system] : c.marks) HVPlayerMessage::MarkAsViewed(Message(t, "x", system));
    // A null message must leave the marks as they are.
    HVPlayerMessage::MarkAsViewed(nullptr);
    EXPECT_EQ(playerServices.BuildMessageString(), c.playerRead);
    EXPECT_EQ(playerServices.SystemMessagesViewed(), c.systemRead);
  }
}

TEST_F(PlayerMessageTest, NoticeShowsEachMessageForItsDelay) {
  // Only a positive, finite delay is used. Zero, a negative number, NaN and infinity fall back to
  // one second, so that no message flashes past or stays for good.
  const struct {
    float delay;
    double seconds;
  } cases[] = {{0, 1},
               {2.5f, 2.5},
               {-3, 1},
               {std::numeric_limits<float>::quiet_NaN(), 1},
               {std::numeric_limits<float>::infinity(), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    MessageData m = Message(1, "x");
    m.Delay = c.delay;
    EXPECT_EQ(HVPlayerMessage::ShowSeconds(m), c.seconds);
  }
  const std::int64_t now = Now();
  MessageData first = Message(now - 2, "Notify Player", false, "Hello");
  first.Delay = 2.5f;
  // This subject would not open a notice by itself, but the one opened by the first message goes
  // on to show it.
  MessageData second = Message(now - 1, "Other", true, "World");
  HVPlayerMessage::messageQueue = {first, second};
  HVPlayerMessage::ProcessMessages();
  ASSERT_NE(Notice(), nullptr);
  Frame();
  EXPECT_EQ(NoticeText(), "Hello");
  EXPECT_EQ(HVPlayerMessage::BuildMessageString(), std::to_string(now - 2));
  // The two waits, 2.4 s and then 2.55 s in total, bracket the first message's delay of 2.5 s.
  Seconds(2.4);
  EXPECT_EQ(NoticeText(), "Hello");
  Seconds(0.15);
  EXPECT_EQ(NoticeText(), "World");
  EXPECT_EQ(HVPlayerMessage::systemMessagesViewed, now - 1);
  HVPlayerMessage::ProcessMessages();  // both viewed: neither waits again
  EXPECT_TRUE(HVPlayerMessage::handledMessages.empty());
  // The second message has been up for about 0.05 s, so 0.9 s more stays within its one second and
  // the next 0.2 s goes past it.
  Seconds(0.9);
  EXPECT_NE(Notice(), nullptr);
  Seconds(0.2);
  EXPECT_EQ(Notice(), nullptr);
}

TEST_F(PlayerMessageTest, AWaitingMessageIsShownOnceAsTheAnswersCarryItAndDroppedWhenTheyNoLongerDo) {
  const std::int64_t now = Now();
  HVPlayerMessage::messageQueue = {Message(now - 2, "Notify Player", false, "Gone"),
                                   Message(now - 1, "Notify Player", false, "Kept")};
  HVPlayerMessage::ProcessMessages();
  // A newer answer: the first is gone, the second comes again with a new text.
  HVPlayerMessage::ReplaceMessages({Message(now - 1, "Notify Player", false, "Kept, as now")});
  ASSERT_EQ(HVPlayerMessage::handledMessages.size(), 1u);
  // The kept message is still unviewed and so is offered again; it must be matched to its waiting
  // entry, or it would be shown twice.
  HVPlayerMessage::ProcessMessages();
  EXPECT_EQ(HVPlayerMessage::handledMessages.size(), 1u) << "one entry per message";
  Frame();
  EXPECT_EQ(NoticeText(), "Kept, as now");
  EXPECT_EQ(HVPlayerMessage::BuildMessageString(), std::to_string(now - 1));
  Seconds(1.1);
  EXPECT_EQ(Notice(), nullptr) << "shown once";
}

}  // namespace
}  // namespace HVEngine::Dialogs
