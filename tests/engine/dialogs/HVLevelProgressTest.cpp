// The level-up dialog and the pop-up gate it waits at: claiming, the gate's
// conditions, the balance hold and the bonus's hand-over, the content.
#include "engine/dialogs/HVLevelProgress.h"

#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "engine/core/HVMusicSource.h"
#include "engine/dialogs/HVGameUnlocked.h"
#include "engine/dialogs/HVPopupGate.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"

namespace HVEngine::Dialogs {
namespace {

using Network::MessageData;

// State behind the fake gate hooks. It outlives a single test, so SetUp resets it before
// installing the hooks that read it.
bool spinning = false;
int awardsQueued = 0;

// Suspends as long as spinning is true, so a test stops the reels by clearing the flag and running
// a frame.
platform::Task WaitForFakeReels() { co_await platform::While([] { return spinning; }); }

class GateBlocker : public HVComponent {
  HV_COMPONENT(GateBlocker, HVComponent)
};

// The lobby's tile classes as the pop-up finds them by name (the lobby sits above the dialogs).
class HVGameLauncher : public HVComponent {
  HV_COMPONENT(HVGameLauncher, HVComponent)

 public:
  // Makes the field reachable by its name, without the class being known at compile time. The
  // unlock test reads it back to see which game the tile was given.
  static void Describe(platform::TypeBuilder<HVGameLauncher>& t) {
    t.Field("GameShortName", &HVGameLauncher::GameShortName);
  }
  std::string GameShortName;
};
class HVStartGame : public HVGameLauncher {
  HV_COMPONENT(HVStartGame, HVGameLauncher)
};

// Runs the level-up dialog without a server or real reels. The gate's hooks read the two globals
// above, the network component is kept offline, and the shown balance starts at 10000, the figure
// that the balance checks below build on.
class LevelProgressTest : public testing::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    spinning = false;
    awardsQueued = 0;
    savedAwards_ = HVPopupGate::queuedAwards;
    HVPopupGate::queuedAwards = [] { return awardsQueued; };
    HVPopupGate::waitForReelsets = &WaitForFakeReels;
    HVPopupGate::reelsSpinning = [] { return spinning; };
    Network::playerServices.RegisterHandlers();
    platform::GameObject::Create("Music")->AddComponent<HVMusicSource>();
    MakeNetwork();
    HVSharedData::playerBalance.SetValue(10000);
  }
  // The award hook is put back only after the base teardown, so anything that asks during it still
  // gets the fake count.
  void TearDown() override {
    DialogsTest::TearDown();
    HVPopupGate::queuedAwards = savedAwards_;
  }

  // Separate from SetUp so that a test can destroy the network component and make another. The
  // component is taken offline before its first frame, and ticking is switched on after it, so
  // that Free() can hold before a dialog opens.
  void MakeNetwork() {
    network = platform::GameObject::Create("Network")->AddComponent<Network::HVNetworkGame>();
    network->online = false;  // no start-up: the test plays the server's part
    Frame();
    network->canTick = true;
  }

  /// A "New Level" message queued and offered once.
  MessageData LevelUp(const std::string& level, const std::string& coins, std::int64_t ago = 1,
                      const std::string& unlocks = "[]") {
    // Level and coins are put inside quotes, but unlocks is pasted in as it is and must be a JSON
    // array. The ago value moves the creation time back, and that time is also what an
    // acknowledgement reports, so two messages in one test need different values.
    MessageData m = Message(Now() - ago, "New Level", false,
                            R"({"Level":")" + level + R"(","Coins":")" + coins + R"(","Gems":"0","Maximum_Bet":"500",)" +
                                R"("Unlocks":[],"Unlock_Names":)" + unlocks + "}");
    HVPlayerMessage::messageQueue.push_back(m);
    HVPlayerMessage::ProcessMessages();
    return m;
  }

