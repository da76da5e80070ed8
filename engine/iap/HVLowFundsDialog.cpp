#include "engine/iap/HVLowFundsDialog.h"

#include "engine/network/PlayerServicesPort.h"

namespace HVEngine::IAP {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.ShowedLowFunds = [] { return HVLowFundsDialog::showedLowFunds; };
  Network::playerServices.ShowLowFundsDialog = [] { HVComponent::GetInstance<HVLowFundsDialog>(true, true); };
  return true;
}();
}  // namespace

void HVLowFundsDialog::Awake() {
  HVComponent::Awake();
  showedLowFunds = true;
}

void HVLowFundsDialog::ResetStatics() { showedLowFunds = false; }

}  // namespace HVEngine::IAP
