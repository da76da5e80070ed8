/*
 * Carries an offer dialog from creation to release through a chain of coroutines. Start launches
 * Validate, which gathers the items, asks the store for their products, waits for prices and a
 * clear screen, and hands over to ActivateScreen, which opens the dialog to taps and starts the
 * expiry and auto-close timers. A tap on buy runs through OnClick to Purchase, and the result
 * returns through two callback slots shared by all purchases. Static state lets one product fetch
 * run at a time, so a fetch has to finish through EndFetch or the other offers stay blocked.
 */
#include "engine/iap/HVSpecialOffer.h"

#include <set>

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/core/HVTransition.h"
#include "engine/dialogs/HVPopupGate.h"
#include "engine/iap/OfferCountdown.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/HVNetworkSettings.h"
#include "engine/network/PlayerNetworkPort.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/ui/Panel.h"

namespace HVEngine::IAP {
namespace {
// The constant exists for the side effect of its initialiser, which installs the hooks through
// which the pop-up gate and the player network reach offers.
[[maybe_unused]] const bool kPluggedIn = [] {
  Dialogs::HVPopupGate::offerWaiting = [] {
    // An offer counts as waiting from the time it exists, shown or not; those with keepAlive do
    // not count.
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
  // Answers false when the template yields no object or the object has no offer component. A time
  // of 0 or less leaves expire_time as it was.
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

void EnableCollider(platform::GameObject* go) {
  if (HVComponentExtensions::isNull(go)) return;
  if (auto* collider = go->GetComponent<platform::Collider>()) collider->SetEnabled(true);
}

/// The time the validation may still take, in unscaled seconds since start.
double ValidationDeadline() {
  return platform::Time::UnscaledTime() + Network::HVNetworkSettings::Current().offerValidationSeconds;
}

/// Lowers requestPending for an offer's fetch when its validation task ends
/// without an answer (stopped with its object); destruction lowers it in OnDestroy.
struct FetchGuard {
  std::function<void()> end;
  ~FetchGuard() {
    if (end) end();
  }
};
}  // namespace

// The three belong together: pendingFetch_ names the fetch that raised requestPending_. Serials
// are incremented before use and so start at 1, which leaves 0 to mean no fetch.
void HVSpecialOffer::ResetStatics() {
  requestPending_ = false;
  pendingFetch_ = 0;
  fetchSerial_ = 0;
}

void HVSpecialOffer::Start() {
  HVComponent::Start();
  BeginValidation();
}

void HVSpecialOffer::BeginValidation() { StartTask(Validate(), "Validate"); }

// An offer destroyed in the middle of its fetch must free the flag here, or later offers with
// items would wait for it until their deadlines.
void HVSpecialOffer::OnDestroy() {
  EndFetch();
  HVComponent::OnDestroy();
}

void HVSpecialOffer::EndFetch() {
  // The flag falls only if its serial is this offer's: with pendingFetch_ at 4, an offer holding 3
  // merely forgets its number. The first call zeroes myFetch_, so the further calls from the
  // answer, the guard and OnDestroy change nothing.
  if (myFetch_ != 0 && requestPending_ && pendingFetch_ == myFetch_) {
    requestPending_ = false;
    pendingFetch_ = 0;
  }
  myFetch_ = 0;
}

// ---- validation -------------------------------------------------------------------------

platform::Task HVSpecialOffer::Validate() {
  // A subclass can run validation again through BeginValidation, so the list and the expired flag
  // start afresh.
  items.clear();
  for (HVSpecialItem* item : GetGameObject().GetComponentsInChildren<HVSpecialItem>(true)) items.emplace_back(item);
  expired = false;
  // Without items there is nothing to price, so the store and the deadline are skipped and the
  // offer waits for the lobby without a time limit.
  if (items.empty()) {
    while (!CanActivateDialog()) co_await platform::Seconds(kWaitSeconds);
    co_await WaitForOthers();
    co_await ActivateScreen();
    co_return;
  }
  // A set, so two items selling the same product ask the store for it once. Items with an empty id
  // are left out, but their price must still arrive.
  std::set<std::string> products;
  for (const auto& handle : items) {
    HVSpecialItem* item = handle.Get();
    if (!item) continue;
    item->UpdateProductID();
    // On the offer: an item may sit on an object that is still inactive.
    StartTask(HVSpecialItem::UpdatePrice(platform::Handle<HVSpecialItem>(item)), "UpdatePrice");
    if (!item->productID.empty()) products.insert(item->productID);
  }
  // Taken once, so one allowance covers both loops below: of 30 seconds, 20 spent waiting for the
  // store leave 10 for the prices.
  const double deadline = ValidationDeadline();
  const std::string name = GetGameObject().Name();
  // Releases the offer, so callers must leave the coroutine right after it.
  auto giveUp = [this, &name](const std::string& why) {
    platform::LogWarning("Special offer '" + name + "' (" + bundleID + ") released unseen: " + why);
    Release();
  };
  // The store must be up before it can be asked; an offer made before it
  // waits for it, within the same bound.
  auto controller = [] {
    Network::HVNetworkIAP::IAPListener* listener = Network::HVNetworkIAP::shopListener();
    return listener ? listener->_controller : nullptr;
  };
  while (!controller() || requestPending_) {
    if (platform::Time::UnscaledTime() >= deadline) {
      giveUp(controller() ? "another offer's product fetch did not end" : "the store never became ready");
      co_return;
    }
    co_await platform::Seconds(kWaitSeconds);
  }
  // Nothing suspends between the loop's last look at the flag and this line, so on the main thread
  // two waiting offers cannot both get through.
  requestPending_ = true;
  myFetch_ = pendingFetch_ = ++fetchSerial_;
  // Lives in the coroutine's frame, so it fires at each co_return below and also when the task is
  // stopped during a wait. It holds a handle because the frame may outlast the offer.
  const FetchGuard guard{[self = platform::Handle<HVSpecialOffer>(this)] {
    if (HVSpecialOffer* offer = self.Get()) offer->EndFetch();
  }};
  // The answer may come after the offer is gone, and after another offer
  // raised the flag for its own fetch: it reaches only this offer, and only
  // while the flag is still this fetch's.
  const std::uint64_t fetch = myFetch_;
  platform::Handle<HVSpecialOffer> self(this);
  controller()->FetchAdditionalProducts(
      std::vector<std::string>(products.begin(), products.end()),
      [self, fetch] {
        if (HVSpecialOffer* offer = self.Get(); offer && offer->myFetch_ == fetch) offer->AdditionalProductsRetrieved();
      },
      [self, fetch](platform::StoreInitFailureReason reason) {
        if (HVSpecialOffer* offer = self.Get(); offer && offer->myFetch_ == fetch)
          offer->AdditionalProductsFailed(std::string(platform::ToString(reason)));
      });
  while (true) {
    bool allValid = true;
    // An item destroyed in the meantime is passed over, so it cannot block the rest.
    for (const auto& handle : items)
      if (const HVSpecialItem* item = handle.Get(); item && !item->validated) allValid = false;
    if (allValid && CanActivateDialog()) break;
    // The deadline counts only while a price is missing. Once all items are validated, the offer
    // may wait for CanActivateDialog as long as it takes.
    if (!allValid && platform::Time::UnscaledTime() >= deadline) {
      giveUp("the store never priced its products");
      co_return;
    }
    co_await platform::Seconds(kWaitSeconds);
  }
  co_await WaitForOthers();
  co_await ActivateScreen();
}

// Validates nothing by itself: the items' own polls bring in the prices. This just lets the next
// offer fetch.
void HVSpecialOffer::AdditionalProductsRetrieved() { EndFetch(); }

// A failed fetch does not end the offer. The price polls go on until the deadline, so products the
// store can price anyway still bring the dialog up.
void HVSpecialOffer::AdditionalProductsFailed(const std::string& reason) {
  platform::LogWarning("Special offer '" + GetGameObject().Name() + "': the store's product fetch failed: " + reason);
  EndFetch();
}

// ---- the way clear --------------------------------------------------------------------------

bool HVSpecialOffer::CanActivateDialog() { return HVSharedMethods::ActiveSceneName() == HVSharedData::LobbyScene; }

platform::Task HVSpecialOffer::WaitForOthers() { co_await WaitForOtherOffers(); }

// Counts offers that are already active, not those still waiting; otherwise two waiting offers
// would hold each other back for good.
bool HVSpecialOffer::OtherOfferShown() const {
  if (auto offers = GetInstances<HVSpecialOffer>())
    for (const HVSpecialOffer* other : *offers)
      if (other != this && !HVComponentExtensions::isNull(other) && !other->keepAlive && other->isActive) return true;
  return false;
}

platform::Task HVSpecialOffer::WaitForOtherOffers() {
  // Two ordinary offers never show together, nor over a modal dialog.
  if (keepAlive) co_return;
  while (ModalExists() || OtherOfferShown()) co_await platform::Seconds(kWaitSeconds);
}

platform::Task HVSpecialOffer::WaitForGame(double seconds) {
  co_await HVSharedMethods::WaitForReelsets();
  // A hook that was never set counts as an empty queue.
  auto awardsQueued = [] { return Dialogs::HVPopupGate::queuedAwards && Dialogs::HVPopupGate::queuedAwards() > 0; };
  while (ModalExists() || awardsQueued()) co_await platform::Seconds(seconds);
}

// ---- activation -----------------------------------------------------------------------------

platform::Task HVSpecialOffer::ActivateScreen() {
  // Inactive children are not asked, unlike in AllReady, so a part of the template that is still
  // switched off cannot hold the dialog back.
  auto ready = [this] {
    for (HVComponent* c : GetGameObject().GetComponentsInChildren<HVComponent>(false))
      if (!c->Ready()) return false;
    return true;
  };
  while (!ready()) co_await platform::NextFrame();
  // Raised before the template's handlers run, so from here on OtherOfferShown makes other
  // ordinary offers wait.
  isActive = true;
  // The message, the hook and the callbacks below run code that may destroy the offer. The handle
  // is tested after each of them, before a member is touched again.
  platform::Handle<HVSpecialOffer> self(this);
  GetGameObject().SendMessage("ActivateElements");
  if (!self.Get()) co_return;
  for (platform::GameObject* go : activateObjects)
    if (!HVComponentExtensions::isNull(go)) go->SetActive(true);
  OnActivateDialog();
  if (!self.Get()) co_return;
  for (const auto& handle : items)
    if (HVSpecialItem* item = handle.Get())
      if (auto* collider = item->GetGameObject().GetComponent<platform::Collider>()) collider->SetEnabled(true);
  // A button set in the template wins over the child found by name. If neither exists,
  // EnableCollider passes over the null.
  if (HVComponentExtensions::isNull(buyButton)) buyButton = GetGameObject().FindChild("BuyNow");
  if (HVComponentExtensions::isNull(closeButton)) closeButton = GetGameObject().FindChild("Close");
  EnableCollider(buyButton);
  EnableCollider(closeButton);
  EnableCollider(&GetGameObject());
  if (auto* panel = GetGameObject().GetComponent<platform::Panel>()) panel->SetEnabled(true);
  // Opens OnClick, which ignores taps until now.
  canClick = true;
  if (auto* anim = GetGameObject().GetComponent<platform::Animation>())
    anim->Play();
  else if (auto* animator = GetGameObject().GetComponent<platform::Animator>())
    animator->SetEnabled(true);
  // CountDown reads expire_time anew each second, so changing it moves the end. An offer activated
  // with 0 gets no countdown, even if an expiry is set later.
  if (expire_time > 0) {
    std::function<void(std::int64_t)> tick = [this](std::int64_t left) {
      expired = false;
      if (!HVComponentExtensions::isNull(timerLabel)) timerLabel->SetText(FormatTimeLeft(left));
    };
    // At the end at once, without a fade or an analytics event.
    std::function<void()> end = [this] {
      expired = true;
      Release();
    };
    StartTask(CountDown(
                  this, [this] { return expire_time; }, std::move(tick), std::move(end)),
              "CountDown");
  }
  if (!HVComponentExtensions::isNull(timedObjectsContainer)) timedObjectsContainer->SetActive(expire_time > 0);
  // A copy: a callback may close the offer or add callbacks.
  const std::vector<std::function<void()>> callbacks = onActivation;
  // The handle is tested after each callback, so one that destroys the offer also ends the round
  // for those behind it.
  for (const auto& callback : callbacks) {
    if (callback) callback();
    if (!self.Get()) co_return;
  }
  External::HVTrackEvent::TrackShowOffer(offerID);
  if (lifetime > 0) autoClose = StartTask(AutoClose(), "AutoClose");
}

platform::Task HVSpecialOffer::AutoClose() {
  co_await platform::Seconds(static_cast<double>(lifetime));
  // Cleared before Close, so nothing reached from there can stop the task that is running this
  // code.
  autoClose = {};
  External::HVTrackEvent::TrackAutoCloseOffer(offerID);
  Close();
}

// Grants the full lifetime again, not what was left: with a lifetime of 30, a purchase that fails
// after 20 seconds leaves the dialog open for another 30.
void HVSpecialOffer::RestartAutoClose() {
  if (autoClose.Valid()) StopTask(autoClose);
  autoClose = {};
  if (lifetime > 0 && isActive && !isClosing) autoClose = StartTask(AutoClose(), "AutoClose");
}

// The close button, the automatic close and a successful purchase can all arrive here; the flag
// lets the first one start the fade and drops the rest. Expiry and a failed validation release the
// offer directly.
void HVSpecialOffer::Close() {
  if (isClosing) return;
  isClosing = true;
  Transitions::TransitionExtensions::ReleaseWithTransition<Transitions::HVFadeTransition>(this, 0);
}

// A null item unchecks everything and clears the selection.
void HVSpecialOffer::Select(HVSpecialItem* item) {
  for (const auto& handle : items)
    if (HVSpecialItem* other = handle.Get()) other->SetChecked(other == item);
  // An item can name this offer as its owner without being in `items`, or be tapped before
  // validation has filled the list; it is checked all the same.
  if (item) item->SetChecked(true);
  selectedItem = item;
}

// ---- buying -----------------------------------------------------------------------------------

void HVSpecialOffer::OnClick() {
  if (!canClick || expired) return;
  HVSpecialItem* chosen = nullptr;
  // The checkboxes decide, not selectedItem, so a box ticked in the template can be bought without
  // a tap on it. With several ticked, the first in hierarchy order is taken.
  for (const auto& handle : items)
    if (HVSpecialItem* item = handle.Get(); item && item->Checked()) {
      chosen = item;
      break;
    }
  if (!chosen) return;
  selectedItem = chosen;
  Purchase(chosen->productID);
}

void HVSpecialOffer::Purchase(const std::string& productID) {
  using Network::HVNetworkIAP;
  // The timer must not close the dialog under a running purchase; PurchaseFailed starts it again.
  if (autoClose.Valid()) StopTask(autoClose);
  autoClose = {};
  const HVSpecialItem* item = selectedItem.Get();
  // Sent before the checks below, so a refused purchase is also recorded as begun and then failed.
  // Without a selected item, currency and price go out empty.
  External::HVTrackEvent::TrackPurchaseInit(productID, item ? item->Currency : "", item ? item->Price : "");
  // Blocks a second tap until PurchaseFailed lifts it; after a success it stays down while the
  // dialog closes.
  canClick = false;
  SetBusy();
  auto* net = Network::HVNetwork::Instance();
  // The purchase callbacks are single slots: taking them from a purchase
  // that still runs would strand its starter under the busy cursor.
  if (!net || HVNetworkIAP::PurchaseRunning()) {
    // Takes the ordinary failure path, which ends the busy state, allows taps again and restarts
    // the automatic close.
    PurchaseFailed(std::nullopt, net ? kPurchaseRunning : "BILLER NOT READY");
    return;
  }
  platform::Handle<HVSpecialOffer> self(this);
  // The slots can outlive the offer, so both callbacks hold a handle and empty their slot when the
  // offer is gone.
  HVNetworkIAP::onPurchaseSuccessful = [self](const std::string& tID, const Network::httpGenericData&) {
    if (HVSpecialOffer* offer = self.Get())
      offer->PurchaseSuccess(tID);
    else
      HVNetworkIAP::onPurchaseSuccessful = nullptr;
  };
  HVNetworkIAP::onPurchaseFailed = [self](const std::optional<std::string>& tID, const std::string& reason) {
    if (HVSpecialOffer* offer = self.Get())
      offer->PurchaseFailed(tID, reason);
    else
      HVNetworkIAP::onPurchaseFailed = nullptr;
  };
  HVSharedData::instantBalance = false;
  // On the network component: a purchase under way must end (and its store
  // receipt reach the server) even when the offer goes first.
  net->StartTask(net->Purchase(productID, bundleID), "Purchase");
}

void HVSpecialOffer::PurchaseSuccess(const std::string& tID) {
  // The purchase is recorded and saved before an event or hook runs, so nothing they do can lose
  // it.
  HVPlayerPrefs::SetInt(offerID, 1);
  HVPlayerPrefs::Save();
  Network::HVNetworkIAP::onPurchaseSuccessful = nullptr;
  Network::HVNetworkIAP::onPurchaseFailed = nullptr;
  SetDone();
  lastFailure.clear();
  const HVSpecialItem* item = selectedItem.Get();
  External::HVTrackEvent::TrackPurchaseSuccess(item ? item->productID : "", item ? item->Currency : "",
                                               item ? item->Price : "", tID);
  // The hook may destroy the offer, so Close is called only if it is still there.
  platform::Handle<HVSpecialOffer> self(this);
  OnPurchaseSuccess();
  if (self.Get()) Close();
}

void HVSpecialOffer::PurchaseFailed(const std::optional<std::string>&, const std::string& reason) {
  const HVSpecialItem* item = selectedItem.Get();
  External::HVTrackEvent::TrackPurchaseFail(item ? item->productID : "", item ? item->Currency : "",
                                            item ? item->Price : "", reason);
  // A refused purchase leaves the running one's callbacks alone.
  if (reason != kPurchaseRunning) {
    Network::HVNetworkIAP::onPurchaseFailed = nullptr;
    Network::HVNetworkIAP::onPurchaseSuccessful = nullptr;
  }
  // Set before OnPurchaseFail, so the subclass can read the reason in its hook.
  lastFailure = reason;
  SetDone();
  platform::Handle<HVSpecialOffer> self(this);
  OnPurchaseFail();
  if (!self.Get()) return;
  // The dialog stays open for another try, unless the hook has destroyed it.
  canClick = true;
  RestartAutoClose();
}

}  // namespace HVEngine::IAP
