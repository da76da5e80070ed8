/*
 * Plugs the loading screen into the network layer through hooks filled during static
 * initialization, so network code can show, release or look for the dialog through the services
 * port alone. The same step supplies the version source that FixedUpdate polls for the label.
 */
#include "engine/dialogs/HVLoadingIndicator.h"

#include "engine/network/HVNetworkCore.h"
#include "engine/network/PlayerServicesPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.ShowLoadingIndicator = [] { HVComponent::GetInstance<HVLoadingIndicator>(true, true); };
  Network::playerServices.ReleaseLoadingIndicator = [] { HVComponent::ReleaseInstance<HVLoadingIndicator>(); };
  Network::playerServices.LoadingIndicatorExists = [] { return HVComponent::InstanceExists<HVLoadingIndicator>(); };
  HVLoadingIndicator::slotsVersion = [] { return Network::HVNetworkCore::slotsVersion; };
  return true;
}();
}  // namespace

void HVLoadingIndicator::FixedUpdate() {
  // Polled because the version can arrive after the screen is up; an absent or empty text leaves
  // the label as it was.
  if (!version || !slotsVersion) return;
  const std::optional<std::string> text = slotsVersion();
  if (text && !text->empty()) version->SetText(*text);
}

}  // namespace HVEngine::Dialogs
