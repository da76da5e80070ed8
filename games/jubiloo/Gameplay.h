#pragma once
// Jubiloo's controller, spin button, screens holder and feature dialog. The
// controller keeps the base game's fade into free spins; after a processed
// spin it animates the jukebox symbols of full outer reels while a pick is
// pending and the symbol-0 cells when at least 12 fill the middle reels. A
// pending jukebox pick starts from the spin button (free spins remain) or
// from the end of the free games (which then waits for it); it starts once
// per pending pick and, when it has been released, adds its total to the
// player's win and lets the free spins go on. Main thread only.
#include <string>
#include <vector>

#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "games/jubiloo/GameNetwork.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Jubiloo {

class BonusGame;
class JukeboxFeature;

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.Jubiloo.Screens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<Screens>& t);
  /// Template of the jukebox pick screen.
  platform::Handle<JukeboxFeature> jukeboxFeature;
  /// Template of the bonus intro before it.
  platform::Handle<BonusGame> bonusGame;
};

/// The feature-won dialog: the base dialog in Jubiloo's scene.
class FeatureDialog : public HVEngine::Gameplay::HVFeatureDialog {
  HV_COMPONENT_NAMED(FeatureDialog, "HVGS.Jubiloo.FeatureDialog", HVEngine::Gameplay::HVFeatureDialog)
};

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.Jubiloo.Gameplay", GameplayBase)

 public:
  static void Describe(platform::TypeBuilder<Gameplay>& t);
  /// Symbols the module relies on.
  static constexpr int kJukeboxSymbol = 13;
  static constexpr int kReelSymbol = 0;
  /// Cells of symbol 0 on reels 1 to 3 that make it animate.
  static constexpr int kReelSymbolCells = 12;
  /// Seconds the reel-area animations take, each way.
  static constexpr float kAreaSeconds = 1.083f;
  /// Seconds DelaySpin holds the button.
  static constexpr float kDelaySpinSeconds = 20;
  /// The name of the blocking condition the pick holds the spin button with.
  static constexpr const char* kBlockSpin = "BlockSpin";

  // Set in the scene.
  /// Reel-area animations played for the pick (backwards at its end).
  std::vector<platform::Handle<platform::Animation>> jukeboxFeatureAnims;
  /// Objects whose active state flips for the pick.
  std::vector<platform::Handle<platform::GameObject>> jukeboxFeatureObjects;
  /// Animators switched off during the pick.
  std::vector<platform::Handle<platform::Animator>> jukeboxFeatureStopAnims;
  platform::AudioClipPtr reelsetUp;

  // State.
  platform::Handle<GameNetwork> network;

  /// Starts the pending pick, once until it has been released.
  void StartJukeboxFeature();
  /// Ends the pick (the pick screen calls it at its close): the reel area
  /// back, the total into the player's win, the spin button free again.
  void DeactivateJukeboxFeature();
  /// The pick runs: started and not yet ended.
  bool JukeboxRunning() const { return jukeboxStarted_; }
  /// Holds the spin button for 20 s; for scene data.
  void DelaySpin();

  void DeactivateFeature() override;

 protected:
  void Start() override;
  void OnSpinProcessed() override;

 private:
  static HVEngine::Gameplay::DefaultSpinReelset* SpinButton();
  platform::Task InitJukeboxFeature();
  platform::Task EndJukeboxFeature();
  platform::Task DeactivateAfterPick();
  platform::Task ReleaseDelaySpin();
  bool jukeboxStarted_ = false;
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.Jubiloo.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)

 protected:
  /// A press on the feature dialog only closes it; with a pick pending a
  /// press at rest starts the pick instead of a spin.
  void OnSpin() override;
};

}  // namespace HVGS::Jubiloo
