#pragma once
// Sandoric4's controller, spin button, reel events, screens holder, gamble
// skin and debug restart button. The feature starts without the base
// game's fade: the game presses spin itself, and that press closes the
// feature dialog into the prism reels. The feature ends in two calls: the
// first opens the falcon pick (the spin button waits for it), the second,
// from the pick as it closes, runs the base end. Reel fire covers every
// still-spinning reel once a spin is one scatter from the trigger.
// Main thread only.
#include <vector>

#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "games/sandoric4/SN4Network.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Sandoric4 {

class SN4PharaohFeature;
class SN4SekharaFeature;

class SN4Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(SN4Screens, "HVGS.Sandoric4.SN4Screens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<SN4Screens>& t);
  platform::Handle<SN4PharaohFeature> pharaohFeature;
  platform::Handle<SN4SekharaFeature> sekharaFeature;
};

using SN4GameplayBase = HVEngine::Gameplay::DefaultGameplay<SN4Screens, SN4Network>;

class SN4Gameplay : public SN4GameplayBase {
  HV_COMPONENT_NAMED(SN4Gameplay, "HVGS.Sandoric4.SN4Gameplay", SN4GameplayBase)

 public:
  static void Describe(platform::TypeBuilder<SN4Gameplay>& t);
  static constexpr const char* kSekhBlock = "CheckSekhFeature";

  platform::AudioClipPtr sekhCompleted;
  std::vector<platform::Handle<platform::GameObject>> sekhFeatureObjects;

  void StartFeature() override;
  /// First call: the falcon pick; second (from the pick): the base end.
  void DeactivateFeature() override;
  /// The spin button waits while a falcon pick exists.
  static bool CheckSekhFeature();
  platform::Task ActivateSpinButton(float delay);
  void PlaySekhCompleted();
};

using SN4EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<SN4Gameplay, SN4Screens, SN4Network>;

class SN4EventHandler : public SN4EventHandlerBase {
  HV_COMPONENT_NAMED(SN4EventHandler, "HVGS.Sandoric4.SN4EventHandler", SN4EventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<SN4EventHandler>& t);
  platform::Handle<HVEngine::Gameplay::HVReelfire> reelFirePrefab;
  bool reelfireStarted = false;

  void OnSpinEnd(Reelset* reelset) override;
  void HandleScatters(Reelset* reelset, int reelID, int scattersFound, int reelsSpinning) override;
};

class SN4SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<SN4Gameplay> {
  HV_COMPONENT_NAMED(SN4SpinReelset, "HVGS.Sandoric4.SN4SpinReelset", HVEngine::Gameplay::BaseSpinReelset<SN4Gameplay>)

 protected:
  /// The feature dialog holds the button inactive, so the request that closes it is taken here: it
  /// fades the prism reels in; no request goes through while they are up (their close presses spin).
  bool BeforeSpin() override;
  /// A press on the feature dialog opens the prism reels through a fade.
  void OnSpin() override;

 private:
  /// Releases the feature dialog and fades the prism reels in; false when no dialog was open.
  bool OpenPrisms();
};

/// The gamble with its own music and a result sprite.
class SN4Gamble : public HVEngine::Gameplay::Gambles::HVGamble {
  HV_COMPONENT_NAMED(SN4Gamble, "HVGS.Sandoric4.SN4Gamble", HVEngine::Gameplay::Gambles::HVGamble)

 public:
  static void Describe(platform::TypeBuilder<SN4Gamble>& t);
  platform::AudioClipPtr backgroundTrack;

  void TransitionCompleted() override;
  void ShowResult(std::string newResult) override;
  void ResetResult() override;
};

}  // namespace HVGS::Sandoric4

/// A development aid: an immediate-mode "Reset" button that loads the scene
/// "Sandoric4" straight through the engine (no loader, no state reset).
class restartLevel : public platform::Component {
  HV_COMPONENT_NAMED(restartLevel, "restartLevel", platform::Component)

 public:
  static constexpr const char* kLabel = "Reset";
  static constexpr const char* kScene = "Sandoric4";

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint64_t pass_ = 0;
};
