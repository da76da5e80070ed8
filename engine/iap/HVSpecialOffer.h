#pragma once
// The base of every offer dialog. Once it has started it waits until every
// component below it is ready, runs its activation callbacks, then, when it
// has an expiry, counts down once a second and closes itself when the expiry
// has passed. A purchase from it names its bundle key as the trigger; a
// successful one marks the offer as bought (preference `offerID` = 1), runs
// the subclass's hook and closes the offer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"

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
        .Field("bundleID", &HVSpecialOffer::bundleID);
  }

  /// Seconds between two looks at whether the way is clear.
  static constexpr double kWaitSeconds = 1;

  std::int64_t expire_time = 0;  ///< server time, microseconds; 0 or less: no expiry
  std::string bundleID = "SPECIAL OFFER";  ///< catalogue key of the offer's bundle; the purchase trigger
  std::string offerID = "SPECIAL OFFER";   ///< analytics id; the preference a purchase sets
  /// Holds back neither other offers nor pop-ups.
  bool keepAlive = false;
  std::vector<std::function<void()>> onActivation;
  float extraShowOdds = 0;  ///< percent: the chance of showing again in a later scene

  bool Activated() const { return activated_; }
  /// Buys `productID` through the store with the bundle key as trigger.
  void Purchase(const std::string& productID);

  /// After a purchase from this offer was credited, before it closes.
  virtual void OnPurchaseSuccess() {}
  virtual void OnPurchaseFail() {}

 protected:
  void Start() override;

 private:
  platform::Task Activate();
  bool OtherOfferShown() const;
  bool activated_ = false;
};

}  // namespace HVEngine::IAP
