#pragma once
// Lanternfall's controller, spin button, screens holder, reel events, feature
// dialog and wild symbol. When the free games are won the press that closes
// the feature dialog fades in the prism screen; a press while it is open does
// nothing. During the free games a spin whose multiplier differs from the
// one last shown waits for the multiplier display to show it first, then
// starts by itself. The display is released at the feature's end. Main
// thread only.
#include <vector>

#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/reelsets/SymbolController.h"
#include "engine/ui/SpriteSheetAnimation.h"
#include "games/lanternfall/LNTFNetwork.h"
#include "platform/media/Animation.h"

namespace HVGS::Lanternfall {

class LNTFFeature;
class LNTFMultiplier;

class LNTFScreens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(LNTFScreens, "HVGS.Lanternfall.LNTFScreens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<LNTFScreens>& t);
  /// Template of the prism screen.
  platform::Handle<LNTFFeature> prosperityFeature;
  /// Template of the multiplier display.
  platform::Handle<LNTFMultiplier> multiplier;
};

class LNTFFeatureDialog : public HVEngine::Gameplay::HVFeatureDialog {
  HV_COMPONENT_NAMED(LNTFFeatureDialog, "HVGS.Lanternfall.LNTFFeatureDialog", HVEngine::Gameplay::HVFeatureDialog)
};

using LNTFGameplayBase = HVEngine::Gameplay::DefaultGameplay<LNTFScreens, LNTFNetwork>;

class LNTFGameplay : public LNTFGameplayBase {
  HV_COMPONENT_NAMED(LNTFGameplay, "HVGS.Lanternfall.LNTFGameplay", LNTFGameplayBase)

 public:
  /// The press that follows opens the prism screen.
  void StartFeature() override;
  /// The base's, then the multiplier display goes.
  void DeactivateFeature() override;
};

class LNTFSpinReelset : public HVEngine::Gameplay::BaseSpinReelset<LNTFGameplay> {
  HV_COMPONENT_NAMED(LNTFSpinReelset, "HVGS.Lanternfall.LNTFSpinReelset",
                     HVEngine::Gameplay::BaseSpinReelset<LNTFGameplay>)

 public:
  static constexpr const char* kMultiplierUpdater = "CheckMultiplierAnimation";

  /// The multiplier last shown.
  float oldMultiplier = 0;

  /// The multiplier display's animation still runs.
  static bool CheckMultiplierAnimation();
  /// In the free games, a multiplier not shown yet: the display shows it and
  /// the button waits for it (pressing spin at its end when `autoStart`). False otherwise.
  bool CheckWinMultiplier(bool autoStart);
  /// An open feature dialog goes and the prism screen fades in; false when no dialog was open.
  bool OpenPrismScreen();

 protected:
  void OnSpin() override;
};

using LNTFEventHandlerBase = HVEngine::Gameplay::BaseEventHandler<LNTFGameplay, LNTFScreens, LNTFNetwork>;

class LNTFEventHandler : public LNTFEventHandlerBase {
  HV_COMPONENT_NAMED(LNTFEventHandler, "HVGS.Lanternfall.LNTFEventHandler", LNTFEventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<LNTFEventHandler>& t);
  /// One slot per reel index; a respin of reel k lights slot k + 1 for a second.
  std::vector<platform::Handle<platform::GameObject>> anticipationObjects;

  void OnSpinEnd(Reelset* reelset) override;
  void OnRespin(Reelset* reelset, int reelID) override;
};

/// The wild's symbol: its objects, clips and sprite sheets, without the base behaviour.
class LNTFWildController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(LNTFWildController, "HVGS.Lanternfall.LNTFWildController", HVEngine::Reelsets::SymbolController)

 public:
  static void Describe(platform::TypeBuilder<LNTFWildController>& t);
  std::vector<platform::Handle<platform::GameObject>> objects;
  std::vector<platform::Handle<platform::Animation>> animations;
  std::vector<platform::Handle<HVEngine::UI::SpriteSheetAnimation>> spriteAnimations;

  void AnimateNow() override;
};

}  // namespace HVGS::Lanternfall
