#pragma once
// Ironcask's controller, spin button, reel events and screens holder; the
// multiplier display of its free games. A respin lights the anticipation
// object of the reel after it for 1 s.
// The feature's start and the spin button are the shared mask pick's.
// Main thread only.
#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "games/common/MaskPick.h"
#include "games/ironcask/GameNetwork.h"
#include "games/ironcask/MaskFeature.h"

/// The feature's multiplier beside the reels while the free games run: it
/// goes, with the free-games label, once the label is gone.
class FreeMultiplierLabel : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(FreeMultiplierLabel, "FreeMultiplierLabel", HVEngine::HVComponent)

 public:
  platform::Handle<HVEngine::Gameplay::FreeGamesLabel> obj;

 protected:
  void Start() override;
  void FixedUpdate() override;
};

namespace ironcask {

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "ironcask.Screens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<Screens>& t);
  platform::Handle<MaskFeature> maskFeature;
};

using GameplayBase = HVGS::MaskPickGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "ironcask.Gameplay", GameplayBase)

 public:
  static void Describe(platform::TypeBuilder<Gameplay>& t);

  platform::Handle<FreeMultiplierLabel> freeMultiplierLabel;
};

class SpinReelset : public HVGS::MaskPickSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "ironcask.SpinReelset", HVGS::MaskPickSpinReelset<Gameplay>)
};

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "ironcask.EventHandler", EventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<EventHandler>& t);
  static constexpr float kAnticipationSeconds = 1;
  /// By reel; set in the scene; an empty entry shows nothing.
  std::vector<platform::Handle<platform::GameObject>> anticipationObjects;

  void OnRespin(Reelset* reelset, int reelID) override;

 private:
  platform::Task HideLater(platform::Handle<platform::GameObject> shown);
};

}  // namespace ironcask
