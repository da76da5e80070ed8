#pragma once
// SavannorDeluxe's controller, spin button, reel events and screens holder.
// When the free games start the controller presses spin; that press closes
// the feature dialog and shows the mask screen at once, whose end starts the
// first free spin. DelayAutoplay (bound in scene data) holds autoplay in
// the free games 2.5 s between spins for 2.5 s. Main thread only.
#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "games/savannor/GameNetwork.h"

namespace HVGS::SavannorSS {

class MaskFeature;

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.SavannorSS.Screens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<Screens>& t);
  platform::Handle<MaskFeature> maskFeature;
};

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.SavannorSS.Gameplay", GameplayBase)

 public:
  static void Describe(platform::TypeBuilder<Gameplay>& t);
  static constexpr float kDelayedPadding = 2.5f;
  static constexpr float kDefaultPadding = 0.5f;

  void StartFeature() override;
  /// 2.5 s between automatic free spins for 2.5 s; for scene data.
  void DelayAutoplay();

 private:
  platform::Task SVSSDelayAutoPlay();
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.SavannorSS.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)

 protected:
  void OnSpin() override;
};

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.SavannorSS.EventHandler", EventHandlerBase)
};

}  // namespace HVGS::SavannorSS
