/*
 * Fills the network layer's show and release hooks for the indicator during static initialization,
 * so its callers need not know the dialog class.
 */
#include "engine/dialogs/HVNetworkIndicator.h"

#include "engine/network/PlayerServicesPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.ShowNetworkIndicator = [] { HVComponent::GetInstance<HVNetworkIndicator>(true, true); };
  Network::playerServices.ReleaseNetworkIndicator = [] { HVComponent::ReleaseInstance<HVNetworkIndicator>(); };
  return true;
}();
}  // namespace
}  // namespace HVEngine::Dialogs
