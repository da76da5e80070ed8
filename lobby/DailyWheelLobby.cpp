/*
 * Keeps the lobby's wheel button in step with the shared wheel data and opens the wheel. Each data
 * update either shows the ready button, and may start the automatic opening, or chooses between
 * the clock and the offer of another spin. A tap and the automatic opening both pass through
 * DailyWheelLobbyStart::OnClick, which asks the server first; the answer goes into the static
 * DailyWheel::dailyWheelResponse before the dialog is requested. The flag autoShown limits the
 * automatic opening, while starting guards one request at a time. The inbox badge listens to its
 * own counter and shares no state with the wheel.
 */
#include "lobby/DailyWheelLobby.h"

#include <chrono>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/iap/HVBuyAnotherSpinDialog.h"
#include "engine/dialogs/HVInbox.h"
#include "engine/dialogs/HVLoadingIndicator.h"
#include "engine/iap/HVSpecialOffer.h"
#include "engine/dialogs/HVWeeklyRaceDialogs.h"
#include "engine/network/HVNetwork.h"
#include "lobby/DailyWheel.h"
#include "platform/media/Animator.h"

namespace HVGS::Lobby {
namespace {
using HVEngine::HVComponent;
using HVEngine::HVComponentExtensions;
namespace Dialogs = HVEngine::Dialogs;
namespace IAP = HVEngine::IAP;

void SetShown(platform::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}
}  // namespace

// ---- the button --------------------------------------------------------------------------------------

void DailyWheelLobbyDisplay::Awake() {
  HVComponent::Awake();
  dailyWheelData.RegisterListener(this,
                                  [this](const std::shared_ptr<HVEngine::DailyWheelData>& d) { UpdateDisplay(d); });
}

void DailyWheelLobbyDisplay::ResetStatics() { autoShown = false; }

// Null data counts as not ready: ShowTimer then returns early, so the clock and the offer keep
// their last state and just the button turns inactive.
void DailyWheelLobbyDisplay::UpdateDisplay(const std::shared_ptr<HVEngine::DailyWheelData>& data) {
  if (data && data->ready) {
    SetShown(tryAgainButton.Get(), false);
    SetShown(timerDisplay.Get(), false);
    if (auto* b = button.Get()) {
      b->GetGameObject().SetActive(true);
      b->SetIsInactive(false);
    }
    // Tried at every ready update, so an opening held back by another dialog gets a new chance at
    // the next one.
    if (autoTrigger) TryAutoShow();
    return;
  }
  ShowTimer();
  if (auto* b = button.Get()) b->SetIsInactive(true);
}

void DailyWheelLobbyDisplay::ShowTimer() {
  platform::GameObject* timer = timerDisplay.Get();
  const auto& data = dailyWheelData.Value();
  if (!timer || !data) return;
  // With the default limit of 0.05, a wait of 6 hours is 0.25 of a day and shows the offer; a wait
  // of 1 hour is about 0.042 and shows the clock.
  const auto wait = HVSharedMethods::ServerTimeToDateTime(data->ready_time) - HVSharedMethods::UTCNow();
  const double hours = std::chrono::duration<double, std::ratio<3600>>(wait).count();
  const std::optional<std::string> bought =
      HVEngine::HVPlayerPrefs::GetString(IAP::HVBuyAnotherSpinDialog::kPurchasedKey);
  platform::GameObject* b = button.Get() ? &button.Get()->GetGameObject() : nullptr;
  // The purchase is stored as the ready time it was made for, so it hides the offer for that wait
  // alone. A missing key compares unequal and lets the offer show.
  if (hours / 24 > showTimerLimit && bought != std::to_string(data->ready_time)) {
    SetShown(tryAgainButton.Get(), true);
    timer->SetActive(false);
    SetShown(b, false);
    return;
  }
  SetShown(tryAgainButton.Get(), false);
  timer->SetActive(true);
  SetShown(b, true);
  // A still picture of how much of the day's wait has passed.
  if (auto* animator = timer->GetComponent<platform::Animator>()) {
    // A wait of 18 hours gives 1 - 0.75 = 0.25, a quarter of the way through the state; speed 0
    // then holds that frame.
    animator->Play("Default", -1, static_cast<float>(1 - hours / 24));
    animator->SetSpeed(0);
  }
}

void DailyWheelLobbyDisplay::HideTimer() { SetShown(timerDisplay.Get(), false); }

void DailyWheelLobbyDisplay::TryAutoShow() {
  if (autoShown || HVComponent::InstanceExists<Dialogs::HVLoadingIndicator>()) return;
  // One offer without keepAlive is enough to hold the wheel back.
  if (auto offers = HVComponent::GetInstances<IAP::HVSpecialOffer>())
    for (IAP::HVSpecialOffer* offer : *offers)
      if (!offer->keepAlive) return;
  if (HVComponent::ModalExists() || HVComponent::InstanceExists<Dialogs::HVWeeklyRaceWon>() ||
      HVComponent::InstanceExists<Dialogs::HVWeeklyRaceStart>())
    return;
  auto* start = HVComponent::GetInstance<DailyWheelLobbyStart>(true, true);
  if (!start) return;
  // Set after all the checks, so a blocked try does not use up the opening. A failed request does,
  // since OnFailure leaves the flag set.
  autoShown = true;
  start->OnClick();
  HVEngine::External::HVTrackEvent::Track("DAILY_WHEEL_AUTO_OPEN");
}

// ---- opening the wheel ---------------------------------------------------------------------------------

void DailyWheelLobbyStart::OnClick() {
  if (starting) return;
  auto* net = HVEngine::Network::HVNetwork::Instance();
  if (!net) return;
  SetBusy();
  // Set after the network check; otherwise a tap without a network would block all later taps.
  starting = true;
  // The answer can come after this component is gone, so the callbacks hold a handle and drop the
  // answer when it no longer resolves.
  platform::Handle<DailyWheelLobbyStart> self(this);
  net->StartTask(net->DailyWheelInfo(
      [self](HVEngine::Network::DailyWheelResponseData data) {
        if (auto* s = self.Get(); HVComponentExtensions::isValid(s)) s->OnSuccess(data);
      },
      [self] {
        if (auto* s = self.Get(); HVComponentExtensions::isValid(s)) s->OnFailure();
      }));
}

void DailyWheelLobbyStart::OnSuccess(const HVEngine::Network::DailyWheelResponseData& wheelData) {
  SetDone();
  DailyWheel::dailyWheelResponse = wheelData;
  HVComponent::GetInstance<DailyWheel>(true, true);
  starting = false;
}

void DailyWheelLobbyStart::OnFailure() {
  SetDone();
  starting = false;
}

void DailyWheelLobbyBuy::OnClick() { HVComponent::GetInstance<IAP::HVBuyAnotherSpinDialog>(true, true); }

// ---- the inbox badge ------------------------------------------------------------------------------------

void ShowInboxCount::Start() {
  countLabel = GetGameObject().GetComponentInChildren<platform::Label>(true);
  background = GetGameObject().GetComponentInChildren<platform::Sprite>(true);
  ShowCount(0);
  Dialogs::HVInbox::count.RegisterListener(this, [this](const std::int32_t& count) { ShowCount(count); });
  // Reads the present count directly, so the badge does not have to wait for the next change.
  ShowCount(Dialogs::HVInbox::count.Value());
}

void ShowInboxCount::ShowCount(int count) {
  platform::Label* label = countLabel.Get();
  platform::Sprite* sprite = background.Get();
  // Zero and negative counts hide the badge; the label keeps its old text while disabled.
  const bool shown = count > 0;
  if (label) {
    if (shown) label->SetText(std::to_string(count));
    label->SetEnabled(shown);
  }
  if (sprite) sprite->SetEnabled(shown);
}

}  // namespace HVGS::Lobby
