/*
 * Times offers against the server clock: CountDown polls once a second and reports the
 * microseconds left, which FormatTimeLeft turns into label text.
 */
#include "engine/iap/OfferCountdown.h"

#include <cstdio>

#include "engine/core/HVSharedMethods.h"

namespace HVEngine::IAP {

bool AllReady(platform::GameObject& root) {
  for (HVComponent* c : root.GetComponentsInChildren<HVComponent>(true))
    if (!c->Ready()) return false;
  return true;
}

std::string FormatTimeLeft(std::int64_t leftMicros) {
  // Division drops the fraction: 3,725,900,000 microseconds are 3725 seconds and read 01:02:05.
  const long long total = leftMicros > 0 ? static_cast<long long>(leftMicros / 1'000'000) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  return text;
}

platform::Task CountDown(HVComponent* owner, std::function<std::int64_t()> expiry,
                         std::function<void(std::int64_t)> onTick, std::function<void()> onEnd) {
  while (true) {
    const std::int64_t end = expiry();
    // Without a positive expiry the task keeps polling instead of ending, so one set later is
    // picked up within about a second.
    if (end > 0) {
      const std::int64_t left = end - HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow());
      if (left <= 0) {
        if (onEnd)
          onEnd();
        else
          owner->Release();
        co_return;
      }
      if (onTick) onTick(left);
    }
    co_await platform::Seconds(1);
  }
}

}  // namespace HVEngine::IAP
