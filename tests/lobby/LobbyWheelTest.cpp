// The lobby's wheel button: its three looks by the wheel's data, the one
// automatic opening per run when nothing else is on screen, the request
// behind a tap, the buy button, and the inbox badge.
#include <chrono>

#include "engine/iap/HVBuyAnotherSpinDialog.h"
#include "engine/dialogs/HVInbox.h"
#include "engine/iap/HVSpecialOffer.h"
#include "engine/dialogs/HVWeeklyRaceDialogs.h"
#include "lobby/DailyWheel.h"
#include "platform/media/Animator.h"
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

using HVGS::Lobby::DailyWheel;
using HVGS::Lobby::DailyWheelLobbyDisplay;
using HVGS::Lobby::DailyWheelLobbyStart;

std::shared_ptr<DailyWheelData> Wheel(bool ready, double hoursLeft) {
  auto d = std::make_shared<DailyWheelData>();
  d->ready = ready;
  const auto at = HVSharedMethods::UTCNow() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                  std::chrono::duration<double>(hoursLeft * 3600));
  d->ready_time = HVSharedMethods::DateTimeToServerTime(at);
  return d;
}

class LobbyWheel : public LobbyFixture {
 protected:
  static DailyWheelLobbyDisplay* Display() {
    return GameObject::Find("UI/DailyWheel")->GetComponent<DailyWheelLobbyDisplay>();
  }
  static bool Shown(const char* path) {
    GameObject* o = GameObject::Find(path);
    return o && o->ActiveSelf();
  }
  static int AutoOpenEvents(platform::FakeSocialNetwork* social) {
    int n = 0;
    for (const auto& e : social->events)
      if (e.name == "DAILY_WHEEL_AUTO_OPEN") ++n;
    return n;
  }
};

TEST_F(LobbyWheel, TheButtonShowsReadyTheClockOrTheOfferByTheWait) {
  EnterLobby();
  auto* display = Display();
  auto* button = display->button.Get();
  platform::GameObject* clock = display->timerDisplay.Get();
  auto* animator = clock->GetComponent<platform::Animator>();
  HVPlayerPrefs::DeleteKey(IAP::HVBuyAnotherSpinDialog::kPurchasedKey);

  HVSharedData::dailyWheelData.SetValue(Wheel(true, 0));
  EXPECT_TRUE(button->GetGameObject().ActiveSelf());
  EXPECT_FALSE(button->IsInactive());
  EXPECT_FALSE(Shown("UI/DailyWheel/Clock"));
  EXPECT_FALSE(Shown("UI/DailyWheel/BuyAnotherSpin"));

  // Ten hours to wait (over 0.05 of a day): the offer, unless spins were bought for this wait.
  auto ten = Wheel(false, 10);
  HVSharedData::dailyWheelData.SetValue(ten);
  EXPECT_TRUE(Shown("UI/DailyWheel/BuyAnotherSpin"));
  EXPECT_FALSE(Shown("UI/DailyWheel/Clock"));
  EXPECT_FALSE(button->GetGameObject().ActiveSelf());
  HVPlayerPrefs::SetString(IAP::HVBuyAnotherSpinDialog::kPurchasedKey, std::to_string(ten->ready_time));
  auto same = std::make_shared<DailyWheelData>(*ten);  // the next record of the same wait
  HVSharedData::dailyWheelData.SetValue(same);
  EXPECT_TRUE(Shown("UI/DailyWheel/Clock"));
  EXPECT_FALSE(Shown("UI/DailyWheel/BuyAnotherSpin"));
  EXPECT_TRUE(button->GetGameObject().ActiveSelf());
  EXPECT_TRUE(button->IsInactive());
  EXPECT_EQ(animator->CurrentState(), "Default");
  EXPECT_NEAR(animator->NormalizedTime(), 1 - 10.0 / 24, 1e-3);
  EXPECT_FLOAT_EQ(animator->Speed(), 0);

  // One hour (under 0.05 of a day): the clock whatever the mark.
  HVPlayerPrefs::DeleteKey(IAP::HVBuyAnotherSpinDialog::kPurchasedKey);
  HVSharedData::dailyWheelData.SetValue(Wheel(false, 1));
  EXPECT_TRUE(Shown("UI/DailyWheel/Clock"));
  EXPECT_NEAR(animator->NormalizedTime(), 1 - 1.0 / 24, 1e-3);
}

