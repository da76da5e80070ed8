/*
 * Runs a lobby tile from creation to expiry and lets a tap reopen its offer. A static initializer
 * hands the network port the functions that find, recognise and create tiles. Start hides the
 * sibling tiles and CountDown brings them back at expiry. A tap goes through OnClick and
 * ShowOffer, and every way out ends in Restore, directly or through OnActivation and RestoreLater.
 * oldActive and oldColliders hold just what this tile switched off itself.
 */
#include "engine/iap/HVHotDeal.h"

#include <memory>

#include "engine/core/HVSharedMethods.h"
#include "engine/iap/HVSpecialOffer.h"
#include "engine/iap/OfferCountdown.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/HVNetworkSettings.h"
#include "engine/network/PlayerNetworkPort.h"

namespace HVEngine::IAP {
namespace {
// The constant exists for its initializer, which fills the port during static initialization.
[[maybe_unused]] const bool kPluggedIn = [] {
  auto& port = Network::playerNetwork;
  port.HotdealExists = [](std::int64_t expire_time, const std::string& key) {
    const auto live = HVComponent::GetInstances<HVHotDeal>();
    if (!live) return false;
    for (HVHotDeal* deal : *live) {
      if (HVComponentExtensions::isNull(deal) || deal->bundle_key != key) continue;
      // A search that also updates: the live tile with this key takes over a positive expiry,
      // while 0 or less leaves the one it has.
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
    // The expiry is set after the tile is made. That works because CountDown reads the field
    // afresh in each round.
    if (expire_time > 0) deal->expire_time = expire_time;
    deal->bundle_key = key;
    return true;
  };
  return true;
}();

}  // namespace

std::string HVHotDeal::FormatTimeLeft(std::int64_t leftMicros) { return IAP::FormatTimeLeft(leftMicros); }

void HVHotDeal::Start() {
  HVComponent::Start();
  if (platform::GameObject* parent = GetGameObject().Parent()) {
    const platform::Transform& t = parent->GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
      platform::GameObject& sibling = t.GetChild(i)->GetGameObject();
      // Tiles that are already inactive are not recorded, so expiry does not switch on something
      // hidden for another reason.
      if (&sibling == &GetGameObject() || !sibling.ActiveSelf()) continue;
      oldActive.emplace_back(&sibling);
      sibling.SetActive(false);
    }
  }
}

void HVHotDeal::OnEnable() {
  HVComponent::OnEnable();
  // Always running while shown: a later answer may give the tile an expiry,
  // and a tile shown again by another's expiry checks its own at once.
  StartTask(CountDown(), "CountDown");
}

void HVHotDeal::ReactivateOldActive() {
  for (const auto& old : oldActive)
    if (platform::GameObject* sibling = old.Get(); !HVComponentExtensions::isNull(sibling)) sibling->SetActive(true);
  oldActive.clear();
}

platform::Task HVHotDeal::CountDown() {
  while (true) {
    if (!HVComponentExtensions::isNull(timedObjectsContainer)) timedObjectsContainer->SetActive(expire_time > 0);
    const std::int64_t left = expire_time - HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow());
    // Without an expiry the loop idles instead of ending, so one that is set later is noticed
    // within about a second.
    if (expire_time <= 0) {
      co_await platform::Seconds(1);
      continue;
    }
    if (left <= 0) {
      // The siblings come back before the release, since the list of them belongs to this
      // component.
      ReactivateOldActive();
      Release();
      co_return;
    }
    // With 90,000,000 microseconds left the label reads "00:01:30".
    if (!HVComponentExtensions::isNull(timerLabel)) timerLabel->SetText(FormatTimeLeft(left));
    co_await platform::Seconds(1);
  }
}

void HVHotDeal::OnClick() {
  if (!canShowOffer) return;
  // Checked before anything is switched off, so a tap without a player network leaves the tile as
  // it was.
  if (!dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance())) return;
  // Only colliders that are enabled now are recorded; Restore would otherwise switch on ones that
  // were off before the tap.
  for (platform::Collider* collider : GetGameObject().GetComponentsInChildren<platform::Collider>())
    if (collider->Enabled()) {
      collider->SetEnabled(false);
      oldColliders.emplace_back(collider);
    }
  canShowOffer = false;
  // An earlier tap may have left this true, which would end the wait in ShowOffer at once.
  activated_ = false;
  StartTask(ShowOffer(), "ShowOffer");
}

namespace {
/// Runs the transport's request and marks its end, however it ends.
platform::Task TrackEnd(platform::Task request, std::shared_ptr<bool> ended) {
  // The destructor sets the flag when the coroutine's frame goes, so an exception or a cancelled
  // task counts as an end too. The shared pointer keeps the flag valid after the tile is gone.
  struct Mark {
    std::shared_ptr<bool> ended;
    ~Mark() { *ended = true; }
  } mark{ended};
  co_await request;
}
}  // namespace

platform::Task HVHotDeal::ShowOffer() {
  auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
  if (!net) {
    Restore();
    co_return;
  }
  SetBusy();
  platform::Handle<HVHotDeal> self(this);
  // The request runs on the network component, so that the tile can stop
  // waiting for it: a bundle that never loads would hold the tile for good.
  auto ended = std::make_shared<bool>(false);
  net->StartTask(TrackEnd(net->InstantiateSpecialOffer(expire_time, bundle_key, true,
                                                       [self] {
                                                         if (HVHotDeal* deal = self.Get()) deal->OnActivation();
                                                       }),
                          ended),
                 "HotDealOffer");
  // Unscaled time keeps the bound running when game time is slowed or paused.
  const double deadline = platform::Time::UnscaledTime() + Network::HVNetworkSettings::Current().offerValidationSeconds;
  // The offer that came and went before it showed, none that came, or none
  // by the bound leaves the tile tappable again; an offer on its way has its
  // own bound.
  while (!activated_) {
    // A live offer of the same bundle counts as on its way and keeps the tile waiting even past
    // the deadline. If the request ends after 3 seconds with no such offer, the next check frees
    // the tile without waiting for the deadline.
    bool pending = false;
    if (auto offers = GetInstances<HVSpecialOffer>())
      for (const HVSpecialOffer* offer : *offers)
        if (!HVComponentExtensions::isNull(offer) && offer->bundleID == bundle_key) pending = true;
    if (!pending && (*ended || platform::Time::UnscaledTime() >= deadline)) {
      SetDone();
      Restore();
      co_return;
    }
    co_await platform::Seconds(1);
  }
  // The busy state ends here, but the tile stays untappable until RestoreLater has run.
  SetDone();
}

// Called by the network's request through a handle. The loop in ShowOffer sees the flag at its
// next check, up to about a second later.
void HVHotDeal::OnActivation() {
  activated_ = true;
  ++activations;
  StartTask(RestoreLater(), "RestoreLater");
}

platform::Task HVHotDeal::RestoreLater() {
  co_await platform::Seconds(static_cast<double>(postActivationDelay));
  Restore();
}

void HVHotDeal::Restore() {
  canShowOffer = true;
  for (const auto& old : oldColliders)
    if (platform::Collider* collider = old.Get()) collider->SetEnabled(true);
  // Emptied so that the next tap records the colliders anew.
  oldColliders.clear();
}

}  // namespace HVEngine::IAP
