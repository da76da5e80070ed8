/*
 * Connects the special-offer tiles to the player network port, which can look up a tile by bundle
 * key, recognise a tile template and create a tile. A tile counts down to its expiry by itself,
 * and a tap loads its offer in a task on the network component.
 */
#include "engine/dialogs/HVHotDeal.h"

#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/OfferCountdown.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/PlayerNetworkPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  auto& port = Network::playerNetwork;
  port.HotdealExists = [](std::int64_t expire_time, const std::string& key) {
    const auto live = HVComponent::GetInstances<HVHotDeal>();
    if (!live) return false;
    for (HVHotDeal* deal : *live) {
      if (HVComponentExtensions::isNull(deal) || deal->bundle_key != key) continue;
      // An expiry of 0 or less does not overwrite the stored one; the tile still counts as
      // existing, so the answer is true either way.
      if (expire_time > 0) deal->expire_time = expire_time;
      return true;
    }
    return false;
  };
  port.IsHotDeal = [](platform::GameObject& templ) { return templ.GetComponent<HVHotDeal>() != nullptr; };
  port.CreateHotDeal = [](platform::GameObject& templ, platform::GameObject& container, const std::string& key,
                          std::int64_t expire_time) {
    platform::GameObject* made = HVComponent::InstantiatePrefab(&templ, &container);
    auto* deal = made ? made->GetComponent<HVHotDeal>() : nullptr;
    if (!deal) return false;
    if (expire_time > 0) deal->expire_time = expire_time;
    deal->bundle_key = key;
    return true;
  };
  return true;
}();

/// The busy cursor for as long as the offer loads, also when the load is stopped.
struct BusyWhileLoading {
  BusyWhileLoading() { HVSharedMethods::SetBusy(); }
  BusyWhileLoading(const BusyWhileLoading&) = delete;
  BusyWhileLoading& operator=(const BusyWhileLoading&) = delete;
  ~BusyWhileLoading() { HVSharedMethods::SetDone(); }
};

// The key is taken by value because the coroutine outlives the call: a reference to the tile's
// bundle_key would dangle if the tile closed during the load.
platform::Task ShowOffer(Network::HVNetworkPlayer* net, std::int64_t expire_time, std::string key,
                         std::function<void()> onActivation) {
  const BusyWhileLoading busy;
  co_await net->InstantiateSpecialOffer(expire_time, key, true, std::move(onActivation));
}
}  // namespace

void HVHotDeal::Start() {
  HVComponent::Start();
  // The expiry is passed as a function, not a number, so a new time stored by HotdealExists can
  // still be picked up.
  StartTask(CountDown(this, [this] { return expire_time; }), "CountDown");
}

void HVHotDeal::OnClick() {
  Network::HVNetwork* net = Network::HVNetwork::Instance();
  if (!net) return;
  // The load runs on the network component and may outlast the tile, so the callback holds a
  // handle and counts the activation only if the tile still exists.
  platform::Handle<HVHotDeal> self(this);
  net->StartTask(ShowOffer(net, expire_time, bundle_key, [self] {
    if (HVHotDeal* deal = self.Get()) ++deal->activations;
  }));
}

}  // namespace HVEngine::Dialogs