TEST_F(LobbyWheel, TheWheelOpensByItselfOnceARunAndNotOverAnOffer) {
  EnterLobby();
  // A special offer that is not kept alive holds the opening back.
  GameObject* offerObject = GameObject::Create("Offer", GameObject::FindWithTag("RuntimeUIDialogs"));
  auto* offer = offerObject->AddComponent<IAP::HVSpecialOffer>();
  DailyWheelLobbyDisplay::autoShown = false;
  HVSharedData::dailyWheelData.SetValue(Wheel(true, 0));
  RunFor(2);
  EXPECT_FALSE(HVComponent::InstanceExists<DailyWheel>());
  EXPECT_FALSE(DailyWheelLobbyDisplay::autoShown);
  EXPECT_EQ(Count("a/player_daily_wheel_info.php"), 0);
  // Kept-alive offers do not (the server's own offer among them); the next ready record opens it.
  for (auto* o : HVComponent::GetInstances<IAP::HVSpecialOffer>().value_or(std::vector<IAP::HVSpecialOffer*>{}))
    o->keepAlive = true;
  EXPECT_TRUE(offer->keepAlive);
  // So does the start of the weekly race, which the player's first entry into it shows.
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<Dialogs::HVWeeklyRaceStart>(); }, 5));
  HVSharedData::dailyWheelData.SetValue(Wheel(true, 0));
  RunFor(1);
  EXPECT_FALSE(HVComponent::InstanceExists<DailyWheel>());
  EXPECT_FALSE(DailyWheelLobbyDisplay::autoShown);
  HVComponent::GetInstance<Dialogs::HVWeeklyRaceStart>(false, true)->Release();
  HVSharedData::dailyWheelData.SetValue(Wheel(true, 0));
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<DailyWheel>(); }, 10));
  EXPECT_TRUE(DailyWheelLobbyDisplay::autoShown);
  EXPECT_EQ(Count("a/player_daily_wheel_info.php"), 1);
  EXPECT_EQ(AutoOpenEvents(social), 1);
  HVComponent::GetInstance<DailyWheel>(false, true)->Release();
  RunFor(1);
  HVSharedData::dailyWheelData.SetValue(Wheel(true, 0));
  RunFor(2);
  EXPECT_FALSE(HVComponent::InstanceExists<DailyWheel>()) << "once per run";
  EXPECT_EQ(Count("a/player_daily_wheel_info.php"), 1);
  EXPECT_EQ(AutoOpenEvents(social), 1);
}

TEST_F(LobbyWheel, ATapAsksOnceWhileItsRequestIsUnderWayAndAFailureLetsTheNextTapTry) {
  EnterLobby();
  auto* start = GameObject::Find("UI/DailyWheel/WheelButton")->GetComponent<DailyWheelLobbyStart>();
  // A dropped connection on every attempt: the exchange gives up and the call fails.
  ASSERT_TRUE(server->Fault({{"kind", "drop"}, {"path", "a/player_daily_wheel_info.php"}, {"times", -1}}));
  start->OnClick();
  start->OnClick();
  EXPECT_TRUE(start->starting);
  ASSERT_TRUE(RunUntil([start] { return !start->starting; }, 30));
  EXPECT_FALSE(HVComponent::InstanceExists<DailyWheel>()) << "a failure shows nothing";
  EXPECT_GE(Count("a/player_daily_wheel_info.php"), 1);
  ASSERT_TRUE(server->Control("fault/clear"));
  start->OnClick();
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<DailyWheel>(); }, 15));
  EXPECT_TRUE(DailyWheel::dailyWheelResponse.has_value());
  EXPECT_FALSE(start->starting);
}

TEST_F(LobbyWheel, TheBuyButtonOpensTheOfferOfAnotherSpin) {
  EnterLobby();
  ASSERT_TRUE(RunUntil([] { return HVBundleLoader::IsAvailable("client.bundled_resources.dialogs"); }));
  GameObject* buy = GameObject::Find("UI/DailyWheel")->FindChild("BuyAnotherSpin");
  buy->SetActive(true);
  ASSERT_TRUE(platform::Input::Tap(*buy));
  ASSERT_TRUE(RunUntil([] { return HVComponent::InstanceExists<IAP::HVBuyAnotherSpinDialog>(); }, 5));
  auto* dialog = HVComponent::GetInstance<IAP::HVBuyAnotherSpinDialog>(false, true);
  EXPECT_EQ(dialog->productID, "wheel_spin");
  EXPECT_EQ(dialog->GetGameObject().Parent(), GameObject::FindWithTag("RuntimeUIDialogs"));
  // Its close button is the dialog's own.
  ASSERT_TRUE(platform::Input::Tap(*dialog->GetGameObject().FindChild("Close")));
  RunFor(0.1);
  EXPECT_FALSE(HVComponent::InstanceExists<IAP::HVBuyAnotherSpinDialog>());
}

TEST_F(LobbyWheel, TheInboxBadgeShowsTheCountAndHidesAtNone) {
  EnterLobby();
  // The panel button's preload reads the inbox, which sets the count: let it land first.
  ASSERT_TRUE(RunUntil([] { return Count("a/get_player_inbox_messages.php") >= 1; }));
  RunFor(1);
  GameObject* badge = GameObject::Find("UI/InboxBadge");
  auto* label = badge->FindChild("Count")->GetComponent<platform::Label>();
  auto* background = badge->FindChild("Background")->GetComponent<platform::Sprite>();
  Dialogs::HVInbox::count.SetValue(3);
  EXPECT_TRUE(label->Enabled());
  EXPECT_EQ(label->Text(), "3");
  Dialogs::HVInbox::count.SetValue(0);
  EXPECT_FALSE(label->Enabled());
  EXPECT_FALSE(background->Enabled());
  Dialogs::HVInbox::count.SetValue(1);
  EXPECT_TRUE(label->Enabled());
  EXPECT_TRUE(background->Enabled());
  EXPECT_EQ(label->Text(), "1");
}

}  // namespace
}  // namespace lobbytest
