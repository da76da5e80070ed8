#include "engine/iap/OfferCountdown.h"

#include "engine/core/HVSharedMethods.h"

namespace HVEngine::IAP {

bool AllReady(platform::GameObject& root) {
  for (HVComponent* c : root.GetComponentsInChildren<HVComponent>(true))
    if (!c->Ready()) return false;
  return true;
}

platform::Task CountDown(HVComponent* owner, std::function<std::int64_t()> expiry) {
  while (true) {
    const std::int64_t end = expiry();
    if (end > 0 && HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow()) >= end) {
      owner->Release();
      co_return;
    }
    co_await platform::Seconds(1);
  }
}

}  // namespace HVEngine::IAP