  static HVLevelProgress* Dialog() { return HVComponent::GetInstance<HVLevelProgress>(false); }
  // False also when there is no dialog at all, so tests that expect hidden content first assert
  // that the dialog exists.
  static bool ContentShown() {
    HVLevelProgress* d = Dialog();
    platform::GameObject* c = d ? d->GetGameObject().FindChild("Container") : nullptr;
    return c && c->ActiveSelf();
  }
  static std::string Child(const char* path) {
    HVLevelProgress* d = Dialog();
    platform::GameObject* o = d ? d->GetGameObject().FindChild(path) : nullptr;
    auto* l = o ? o->GetComponent<platform::Label>() : nullptr;
    return l ? l->Text() : "<none>";
  }
  // Collects both kinds of playback in log order, so comparing the whole list checks the sequence
  // and also that nothing else was played.
  static std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (const auto& e : platform::AudioLog::Entries())
      if (e.kind == platform::AudioEventKind::Play || e.kind == platform::AudioEventKind::OneShot)
        out.push_back(e.clip);
    return out;
  }
  // Held and Free are not opposites: if only one of the two flags has changed, both return false.
  // A hold that is only half taken or half released therefore fails either check.
  bool Held() const { return !network->updateBalance && !network->canTick; }
  bool Free() const { return network->updateBalance && network->canTick; }

  Network::HVNetworkGame* network = nullptr;

 private:
  std::function<int()> savedAwards_;
};

TEST_F(LevelProgressTest, TheDialogOpensAfterTheReelsStopHoldsTheBalanceAndHandsTheBonusBack) {
  spinning = true;
  const MessageData m = LevelUp("Gold 14", "1500");
  ASSERT_TRUE(HVLevelProgress::progressMsg);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Dialog(), nullptr) << "never over spinning reels";
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 10000);
  EXPECT_TRUE(Free());

  spinning = false;
  // One frame after the reels stop the dialog exists and the balance is held, but its content is
  // still hidden: 10000 - 1500 = 8500.
  Frame();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(HVComponent::ModalExists());
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 8500) << "the bonus is out of the shown balance";
  EXPECT_TRUE(Held());
  EXPECT_FALSE(ContentShown());
  EXPECT_EQ(HVPlayerMessage::BuildMessageString(), "") << "not shown yet";

  // The content follows within two more frames. Acknowledgement and sounds belong to that moment,
  // so a dialog that goes earlier leaves its message to be offered again.
  Frame();
  Frame();
  ASSERT_TRUE(ContentShown());
  EXPECT_EQ(Child("Container/Label-Level"), "14");
  EXPECT_EQ(Child("Container/Label-Amount"), "1,500");
  EXPECT_TRUE(Dialog()->GetGameObject().FindChild("Container/Badge/Gold")->ActiveSelf());
  EXPECT_FALSE(Dialog()->GetGameObject().FindChild("Container/Badge/Silver")->ActiveSelf());
  EXPECT_EQ(HVPlayerMessage::BuildMessageString(), std::to_string(m.Created_Time));
  EXPECT_EQ(Played(), (std::vector<std::string>{"LevelUpWhoosh", "LevelUpJingle"}));

  // The two waits, 1.9 s and then 2.1 s in total, bracket the hand-over at 2 s.
  Seconds(1.9);
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 8500);
  Seconds(0.2);
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 10000) << "handed back after 2 s";
  EXPECT_FALSE(HVSharedData::instantBalance) << "counted up, not jumped";
  EXPECT_TRUE(Free());
  // This brings the time to 9.9 s, just short of 2 + 7.99 = 9.99 s, so the dialog must still be
  // there. The next second goes past that point and covers the fade.
  Seconds(7.8);
  EXPECT_NE(Dialog(), nullptr);
  Seconds(1);
  EXPECT_EQ(Dialog(), nullptr) << "faded out 7.99 s after the hand-over";
  EXPECT_FALSE(HVLevelProgress::progressMsg);
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 10000);
}

