/*
 * Sells another wheel spin and records the wait it was bought in. Awake takes the ready time
 * before a purchase can change it, and OnPurchaseSuccess stores that value.
 */
#include "engine/iap/HVBuyAnotherSpinDialog.h"

#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"

namespace HVEngine::IAP {

void HVBuyAnotherSpinDialog::Awake() {
  HVSpecialOffer::Awake();
  if (const auto& wheel = HVSharedData::dailyWheelData.Value()) readyTime_ = wheel->ready_time;
}

void HVBuyAnotherSpinDialog::Buy() {
  // The offer belongs to the lobby's wheel.
  if (HVSharedMethods::ActiveSceneName() != HVSharedData::LobbyScene || productID.empty()) return;
  Purchase(productID);
}

void HVBuyAnotherSpinDialog::OnPurchaseSuccess() {
  std::int64_t readyTime = readyTime_;
  // Falls back to the current wheel data when Awake found none; if there is still none, "0" is
  // saved.
  if (readyTime <= 0)
    if (const auto& wheel = HVSharedData::dailyWheelData.Value()) readyTime = wheel->ready_time;
  HVPlayerPrefs::SetString(kPurchasedKey, std::to_string(readyTime));
  HVPlayerPrefs::Save();
}

}  // namespace HVEngine::IAP
