#include "engine/iap/HVLowFundsDialog.h"

#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/network/PlayerServicesPort.h"

namespace HVEngine::IAP {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.ShowedLowFunds = [] { return HVLowFundsDialog::showedLowFunds; };
  Network::playerServices.ShowLowFundsDialog = [] { HVComponent::GetInstance<HVLowFundsDialog>(true, true); };
  return true;
}();
}  // namespace

// Marked at creation, not at start: the meta flags ask before opening one,
// and a dialog released before its first frame still counts as this run's.
void HVLowFundsDialog::Awake() {
  HVSpecialOffer::Awake();
  secondInRun_ = showedLowFunds;
  showedLowFunds = true;
}

void HVLowFundsDialog::Start() {
  HVComponent::Start();
  if (secondInRun_) {
    Release();
    return;
  }
  BeginValidation();
}

bool HVLowFundsDialog::CanActivateDialog() { return HVSharedMethods::ActiveSceneName() != HVSharedData::LobbyScene; }

platform::Task HVLowFundsDialog::WaitForOthers() { co_await WaitForGame(kGameWaitSeconds); }

// The block ends with the dialog (a component's destruction drops it).
void HVLowFundsDialog::OnActivateDialog() { SetBlockModal(true); }

void HVLowFundsDialog::ResetStatics() { showedLowFunds = false; }

}  // namespace HVEngine::IAP
