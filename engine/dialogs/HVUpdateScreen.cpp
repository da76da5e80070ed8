/*
 * Plugs the opener of the update-required screen into the player services port at load; while a
 * screen exists, further requests are dropped and the first URL stays.
 */
#include "engine/dialogs/HVUpdateScreen.h"

#include "engine/network/PlayerServicesPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerServices.ShowUpdateScreen = [](const std::string& url) {
    if (HVComponent::InstanceExists<HVUpdateScreen>()) return;
    if (HVUpdateScreen* screen = HVComponent::GetInstance<HVUpdateScreen>(true, true)) screen->updateURL = url;
  };
  return true;
}();
}  // namespace
}  // namespace HVEngine::Dialogs