TEST_F(LevelProgressTest, OnlyABonusTakenOutComesBackAndOnlyOnce) {
  // The field shownWhileOpen tells whether the bonus was taken out. 1500 is below the balance, so
  // 10000 becomes 8500. An amount equal to or above the balance, a negative one, a word, or 1e999,
  // which is beyond the range of a double, leaves 10000 untouched.
  struct Case {
    const char* name;
    const char* coins;
    double shownWhileOpen;
    bool closeEarly;
  };
  const Case cases[] = {
      {"below the balance", "1500", 8500, false},
      {"closed within 2 s", "1500", 8500, true},
      {"equal to the balance: never taken, so never added", "10000", 10000, false},
      {"above the balance", "25000", 10000, false},
      {"not a number", "lots", 10000, false},
      {"negative", "-500", 10000, false},
      {"not finite", "1e999", 10000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    LevelUp("Chrome 2", c.coins);
    Frame();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(HVSharedData::playerBalance.Value(), c.shownWhileOpen);
    // Half a second is well before the 2 s hand-over, so closing the dialog has to give the bonus
    // back and free the network at once.
    if (c.closeEarly) {
      Seconds(0.5);
      Dialog()->Release();
      Frame();
      EXPECT_EQ(Dialog(), nullptr);
      EXPECT_TRUE(Free());
    }
    // Twelve seconds outlast both the hand-over and the fade. A bonus returned twice would show
    // here as 11500 instead of 10000.
    Seconds(12);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(HVSharedData::playerBalance.Value(), 10000) << "the server's balance, which holds the bonus";
    EXPECT_TRUE(Free());
  }
}

TEST_F(LevelProgressTest, ASecondLevelUpWaitsUnacknowledgedUntilTheFirstDialogIsGone) {
  const MessageData first = LevelUp("Chrome 2", "100", 2);
  const MessageData second = LevelUp("Chrome 3", "200", 1);
  EXPECT_EQ(HVLevelProgress::progressMsg->Created_Time, first.Created_Time);
  // By now the first dialog has shown its content and acknowledged its message, yet it is still
  // open and still owns progressMsg. The pass that follows must not replace it, nor acknowledge
  // the second message.
  Seconds(5);
  HVPlayerMessage::ProcessMessages();
  EXPECT_EQ(HVLevelProgress::progressMsg->Created_Time, first.Created_Time);
  EXPECT_EQ(HVPlayerMessage::BuildMessageString(), std::to_string(first.Created_Time));
  // Eleven seconds in total take the first dialog past its end. The second message is still in the
  // queue and unacknowledged, so the next pass offers it again and can claim the free slot.
  Seconds(6);
  ASSERT_EQ(Dialog(), nullptr);
  HVPlayerMessage::ProcessMessages();
  ASSERT_TRUE(HVLevelProgress::progressMsg);
  EXPECT_EQ(HVLevelProgress::progressMsg->Created_Time, second.Created_Time);
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(Child("Container/Label-Level"), "3");
}

TEST_F(LevelProgressTest, AnOpeningThatEndsWithoutADialogLetsTheNextLevelUpThrough) {
  spinning = true;
  LevelUp("Chrome 2", "100");
  ASSERT_TRUE(HVLevelProgress::progressMsg);
  // A scene switch while it waits at the gate: the network component and its tasks go.
  HVComponent::SafeDestroy(&network->GetGameObject());
  Frame();
  // The claim must go with the abandoned opening; if it stayed set, later level-ups would find the
  // slot taken.
  EXPECT_FALSE(HVLevelProgress::progressMsg);
  spinning = false;
  // The waiting opening went with the old network component, so a new one has to exist before the
  // message is offered again.
  MakeNetwork();
  HVPlayerMessage::ProcessMessages();
  ASSERT_TRUE(HVLevelProgress::progressMsg);
  Frame();
  EXPECT_NE(Dialog(), nullptr);
}

TEST_F(LevelProgressTest, AnUnreadableLevelUpIsAcknowledgedLoggedAndSkipped) {
  platform::LogCapture log;
  MessageData m = Message(Now() - 1, "New Level", false, "{not json");
  HVPlayerMessage::messageQueue = {m};
  HVPlayerMessage::ProcessMessages();
  // The first pass has acknowledged the message, so this one must not offer it again. That is why
  // the log line is expected exactly once.
  HVPlayerMessage::ProcessMessages();
  Frame();
  EXPECT_FALSE(HVLevelProgress::progressMsg);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(HVPlayerMessage::BuildMessageString(), std::to_string(m.Created_Time));
  EXPECT_EQ(log.Count("Level-up message unreadable"), 1) << log.Text();
  EXPECT_TRUE(Free());
}

TEST_F(LevelProgressTest, TheHoldEndsWithTheDialogHoweverItEnds) {
  LevelUp("Chrome 2", "1500");
  Frame();
  ASSERT_NE(Dialog(), nullptr);
  ASSERT_TRUE(Held());
  // Release is skipped on purpose: ending the hold, returning the 1500 and clearing the claim must
  // not depend on a proper close.
  HVComponent::SafeDestroy(&Dialog()->GetGameObject());  // not released: its scene went
  Frame();
  EXPECT_TRUE(Free());
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 10000);
  EXPECT_FALSE(HVLevelProgress::progressMsg);
}

