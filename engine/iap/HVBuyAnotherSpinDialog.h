#pragma once
// The offer of another daily-wheel spin for purchase, opened by the wheel
// and by the lobby's buy button. A purchase marks the wheel's current wait
// as bought for (preference "extra_spins_purchased" = the wheel's ready
// time), so the lobby shows the clock instead of the offer again. The ready
// time is the one of the wait the offer was opened in: the purchase's own
// answer already reports the wheel ready with the bought spin.
#include <cstdint>
#include <string>

#include "engine/iap/HVSpecialOffer.h"

namespace HVEngine::IAP {

class HVBuyAnotherSpinDialog : public HVSpecialOffer {
  HV_COMPONENT(HVBuyAnotherSpinDialog, HVSpecialOffer)

 public:
  static void Describe(platform::TypeBuilder<HVBuyAnotherSpinDialog>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/BuyAnotherSpin"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "BuyAnotherSpin"});
    t.Field("productID", &HVBuyAnotherSpinDialog::productID).Message("Buy", &HVBuyAnotherSpinDialog::Buy);
  }

  static constexpr const char* kPurchasedKey = "extra_spins_purchased";

  std::string productID;  ///< the store product of one more spin

  /// The buy button: purchases `productID`, outside the lobby nothing.
  void Buy();
  void OnPurchaseSuccess() override;
  /// Waits for nothing: the wheel opened it over its own dialog.
  platform::Task WaitForOthers() override { co_return; }

 protected:
  void Awake() override;

 private:
  std::int64_t readyTime_ = 0;  ///< server microseconds; the wait the offer was opened in
};

}  // namespace HVEngine::IAP
