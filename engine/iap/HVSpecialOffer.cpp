#include "engine/iap/HVSpecialOffer.h"

#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVPopupGate.h"
#include "engine/iap/OfferCountdown.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/PlayerNetworkPort.h"

namespace HVEngine::IAP {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Dialogs::HVPopupGate::offerWaiting = [] {
    if (auto offers = HVComponent::GetInstances<HVSpecialOffer>())
      for (const HVSpecialOffer* offer : *offers)
        if (!HVComponentExtensions::isNull(offer) && !offer->keepAlive) return true;
    return false;
  };
  auto& port = Network::playerNetwork;
  port.SpecialOfferShowOdds = [](platform::GameObject& templ) -> std::optional<float> {
    const auto* offer = templ.GetComponent<HVSpecialOffer>();
    if (!offer) return std::nullopt;
    return offer->extraShowOdds;
  };
  port.CreateSpecialOffer = [](platform::GameObject& templ, platform::GameObject& container, const std::string& key,
                               std::int64_t expire_time, std::function<void()> onActivation) {
    platform::GameObject* made = HVComponent::InstantiatePrefab(&templ, &container);
    auto* offer = made ? made->GetComponent<HVSpecialOffer>() : nullptr;
    if (!offer) return false;
    if (expire_time > 0) offer->expire_time = expire_time;
    offer->bundleID = key;
    if (onActivation) offer->onActivation.push_back(std::move(onActivation));
    return true;
  };
  return true;
}();
}  // namespace

void HVSpecialOffer::Start() {
  HVComponent::Start();
  StartTask(Activate(), "Activate");
}

bool HVSpecialOffer::OtherOfferShown() const {
  if (auto offers = GetInstances<HVSpecialOffer>())
    for (const HVSpecialOffer* other : *offers)
      if (other != this && !HVComponentExtensions::isNull(other) && !other->keepAlive && other->activated_) return true;
  return false;
}

platform::Task HVSpecialOffer::Activate() {
  // Two ordinary offers never show together, nor over a modal dialog; a
  // kept-alive one shows at once.
  if (!keepAlive)
    while (ModalExists() || OtherOfferShown()) co_await platform::Seconds(kWaitSeconds);
  co_await platform::Until([this] { return AllReady(GetGameObject()); });
  activated_ = true;
  // A copy: a callback may close the offer or add callbacks.
  const std::vector<std::function<void()>> callbacks = onActivation;
  platform::Handle<HVSpecialOffer> self(this);
  for (const auto& callback : callbacks) {
    if (callback) callback();
    if (!self.Get()) co_return;
  }
  co_await CountDown(this, [this] { return expire_time; });
}

void HVSpecialOffer::Purchase(const std::string& productID) {
  auto* net = Network::HVNetwork::Instance();
  if (!net) return;
  platform::Handle<HVSpecialOffer> self(this);
  Network::HVNetworkIAP::onPurchaseSuccessful = [self](const std::string&, const Network::httpGenericData&) {
    Network::HVNetworkIAP::onPurchaseSuccessful = nullptr;
    HVSpecialOffer* offer = self.Get();
    if (HVComponentExtensions::isNull(offer)) return;
    HVPlayerPrefs::SetInt(offer->offerID, 1);
    HVPlayerPrefs::Save();
    offer->OnPurchaseSuccess();
    if (HVComponentExtensions::isValid(self.Get())) offer->Release();
  };
  Network::HVNetworkIAP::onPurchaseFailed = [self](const std::optional<std::string>&, const std::string&) {
    Network::HVNetworkIAP::onPurchaseFailed = nullptr;
    if (HVSpecialOffer* offer = self.Get(); HVComponentExtensions::isValid(offer)) offer->OnPurchaseFail();
  };
  HVSharedData::instantBalance = false;
  net->StartTask(net->Purchase(productID, bundleID));
}

}  // namespace HVEngine::IAP
