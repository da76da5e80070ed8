#pragma once
// Tidewhistle's controller, reel events, spin button and special symbols.
// Two machines: the base game on reelset list position 0 ("Reelset"), the
// free games on position 1 ("ReelsetFeature"); the feature switches the
// shown machine, the backgrounds and the base-game objects. The first spin
// request after the feature-won dialog opens the treasure pick instead of
// spinning. The game's own music: a looping background track from the first
// paid spin, faded after each manual paid spin, paused for a win track,
// brought back after a big-win overlay, the feature theme during the free
// games. After each free spin, the pot check. Main thread only.
#include <string_view>

#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/reelsets/SymbolController.h"
#include "games/tidewhistle/TWNetwork.h"
#include "games/tidewhistle/TWScreens.h"

namespace HVGS::Tidewhistle {

using TWGameplayBase = HVEngine::Gameplay::DefaultGameplay<TWScreens, TWNetwork>;

class TWGameplay : public TWGameplayBase {
  HV_COMPONENT_NAMED(TWGameplay, "HVGS.Tidewhistle.TWGameplay", TWGameplayBase)

 public:
  static void Describe(platform::TypeBuilder<TWGameplay>& t);

  // Set in the scene.
  platform::AudioClipPtr backgroundTrack, featureTheme;
  platform::Handle<platform::GameObject> freeSpinsBackground, topBackground, topPanel;

  /// The background track has been started since the scene opened or the last feature ended.
  bool isBckTrackStarted = false;
  /// The feature start's press is on its way: it opens the treasure pick.
  bool pickRequested = false;

  void SpinStarted() override;
  void SpinEnded() override;
  void BeforeInitFeature() override;
  void StartFeature() override;
  void ResumeFeature() override;
  void ResumeFeatureFromStart() override;
  void DeactivateFeature() override;

  /// The feature theme, looping on the music channel.
  void PlayFeatureTrack();
  /// The free games are over and their wins dialog is not up.
  bool CheckFeatureWins();
  /// The base machine (position 0) and the free-game machine (position 1); null when missing.
  Reelset* BaseMachine() const;
  Reelset* FeatureMachine() const;

 protected:
  void Start() override;

 private:
  /// Shows the free-game machine and its background in place of the base game's.
  void SwitchToFeature();
  void PlayBackgroundTrack();
};

class TWEventHandler;

using TWEventHandlerBase = HVEngine::Gameplay::BaseEventHandler<TWGameplay, TWScreens, TWNetwork>;

class TWEventHandler : public TWEventHandlerBase {
  HV_COMPONENT_NAMED(TWEventHandler, "HVGS.Tidewhistle.TWEventHandler", TWEventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<TWEventHandler>& t);
  /// Seconds the extra free games of a free spin stay on the label.
  static constexpr float kExtraGamesSeconds = 2;
  /// Music volume the background fades to and comes back at.
  static constexpr float kDimmedVolume = 0.2f;

  platform::AudioClipPtr potsSound;
  float fadeTime = 3;

  void OnSpinEnd(Reelset* reelset) override;
  void AwardFreeGames(Reelset* reelset, int scatters) override;
  void SpinCompleted(Reelset* reelset) override;

  /// A win track looping while a modal dialog and a queued award both remain.
  virtual platform::Task WaitForDialogsAndPlay();
  platform::Task PlayWinMusic();
  platform::Task FadeBackgroundTrack();
  /// Run on the controller: after a big-win overlay, the background at 0.2 again.
  static platform::Task ResumeBackgroundTrack(platform::Handle<TWGameplay> gameplay);
  void KillWinMusic();
  void StopWinMusic();
  void DimVolume();
  /// Scatters counted on this handler's reelset.
  int GetScatters();
  /// After a free spin on "ReelsetFeature": the dialog of a pot it won.
  void CheckJackpots();

 private:
  platform::Task RemoveExtraGames(float seconds);
  /// The win track to play: none when winMusic is empty.
  platform::AudioClipPtr PickWinTrack();
  void OpenPot(JackpotType type);
};

class TWSpinReelset : public HVEngine::Gameplay::BaseSpinReelset<TWGameplay> {
  HV_COMPONENT_NAMED(TWSpinReelset, "HVGS.Tidewhistle.TWSpinReelset", HVEngine::Gameplay::BaseSpinReelset<TWGameplay>)

 protected:
  /// A press while the feature-won dialog is up closes it and opens the treasure pick instead of spinning.
  bool BeforeSpin() override;
  void OnSpin() override;

 private:
  bool OpenPick();
};

/// The scatter animates once per spin, and only when its reelset shows enough scatters.
class TWScatterController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(TWScatterController, "HVGS.Tidewhistle.TWScatterController",
                     HVEngine::Reelsets::SymbolController)

 public:
  bool alreadyAnimated = false;
  void Animate() override;

 protected:
  void OnEnable() override;
};

/// The wild symbol's controller type; nothing of its own.
class TWWildController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(TWWildController, "HVGS.Tidewhistle.TWWildController", HVEngine::Reelsets::SymbolController)
};

}  // namespace HVGS::Tidewhistle
