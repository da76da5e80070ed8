#pragma once
// Dunewright2's controller, spin button, screens holder, reel events, feature
// dialog and wild symbol. When the free games are won the press that closes
// the feature dialog fades in the orb pick; a press while it is open does
// nothing. During the free games a spin whose multiplier differs from the
// one last shown waits for the multiplier display to fly it in, then starts
// by itself; after each free spin the flight runs at double speed. The
// display is released at the feature's end. Main thread only.
#include <vector>

#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/reelsets/SymbolController.h"
#include "engine/ui/SpriteSheetAnimation.h"
#include "games/dunewright2/DW2Network.h"
#include "platform/media/Animation.h"

namespace HVGS::Dunewright2 {

class DW2PyramidFeature;
class DW2Multiplier;

class DW2Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(DW2Screens, "HVGS.Dunewright2.DW2Screens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<DW2Screens>& t);
  /// Template of the orb pick.
  platform::Handle<DW2PyramidFeature> pyramidFeature;
  /// Template of the multiplier display.
  platform::Handle<DW2Multiplier> multiplier;
};

class DW2FeatureDialog : public HVEngine::Gameplay::HVFeatureDialog {
  HV_COMPONENT_NAMED(DW2FeatureDialog, "HVGS.Dunewright2.DW2FeatureDialog", HVEngine::Gameplay::HVFeatureDialog)

 public:
  static void Describe(platform::TypeBuilder<DW2FeatureDialog>& t);
};

using DW2GameplayBase = HVEngine::Gameplay::DefaultGameplay<DW2Screens, DW2Network>;

class DW2Gameplay : public DW2GameplayBase {
  HV_COMPONENT_NAMED(DW2Gameplay, "HVGS.Dunewright2.DW2Gameplay", DW2GameplayBase)

 public:
  /// The press that follows opens the orb pick.
  void StartFeature() override;
  /// The base's, then the multiplier display goes.
  void DeactivateFeature() override;
};

class DW2SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<DW2Gameplay> {
  HV_COMPONENT_NAMED(DW2SpinReelset, "HVGS.Dunewright2.DW2SpinReelset",
                     HVEngine::Gameplay::BaseSpinReelset<DW2Gameplay>)

 public:
  static constexpr const char* kMultiplierUpdater = "CheckMultiplierAnimation";

  /// The multiplier last shown.
  float oldMultiplier = 0;

  /// The multiplier display's flight still runs.
  static bool CheckMultiplierAnimation();
  /// In the free games, a multiplier not shown yet: the display flies it in and
  /// the button waits for it (pressing spin at its end when `autoStart`). False otherwise.
  bool CheckWinMultiplier(bool autoStart);
  /// An open feature dialog goes and the orb pick fades in; false when no dialog was open.
  bool OpenOrbPick();

 protected:
  void OnSpin() override;
};

using DW2EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<DW2Gameplay, DW2Screens, DW2Network>;

class DW2EventHandler : public DW2EventHandlerBase {
  HV_COMPONENT_NAMED(DW2EventHandler, "HVGS.Dunewright2.DW2EventHandler", DW2EventHandlerBase)

 public:
  void OnSpinEnd(Reelset* reelset) override;
};

/// The wild's symbol: its objects, clips and sprite sheets, without the base behaviour.
class DW2WildController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(DW2WildController, "HVGS.Dunewright2.DW2WildController", HVEngine::Reelsets::SymbolController)

 public:
  static void Describe(platform::TypeBuilder<DW2WildController>& t);
  std::vector<platform::Handle<platform::GameObject>> objects;
  std::vector<platform::Handle<platform::Animation>> animations;
  std::vector<platform::Handle<HVEngine::UI::SpriteSheetAnimation>> spriteAnimations;

  void AnimateNow() override;
};

}  // namespace HVGS::Dunewright2
