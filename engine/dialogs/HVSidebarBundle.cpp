/*
 * Lets the network code describe, find and create sidebar offer tiles through three port hooks
 * filled during static initialisation, and starts a tile's expiry countdown in Start.
 */
#include "engine/dialogs/HVSidebarBundle.h"

#include "engine/dialogs/HVSpecialOffer.h"
#include "engine/dialogs/OfferCountdown.h"
#include "engine/network/PlayerNetworkPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  auto& port = Network::playerNetwork;
  port.SidebarBundleInfo = [](platform::GameObject& templ) -> std::optional<Network::PlayerNetworkPort::SidebarInfo> {
    const auto* tile = templ.GetComponent<HVSidebarBundle>();
    if (!tile) return std::nullopt;
    return Network::PlayerNetworkPort::SidebarInfo{tile->bundleID, tile->containerTag};
  };
  port.SidebarBundleExists = [](const std::string& bundleID) {
    const auto live = HVComponent::GetInstances<HVSidebarBundle>();
    if (!live) return false;
    for (HVSidebarBundle* tile : *live)
      if (!HVComponentExtensions::isNull(tile) && tile->bundleID == bundleID) return true;
    return false;
  };
  port.CreateSidebarBundle = [](platform::GameObject& templ, platform::GameObject& container, const std::string& key,
                                std::int64_t expire_time) {
    platform::GameObject* made = HVComponent::InstantiatePrefab(&templ, &container);
    auto* tile = made ? made->GetComponent<HVSidebarBundle>() : nullptr;
    if (!tile) return false;
    // An expiry of 0 or less leaves the tile's own value in place, which is 0, no expiry, by
    // default.
    if (expire_time > 0) tile->expire_time = expire_time;
    // A special offer on the same object is given `key`, while the tile keeps the bundleID of its
    // template, which SidebarBundleExists compares.
    if (auto* offer = made->GetComponent<HVSpecialOffer>()) offer->bundleID = key;
    return true;
  };
  return true;
}();
}  // namespace

void HVSidebarBundle::Start() {
  HVComponent::Start();
  // The expiry is read through a lambda, so the countdown can see a value set after the tile was
  // made.
  StartTask(CountDown(this, [this] { return expire_time; }), "CountDown");
}

}  // namespace HVEngine::Dialogs
