#pragma once
// EmberwingSS's reel events. A free spin whose answer names fire reels
// starts the dragons' fire when its outcome is set: every reel spins 150
// cells more (landing where it would have), the button waits while the
// outcome is delayed and while the dragons are modal, and 2 s later the
// outcome handling runs again with the fire's wait over. The spin's wins,
// scatters and extra games are counted once, the first time. The mask is
// kept past the free games, so only a free spin breathes fire. Landed
// scatters animate; they stop at the spin's end when they paid nothing and
// brought no extra spins. A respin lights the next reel's anticipation
// object for a second. Main thread only.
#include <string_view>
#include <vector>

#include "engine/gameplay/BaseEventHandler.h"
#include "games/emberwing/Gameplay.h"

namespace HVGS::EmberwingSS {

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.EmberwingSS.EventHandler", EventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<EventHandler>& t) {
    t.Field("anticipationObjects", &EventHandler::anticipationObjects);
  }
  /// Cells every reel spins more while the dragons breathe fire.
  static constexpr float kFireSpin = 150;
  /// Seconds the outcome handling waits once the fire has started.
  static constexpr float kOutcomeDelay = 2;
  /// The spin button's blocking condition while the outcome waits.
  static constexpr const char* kCheckFire = "CheckFire";

  /// The spin may show fire; cleared at the outcome without fire, or when its wait is over.
  bool showFire = false;
  std::vector<platform::Handle<platform::GameObject>> anticipationObjects;

  void OnSpinStart(Reelset* reelset, int reelID) override;
  void OnOutcomeSet(Reelset* reelset) override;
  void OnSpinEnd(Reelset* reelset) override;
  void OnPlayScatterSound(Reelset* reelset, int reelID) override;
  void OnRespin(Reelset* reelset, int reelID) override;

 private:
  platform::Task DelayOutcome(platform::Handle<Reelset> reelset);
  platform::Task LimitFire();
  /// The base outcome handling has run for the current spin.
  bool outcomeHandled_ = false;
};

}  // namespace HVGS::EmberwingSS
