#pragma once
// The base of every offer dialog that is not the coin shop. Its life:
// validate its items' products with the store (the fetch of all offers runs
// one at a time, behind `requestPending`), wait until the dialog may show and
// no other pop-up stands in the way (the subclass's hooks), activate, count
// down to `expire_time`, and end on a purchase, the expiry, the automatic
// close after `lifetime` or the template's close button. An offer whose
// prices do not all arrive within the settings' offerValidationSeconds is
// released with a log line instead of waiting unseen until the scene ends.
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/iap/HVSpecialItem.h"
#include "platform/ui/Label.h"

namespace HVEngine::IAP {

class HVSpecialOffer : public HVComponent {
  HV_COMPONENT(HVSpecialOffer, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVSpecialOffer>& t) {
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("extraShowOdds", &HVSpecialOffer::extraShowOdds)
        .Field("keepAlive", &HVSpecialOffer::keepAlive)
        .Field("offerID", &HVSpecialOffer::offerID)
        .Field("bundleID", &HVSpecialOffer::bundleID)
        .Field("activateObjects", &HVSpecialOffer::activateObjects)
        .Field("timerLabel", &HVSpecialOffer::timerLabel)
        .Field("timedObjectsContainer", &HVSpecialOffer::timedObjectsContainer)
        .Field("lifetime", &HVSpecialOffer::lifetime)
        .Field("buyButton", &HVSpecialOffer::buyButton)
        .Field("closeButton", &HVSpecialOffer::closeButton)
        .Message("OnClick", &HVSpecialOffer::OnClick)
        .Message("Close", &HVSpecialOffer::Close);
  }

  /// Seconds between two looks at whether the way is clear.
  static constexpr double kWaitSeconds = 1;
  /// The reason a purchase is refused with while another one runs.
  static constexpr const char* kPurchaseRunning = "PURCHASE ALREADY RUNNING";

  // ---- template ----------------------------------------------------------------
  /// Holds back neither other offers nor pop-ups, and shows without waiting.
  bool keepAlive = false;
  std::string offerID = "SPECIAL OFFER";               ///< analytics id; the preference a purchase sets to 1
  std::string bundleID = "SPECIAL OFFER";              ///< the purchase trigger; the transport puts the bundle key here
  std::vector<platform::GameObject*> activateObjects;  ///< switched on at activation
  platform::Label* timerLabel = nullptr;               ///< "HH:MM:SS" left, when set
  platform::GameObject* timedObjectsContainer = nullptr;  ///< shown at activation only with an expiry
  float extraShowOdds = 0;                      ///< percent: the chance the transport shows a seen offer again
  float lifetime = 0;                           ///< seconds shown before it closes by itself; 0: never
  platform::GameObject* buyButton = nullptr;    ///< else the child "BuyNow"
  platform::GameObject* closeButton = nullptr;  ///< else the child "Close"

  // ---- set by the creator ----------------------------------------------------------
  std::vector<std::function<void()>> onActivation;  ///< called once, at activation
  std::int64_t expire_time = 0;                     ///< server time, microseconds; 0 or less: no countdown

  // ---- state ---------------------------------------------------------------------------
  bool isActive = false;
  std::vector<platform::Handle<HVSpecialItem>> items;  ///< inactive ones too, in hierarchy order
  bool canClick = false;
  platform::Handle<HVSpecialItem> selectedItem;
  bool expired = false;
  bool isClosing = false;
  platform::TaskHandle autoClose;
  /// The reason the last purchase from this offer failed; empty after a success.
  std::string lastFailure;

  /// A store product fetch of some offer is under way (one at a time for all).
  static bool requestPending() { return requestPending_; }

  bool Activated() const { return isActive; }

  /// The buy button: buys the first checked item.
  void OnClick();
  /// Checks `item`, unchecks the others.
  void Select(HVSpecialItem* item);
  /// Once: released behind a fade.
  void Close();
  /// Buys `productID` (an item's, or the dialog's own) with the bundle key as trigger.
  void Purchase(const std::string& productID);

  void PurchaseSuccess(const std::string& tID);
  void PurchaseFailed(const std::optional<std::string>& tID, const std::string& reason);
  /// The store's answer to this offer's product fetch.
  void AdditionalProductsRetrieved();
  void AdditionalProductsFailed(const std::string& reason);

  // ---- hooks -----------------------------------------------------------------------------
  /// The dialog may show now; asked every second until true.
  virtual bool CanActivateDialog();
  /// Ends once no other pop-up stands in the way.
  virtual platform::Task WaitForOthers();
  virtual void OnActivateDialog() {}
  /// After a purchase from this offer, before it closes.
  virtual void OnPurchaseSuccess() {}
  virtual void OnPurchaseFail() {}

  HV_STATICS(HVSpecialOffer);

 protected:
  void Start() override;
  void OnDestroy() override;
  /// Runs the life cycle: validation, the subclass's waits, activation.
  void BeginValidation();
  /// The base rule: a kept-alive offer goes at once; others once no modal
  /// dialog exists and no other ordinary offer is shown.
  platform::Task WaitForOtherOffers();
  /// Polls every `seconds` until no modal dialog exists and no award is queued,
  /// after the reels have stopped.
  static platform::Task WaitForGame(double seconds);

 private:
  platform::Task Validate();
  platform::Task ActivateScreen();
  platform::Task AutoClose();
  bool OtherOfferShown() const;
  void RestartAutoClose();
  /// Lowers requestPending when this offer's fetch raised it and has not been answered.
  void EndFetch();

  static inline bool requestPending_ = false;
  /// Which fetch raised requestPending: an answer or a guard of another lowers nothing.
  static inline std::uint64_t pendingFetch_ = 0;
  static inline std::uint64_t fetchSerial_ = 0;
  std::uint64_t myFetch_ = 0;
};

}  // namespace HVEngine::IAP
