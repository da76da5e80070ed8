#include "engine/dialogs/HVJackpotWon.h"

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVSingleton.h"
#include "engine/network/HVGameEvents.h"
#include "platform/core/Log.h"

namespace HVEngine::Dialogs {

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
  jackpotEvt = evt;
  evtData = data;
  int type;
  if (game)
    type = data.name == "Minor" ? Minor : Major;
  else
    type = data.name == "VIP" ? VIP : data.name == "VIP Major" ? VIPMajor : VIPMinor;
  HVSingleton::DoCoroutine(ShowJackpotWon(type));
  return true;
}

platform::Task HVJackpotWon::ShowJackpotWon(int type) {
  if (WaitForReelsets) co_await WaitForReelsets();
  co_await platform::EndOfFrame();
  co_await platform::Until([] { return !ModalExists(); });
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
  if (!dialog && pendingInstances.empty()) {
    // No template: free the slot so that later jackpots are not held back for good.
    platform::LogWarning("Jackpot-won dialog could not be created");
    jackpotEvt.reset();
  }
}

void HVJackpotWon::Start() {
  if (!amountLabel)
    if (platform::GameObject* child = GetGameObject().FindChild("Amount"))
      amountLabel = child->GetComponent<platform::Label>();
  if (jackpotEvt) {
    Network::HVGameEvents::MarkAsViewed(*jackpotEvt);
    if (amountLabel) amountLabel->SetText(FormatExtensions::FormatNumber(evtData ? evtData->coins : 0));
  }
  jackpotEvt.reset();
  DelayedRelease(8);
}

void HVJackpotWon::ResetStatics() {
  jackpotEvt.reset();
  evtData.reset();
  WaitForReelsets = nullptr;
}

}  // namespace HVEngine::Dialogs
