/*
 * Carries a jackpot event from its arrival to the closing of its dialog. HandleEvent parses the
 * event and stores it in the static jackpotEvt, which also blocks further jackpots while it is
 * set. ShowJackpotWon then passes the gate and makes the variant, whose Start acknowledges the
 * event, fills in the amount and lifts the block. If no dialog comes of it, OpeningGuard lifts the
 * block instead.
 */
#include "engine/dialogs/HVJackpotWon.h"

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSingleton.h"
#include "engine/core/HVTransition.h"
#include "engine/dialogs/HVBeAFanDialog.h"
#include "engine/dialogs/HVPopupGate.h"
#include "engine/network/HVGameEvents.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace HVEngine::Dialogs {
namespace {

/// Frees the pending event when the opening ends without a dialog, so that
/// later jackpots are not held back for good.
struct OpeningGuard {
  bool dialogMade = false;
  // Runs however the coroutine ends, also when its frame is destroyed while waiting at the gate. A
  // dialog that already exists keeps the event, because its Start still has to read it.
  ~OpeningGuard() {
    if (!dialogMade && !HVComponent::InstanceExists<HVJackpotWon>()) HVJackpotWon::jackpotEvt.reset();
  }
};

}  // namespace

bool HVJackpotWon::HandleEvent(const Network::EventData& evt) {
  const bool game = evt.event == "game jackpot";
  if (!game && evt.event != "vip jackpot") return false;
  if (jackpotEvt) return true;  // one at a time; this one is offered again later
  JackpotEvent data;
  std::string error;
  if (!platform::ParseJson(evt.data.value_or(std::string()), data, &error)) {
    // Unreadable data can never be shown; acknowledge it instead of offering it forever.
    platform::LogWarning("Jackpot event unreadable: " + platform::Quoted(error));
    Network::HVGameEvents::MarkAsViewed(evt);
    return true;
  }
  // Both statics are set before the coroutine starts, since the dialog's Start takes the event and
  // the amount from them.
  jackpotEvt = evt;
  evtData = data;
  int type;
  // Unknown or missing names fall to the last choice: a game jackpot without a name becomes Major,
  // a VIP one named "Other" becomes VIPMinor.
  if (game)
    type = data.name == "Minor" ? Minor : Major;
  else
    type = data.name == "VIP" ? VIP : data.name == "VIP Major" ? VIPMajor : VIPMinor;
  HVSingleton::DoCoroutine(ShowJackpotWon(type));
  return true;
}

platform::Task HVJackpotWon::ShowJackpotWon(int type) {
  OpeningGuard guard;
  co_await HVPopupGate::Pass(HVPopupGate::Step::EndOfFrame);
  HVJackpotWon* dialog = nullptr;
  switch (type) {
    case Minor:
      dialog = GetInstance<HVJackpotWonMinor>(true, true);
      break;
    case Major:
      dialog = GetInstance<HVJackpotWonMajor>(true, true);
      break;
    case VIPMinor:
      dialog = GetInstance<HVJackpotWonVIPMinor>(true, true);
      break;
    case VIPMajor:
      dialog = GetInstance<HVJackpotWonVIPMajor>(true, true);
      break;
    default:
      dialog = GetInstance<HVJackpotWonVIP>(true, true);
      break;
  }
  if (!dialog)
    // From a bundle the dialog stands frames later; a load that fails makes none.
    co_await platform::While([] { return !InstanceExists<HVJackpotWon>() && !pendingInstances.empty(); });
  // After a bundle load the local pointer is still null, so the registered instance is asked for
  // as well.
  guard.dialogMade = dialog || InstanceExists<HVJackpotWon>();
  if (!guard.dialogMade) platform::LogWarning("Jackpot-won dialog could not be made");
}

void HVJackpotWon::Start() {
  if (!amountLabel)
    if (platform::GameObject* child = GetGameObject().FindChild("Amount"))
      amountLabel = child->GetComponent<platform::Label>();
  if (jackpotEvt) {
    Network::HVGameEvents::MarkAsViewed(*jackpotEvt);
    if (amountLabel) amountLabel->SetText(FormatExtensions::FormatNumber(evtData ? evtData->coins : 0));
  }
  if (HVMusicSource* music = HVMusicSource::instance.Get(); music && wonSound) music->PlayOneShot(wonSound, 1);
  // Only after the event was acknowledged and its amount shown; from here on HandleEvent can claim
  // the next jackpot.
  jackpotEvt.reset();
  Transitions::TransitionExtensions::ReleaseWithTransition<Transitions::HVFadeTransition>(this, kLifetime);
}

void HVJackpotWon::Release() {
  // Also keeps the draw below to one per dialog: with odds of 6, only a 0 opens the prompt.
  if (released_) return;
  released_ = true;
  HVComponent::Release();
  if (platform::Random::Range(0, kBeAFanOdds) == 0) GetInstance<HVBeAFanDialog>(true);
}

void HVJackpotWon::ResetStatics() {
  jackpotEvt.reset();
  evtData.reset();
}

}  // namespace HVEngine::Dialogs
