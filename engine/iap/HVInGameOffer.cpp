/*
 * Connects in-game offers to the network port and closes an offer that is no longer valid. The
 * port's functions find a live offer by its url, read a template's minimum width and create new
 * offers; FixedUpdate then checks the url against HVSharedData::validGameOffers.
 */
#include "engine/iap/HVInGameOffer.h"

#include "engine/core/HVSharedData.h"
#include "engine/iap/HVLowFundsDialog.h"
#include "engine/network/PlayerNetworkPort.h"

namespace HVEngine::IAP {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  auto& port = Network::playerNetwork;
  port.GameOfferExists = [](const std::string& url, std::int64_t expire_time) {
    const auto live = HVComponent::GetInstances<HVInGameOffer>();
    if (!live) return false;
    for (HVInGameOffer* offer : *live) {
      if (HVComponentExtensions::isNull(offer) || offer->url != url) continue;
      // The live offer takes the given expiry whatever it is, so 0 replaces an earlier one.
      offer->expire_time = expire_time;
      return true;
    }
    return false;
  };
  port.InGameOfferMinScreenWidth = [](platform::GameObject& templ) -> std::optional<std::int32_t> {
    const auto* offer = templ.GetComponent<HVInGameOffer>();
    // No value means the template has no such component, which keeps that case apart from a width
    // of 0.
    if (!offer) return std::nullopt;
    return offer->minScreenWidth;
  };
  port.CreateGameOffer = [](platform::GameObject& templ, platform::GameObject& container, const std::string& key,
                            const BundleData& data) {
    platform::GameObject* made = HVComponent::InstantiatePrefab(&templ, &container);
    auto* offer = made ? made->GetComponent<HVInGameOffer>() : nullptr;
    if (!offer) return false;
    if (data.expire_time > 0) offer->expire_time = data.expire_time;
    // The url must be set before the first fixed step, which closes an offer whose url is not
    // listed.
    offer->url = data.url;
    offer->bundleID = key;
    return true;
  };
  return true;
}();
}  // namespace

platform::Task HVInGameOffer::WaitForOthers() {
  // With the flag off the task ends at once and the offer waits for nothing.
  if (waitForOthers) co_await WaitForGame(HVLowFundsDialog::kGameWaitSeconds);
}

// The block is dropped with the offer (a component's destruction ends it).
void HVInGameOffer::OnActivateDialog() {
  if (isModal) SetBlockModal(true);
}

void HVInGameOffer::FixedUpdate() {
  HVSpecialOffer::FixedUpdate();
  // Checked on every fixed step, so taking a url out of the set is enough to close its offer.
  if (!HVSharedData::validGameOffers.contains(url)) Close();
}

}  // namespace HVEngine::IAP
