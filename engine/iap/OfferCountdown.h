#pragma once
// Internal to the shop and offers: the once-a-second expiry check the offer dialogs
// and tiles share, and the readiness test of an offer's components.
#include <cstdint>
#include <functional>

#include "engine/core/HVComponent.h"
#include "platform/core/Task.h"

namespace HVEngine::IAP {

/// Every HVComponent on `root` and below answers Ready.
bool AllReady(platform::GameObject& root);

/// Once a second: releases `owner` (whose task this is) once expiry() is
/// positive and the server clock has passed it. The expiry may change meanwhile.
platform::Task CountDown(HVComponent* owner, std::function<std::int64_t()> expiry);

}  // namespace HVEngine::IAP
