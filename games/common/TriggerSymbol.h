#pragma once
// The feature's win shown by its trigger symbol: the symbol animates on every
// cell of the first active reelset that shows it, and after a fixed time the
// feature goes on. For the networks whose feature step is that animation.
// Main thread only.
#include <functional>

#include "engine/gameplay/IDefaultGameplay.h"
#include "platform/core/Task.h"

namespace HVGS {

/// Animates `symbol` on the first active reelset of `gameplay` (none: no
/// animation), waits `seconds` and calls `onSuccess`.
platform::Task AnimateTriggerSymbol(HVEngine::Gameplay::IDefaultGameplay* gameplay, int symbol, float seconds,
                                    std::function<void()> onSuccess);

}  // namespace HVGS
