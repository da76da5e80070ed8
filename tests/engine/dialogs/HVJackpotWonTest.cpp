/*
 * Drives jackpot announcements from the incoming event to the closed dialog, and the small toast
 * for other players' wins. A claimed event is parked in jackpotEvt; once the pop-up gate opens,
 * the matching HVJackpotWon variant appears, the event is acknowledged and the slot is free again.
 * The toast does the same with jackpotMsg, fed by messages instead of events. These slots and the
 * gate's hooks are static, so tests that loop over cases rebuild the fixture for each one, and a
 * replaced hook is put back at the end.
 */
#include "engine/dialogs/HVJackpotWon.h"

#include <string>

#include "DialogsTestFixture.h"
#include "engine/core/HVMusicSource.h"
#include "engine/dialogs/HVBeAFanDialog.h"
#include "engine/dialogs/HVJackpotWonSmall.h"
#include "engine/dialogs/HVPopupGate.h"
#include "platform/core/Random.h"
#include "platform/media/AudioSource.h"

namespace HVEngine::Dialogs {
namespace {

using Network::EventData;
using Network::HVGameEvents;

class Blocker : public HVComponent {
  HV_COMPONENT(Blocker, HVComponent)
};

class JackpotWonTest : public testing::DialogsTest {
 protected:
  static EventData Jackpot(std::int64_t created, const char* type, const std::string& data) {
    EventData e;
    e.created_time = created;
    e.event = type;
    e.data = data;
    return e;
  }
  // The lookup by base type also finds the variants, so the type name tells which one is open. An
  // empty string means that none is.
  static std::string Shown() {
    HVJackpotWon* d = HVComponent::GetInstance<HVJackpotWon>(false);
    return d ? d->GetType().Name() : "";
  }
};

TEST_F(JackpotWonTest, EventTypeAndNameChooseTheVariant) {
  struct Case {
    const char* type;
    const char* name;
    const char* variant;
  };
  const Case cases[] = {
      {"game jackpot", "Minor", "HVJackpotWonMinor"},   {"game jackpot", "Grand", "HVJackpotWonMajor"},
      {"vip jackpot", "VIP", "HVJackpotWonVIP"},        {"vip jackpot", "VIP Major", "HVJackpotWonVIPMajor"},
      {"vip jackpot", "Other", "HVJackpotWonVIPMinor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    // A fresh fixture per case keeps the previous dialog and its acknowledgement from answering
    // for this one.
    TearDown();
    SetUp();
    // Coins arrive here as a quoted string and in other tests as a plain number; both forms must
    // be read.
    const EventData evt = Jackpot(11, c.type, std::string(R"({"name":")") + c.name + R"(","coins":"1234567"})");
    EXPECT_TRUE(HVJackpotWon::HandleEvent(evt));
    EXPECT_TRUE(HVGameEvents::eventsViewed.empty());  // acknowledged only once shown
    Frame();
    Frame();
    EXPECT_EQ(Shown(), c.variant);
    auto* dialog = HVComponent::GetInstance<HVJackpotWon>(false);
    ASSERT_TRUE(dialog && dialog->amountLabel);
    EXPECT_EQ(dialog->amountLabel->Text(), "1,234,567");
    EXPECT_EQ(HVGameEvents::BuildEventsString(), "11");
    EXPECT_FALSE(HVJackpotWon::jackpotEvt);
  }
  Seconds(8.1);
  EXPECT_EQ(Shown(), "");
}

TEST_F(JackpotWonTest, OneJackpotAtATimeAndOthersAreNotClaimed) {
  EventData award = Jackpot(1, "award", "{}");
  EXPECT_FALSE(HVJackpotWon::HandleEvent(award));

  HVComponent* blocker = platform::GameObject::Create("Modal")->AddComponent<Blocker>();
  blocker->SetBlockModal(true);  // the gate stays shut while a modal dialog is up
  ASSERT_TRUE(HVComponent::ModalExists());
  EXPECT_TRUE(HVJackpotWon::HandleEvent(Jackpot(2, "game jackpot", R"({"name":"Minor","coins":5})")));
  // Event 3 is claimed too, so the call returns true, but the occupied slot keeps event 2. Only
  // "2" is acknowledged at the end, which leaves event 3 to be offered again.
  EXPECT_TRUE(HVJackpotWon::HandleEvent(Jackpot(3, "game jackpot", R"({"name":"Minor","coins":6})")));
  EXPECT_EQ(HVJackpotWon::jackpotEvt->created_time, 2);  // the second waits for a later pass
  Frame();
  Frame();
  EXPECT_EQ(Shown(), "");
  blocker->SetBlockModal(false);
  Frame();
  Frame();
  EXPECT_EQ(Shown(), "HVJackpotWonMinor");
  EXPECT_EQ(HVGameEvents::BuildEventsString(), "2");
}

TEST_F(JackpotWonTest, TheDialogPlaysItsSoundWaitsForQueuedAwardsAndFadesAfterEightSeconds) {
  platform::GameObject::Create("Music")->AddComponent<HVMusicSource>();
  int queued = 1;
  const auto saved = HVPopupGate::queuedAwards;
  // The lambda refers to a local variable, so the saved hook must be back in place before this
  // test returns.
  HVPopupGate::queuedAwards = [&queued] { return queued; };
  EXPECT_TRUE(HVJackpotWon::HandleEvent(Jackpot(5, "game jackpot", R"({"name":"Minor","coins":900})")));
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Shown(), "") << "an award pop-up queued keeps the gate shut";
  queued = 0;
  Frame();
  Frame();
  EXPECT_EQ(Shown(), "HVJackpotWonMinor");
  int plays = 0;
  for (const auto& e : platform::AudioLog::Entries())
    if (e.kind == platform::AudioEventKind::OneShot && e.clip == "JackpotWonMinor") ++plays;
  EXPECT_EQ(plays, 1);
  Seconds(7.5);
  EXPECT_EQ(Shown(), "HVJackpotWonMinor");
  Seconds(1.5);  // 8 s, then the fade
  EXPECT_EQ(Shown(), "");
  HVPopupGate::queuedAwards = saved;
}

TEST_F(JackpotWonTest, AClosedJackpotDialogAsksTheFanQuestionOnceInSix) {
  // A fixed seed makes the number of questions the same on every run.
  platform::Random::Seed(1234);
  constexpr int kReleases = 1200;
  int asked = 0;
  for (int i = 0; i < kReleases; ++i) {
    HVJackpotWon* dialog = HVComponent::NewInstance<HVJackpotWonMinor>();
    ASSERT_NE(dialog, nullptr);
    dialog->Release();
    dialog->Release();  // a second close asks nothing more
    if (auto* fan = HVComponent::GetInstance<HVBeAFanDialog>(false)) {
      ++asked;
      // Removing the fan dialog here means that one found in the next round can only come from
      // that round's release.
      HVComponent::SafeDestroy(&fan->GetGameObject());
    }
    Frame();
  }
  // 1 in 6 is 200 of 1,200 (1 in 5 would be 240, 1 in 7 about 171).
  EXPECT_GT(asked, 160);
  EXPECT_LT(asked, 235);
}

TEST_F(JackpotWonTest, UnreadableDataIsAcknowledgedNotShown) {
  EXPECT_TRUE(HVJackpotWon::HandleEvent(Jackpot(4, "vip jackpot", "{not json")));
  Frame();
  Frame();
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(HVGameEvents::BuildEventsString(), "4");
  // The slot must be empty again, or the unreadable event would keep later jackpots out.
  EXPECT_FALSE(HVJackpotWon::jackpotEvt);
}

TEST_F(JackpotWonTest, ToastForAnotherPlayersJackpotInThisGame) {
  // Two conditions are told apart here: whether the raw text mentions the current game, and
  // whether the parsed data qualifies. A Platinum win in another game gets a toast only because
  // "thornvale" stands in its unrelated field x; without that mention it is neither shown nor
  // acknowledged.
  struct Case {
    const char* name;
    bool inGame;
    const char* text;
    bool toast;
    bool acknowledged;
  };
  const Case cases[] = {
      {"in the lobby", false, R"({"game_name":"lobby","player_id":"P2","coins":5})", false, false},
      {"another player in this game", true,
       R"({"name":"Major","game_name":"thornvale","player_id":"P2","player_name":"Bo","coins":1500})", true, true},
      {"the player's own jackpot", true, R"({"game_name":"thornvale","player_id":"P1","coins":5})", false, false},
      {"another game", true, R"({"name":"Major","game_name":"other","player_id":"P2","note":"thornvale"})", false,
       false},
      {"platinum of another game", true, R"({"name":"Platinum","game_name":"other","player_id":"P2","x":"thornvale"})",
       true, true},
      {"game not named in the text", true, R"({"name":"Platinum","game_name":"other"})", false, false},
      {"unreadable text is acknowledged, not offered again", true, "thornvale {", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    HVSharedData::currentPlayerID.SetValue(std::string("P1"));
    if (c.inGame) EnterGame("thornvale", "Thornvale");
    const Network::MessageData msg = Message(Now() - 1, "Jackpot Notify", false, c.text);
    // A jackpot message is claimed in every case, even when no toast follows, while a level-up
    // message is declined and left to other handlers.
    EXPECT_TRUE(HVJackpotWonSmall::HandleMessage(msg));
    EXPECT_FALSE(HVJackpotWonSmall::HandleMessage(Message(1, "New Level")));
    Frame();
    auto* toast = HVComponent::GetInstance<HVJackpotWonSmall>(false);
    EXPECT_EQ(toast != nullptr, c.toast);
    EXPECT_EQ(HVPlayerMessage::BuildMessageString(), c.acknowledged ? std::to_string(msg.Created_Time) : "");
    if (!toast) continue;
    // The Platinum case carries no coins, which shows as "0".
    EXPECT_EQ(toast->amount->Text(), c.name == std::string("platinum of another game") ? "0" : "1,500");
    Seconds(6.1);
    EXPECT_EQ(HVComponent::GetInstance<HVJackpotWonSmall>(false), nullptr);
    EXPECT_FALSE(HVJackpotWonSmall::jackpotMsg);
  }
}

}  // namespace
}  // namespace HVEngine::Dialogs
