#pragma once
// Internal to the shop and offers: the once-a-second expiry check the offer
// dialogs and tiles share, its "HH:MM:SS" text, and the readiness test of an
// offer's components.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/core/Task.h"

namespace HVEngine::IAP {

/// Every HVComponent on `root` and below answers Ready.
bool AllReady(platform::GameObject& root);

/// "HH:MM:SS" of the time left: the whole hours, however many (30 hours read
/// 30:00:00), then minutes and seconds; never below 00:00:00.
std::string FormatTimeLeft(std::int64_t leftMicros);

/// Once a second, from now: once expiry() is positive and the server clock has
/// passed it, `onEnd` runs (else `owner` is released) and the task ends;
/// before that, `onTick` hears the microseconds left. The expiry may change
/// meanwhile; 0 or less counts nothing down.
platform::Task CountDown(HVComponent* owner, std::function<std::int64_t()> expiry,
                         std::function<void(std::int64_t leftMicros)> onTick = {}, std::function<void()> onEnd = {});

}  // namespace HVEngine::IAP
