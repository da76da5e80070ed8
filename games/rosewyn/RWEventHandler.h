#pragma once
// Rosewyn's reel events: each free-games reelset keeps its own win total,
// counted up by its own counter from 0 each time the reelset shows again;
// the feature keeps those wins out of the player's win. Main thread only.
#include <memory>

#include "engine/core/HVSharedValue.h"
#include "engine/gameplay/BaseEventHandler.h"
#include "engine/ui/HVCounter.h"
#include "games/rosewyn/RWGameplay.h"

namespace HVGS::Rosewyn {

using RWEventHandlerBase = HVEngine::Gameplay::BaseEventHandler<RWGameplay, RWScreens, RWNetwork>;

class RWEventHandler : public RWEventHandlerBase {
  HV_COMPONENT_NAMED(RWEventHandler, "HVGS.Rosewyn.RWEventHandler", RWEventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<RWEventHandler>& t) { t.Field("winCounter", &RWEventHandler::winCounter); }

  RWEventHandler() = default;
  /// A copy makes its own total when it is enabled.
  RWEventHandler(const RWEventHandler& other) : RWEventHandlerBase(other), winCounter(other.winCounter) {
    winStorage = nullptr;
  }

  /// The reelset's own win counter; on the free-games reelsets only.
  platform::Handle<HVEngine::UI::HVCounter> winCounter;

  void OnSpinStart(Reelset* reelset, int reelID) override;
  /// Listener of winStorage: the counter counts to `value`.
  void UpdateWinCounter(double value);

 protected:
  void OnEnable() override;

 private:
  std::unique_ptr<HVEngine::HVSharedDouble> storage_;
};

}  // namespace HVGS::Rosewyn