TEST_F(LevelProgressTest, AJackpotWonDialogKeepsTheContentHiddenUntilItIsGone) {
  LevelUp("Silver 9", "100");
  Frame();
  ASSERT_NE(Dialog(), nullptr);
  // Created when the level-up dialog has already passed the gate, so it can only hold back the
  // content. Five frames are more than the content normally needs, which makes its absence
  // meaningful.
  auto* jackpot = HVComponent::GetInstance<HVJackpotWonMajor>(true);
  ASSERT_NE(jackpot, nullptr);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(ContentShown());
  EXPECT_EQ(HVPlayerMessage::BuildMessageString(), "");
  jackpot->Release();
  Frame();
  Frame();
  EXPECT_TRUE(ContentShown());
}

TEST_F(LevelProgressTest, TheApplausePlaysForTheTopLevelNumberOnly) {
  // The number must match as a whole: 8 and 800 guard against comparing only the beginning of the
  // text. The bare "80" shows that the tier name is not needed.
  const struct {
    const char* level;
    bool applause;
  } cases[] = {{"Platinum 80", true}, {"Platinum 8", false}, {"Platinum 800", false}, {"80", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    TearDown();
    SetUp();
    LevelUp(c.level, "100");
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(ContentShown());
    const std::vector<std::string> played = Played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "LevelUpApplause"), c.applause ? 1 : 0);
  }
}

// ---- the gate --------------------------------------------------------------------------------

platform::Task PassAndCount(int* passed) {
  // The count rises only after the gate has let this task through. The caller's integer must
  // outlive the task, which writes to it when it resumes.
  co_await HVPopupGate::Pass();
  ++*passed;
}

TEST_F(LevelProgressTest, TheGateWaitsForTheReelsAModalDialogAQueuedAwardAndAPendingLoad) {
  // Each case closes the gate for one reason alone, so the wait can only be due to that reason,
  // and undoing it must be enough to let the task pass. The open step also cleans up for the next
  // case.
  struct Case {
    const char* name;
    std::function<void()> shut;
    std::function<void()> open;
  };
  HVComponent* blocker = platform::GameObject::Create("Modal")->AddComponent<GateBlocker>();
  const Case cases[] = {
      {"spinning reels", [] { spinning = true; }, [] { spinning = false; }},
      {"a modal dialog", [blocker] { blocker->SetBlockModal(true); }, [blocker] { blocker->SetBlockModal(false); }},
      {"a queued award", [] { awardsQueued = 1; }, [] { awardsQueued = 0; }},
      {"a pop-up loading from a bundle", [] { HVComponent::pendingInstances["b/x"] = true; },
       [] { HVComponent::pendingInstances.erase("b/x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int passed = 0;
    c.shut();
    network->StartTask(PassAndCount(&passed));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(passed, 0);
    c.open();
    Frame();
    Frame();
    EXPECT_EQ(passed, 1);
  }
}

TEST_F(LevelProgressTest, TheGateAdmitsOnePopupAFrameAndSendsOneBackToTheReelsWhenASpinStarted) {
  int passed = 0;
  HVComponent* blocker = platform::GameObject::Create("Modal")->AddComponent<GateBlocker>();
  blocker->SetBlockModal(true);
  // Two tasks wait together, so the test can see whether they pass in the same frame or one after
  // the other.
  network->StartTask(PassAndCount(&passed));
  network->StartTask(PassAndCount(&passed));
  Frame();
  Frame();
  blocker->SetBlockModal(false);
  spinning = true;  // a spin started while the dialog held the gate
  // The modal dialog is gone, but the tasks came through the reel check before this spin began.
  // They must look at the reels again instead of going straight on.
  Frame();
  Frame();
  EXPECT_EQ(passed, 0);
  spinning = false;
  Frame();
  EXPECT_EQ(passed, 1) << "one a frame";
  Frame();
  EXPECT_EQ(passed, 2);
}

}  // namespace
}  // namespace HVEngine::Dialogs

namespace HVEngine::Dialogs {
namespace {

TEST_F(LevelProgressTest, ClosingALevelThatUnlocksAGameShowsItsPictureAndTile) {
  const struct {
    const char* what;
    const char* unlocks;
    bool popup;      ///< the game-unlocked pop-up stays open
    bool released;   ///< the level-up is closed by the player (not torn down with its scene)
    const char* logged;
  } cases[] = {
      {"a game with a picture", R"(["nightmarrow","jubiloo"])", true, true, nullptr},
      {"no list", R"([])", false, true, nullptr},
      {"a game without a picture", R"(["nowhere"])", false, true, "missing game graphic nowhere"},
      {"torn down with its scene", R"(["nightmarrow"])", false, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    SetUp();
    platform::LogCapture log;
    LevelUp("Chrome 2", "1500", 1, c.unlocks);
    // The frames let the dialog pass the gate and show its content, since the unlocked game is
    // expected only after a level-up that was really seen.
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(ContentShown());
    // Both branches end the dialog, but only Release counts as closing it. Destroying the object
    // must not open another pop-up, even though this level-up unlocks a game.
    if (c.released)
      Dialog()->Release();
    else
      HVComponent::SafeDestroy(&Dialog()->GetGameObject());
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Dialog(), nullptr);
    auto* popup = HVComponent::GetInstance<HVGameUnlocked>(false);
    EXPECT_EQ(popup != nullptr, c.popup);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
    }
    // Cases that expect no pop-up end here; what follows checks the one with two unlocked games.
    if (!popup) continue;
    // Only the first unlocked game is shown; the pictures sit under the container, placed as before.
    platform::GameObject* picture = popup->Picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Name(), "nightmarrow");
    EXPECT_TRUE(picture->ActiveSelf());
    platform::GameObject& content = *picture->Parent();
    EXPECT_EQ(content.Parent(), popup->gameContainer.Get());
    EXPECT_EQ(content.GetTransform().LocalScale().x, 0.8f);
    EXPECT_EQ(content.GetTransform().LocalPosition().y, 40.0f);
    // The second game's picture is present under the same parent but must stay inactive, so that
    // the two do not overlap.
    EXPECT_FALSE(content.FindChild("jubiloo")->ActiveSelf());
    // The tile must carry the same short name as the picture, or the pop-up would show one game
    // and offer another.
    auto* tile = popup->GetGameObject().GetComponentInChildren<HVGameLauncher>(true);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GameShortName, "nightmarrow");
  }
}

}  // namespace
}  // namespace HVEngine::Dialogs
