#pragma once
// The gameplay controller of a game scene. It owns the list of the game's
// reelsets and its music, publishes the reelset list, decides when a
// finished spin counts as processed (every reelset at rest and its outcome
// registered, then 0.1 s), re-enables the spin button, lets the gamble start,
// waits for modal dialogs and queued awards, then hands over to the
// free-games check and the autoplay step. It also opens the awards dialog
// and the rating prompt.
//
// GameplayCycle holds all of it; DefaultGameplay<Screens, GameNetwork>
// closes it over the game's screens holder and network class, and every game
// derives its controller from that. It registers under "DefaultGameplay".
// Main thread only.
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/gameplay/BaseGameNetwork.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/IDefaultGameplay.h"
#include "engine/ui/SoundActions.h"
#include "platform/core/Log.h"
#include "platform/media/AudioClip.h"

namespace HVEngine::Reelsets {
class Reelset;
}

namespace HVEngine::Gameplay {

class DefaultSpinReelset;

class GameplayCycle : public HVComponent, public IDefaultGameplay {
  HV_COMPONENT(GameplayCycle, HVComponent)

 public:
  using Reelset = Reelsets::Reelset;
  static void Describe(platform::TypeBuilder<GameplayCycle>& t);

  // Set in the scene.
  /// The game's reelsets, in the order every walk uses.
  std::vector<platform::Handle<Reelset>> reelsets;
  platform::AudioClipPtr gameplayMusic, featureMusic, featureIntro, featureOutro;
  /// Shown while a feature runs.
  platform::Handle<FreeGamesLabel> freeGamesLabel;
  /// Seconds of pause before the next autoplay spin.
  float autoplayPadding = 0.5f, autoplayPaddingFeature = 0.5f;
  /// Music while reels spin when there is no gameplay music.
  std::vector<platform::AudioClipPtr> spinMusic;
  std::vector<platform::AudioClipPtr> winMusic;
  /// Win music named by resource path; their clips join `winMusic` at creation.
  std::vector<platform::Handle<Actions::HVPlaySoundRef>> winMusicRefs;
  bool ignoreNetworkReels = false;
  bool shuffleAfterFeature = true;
  std::vector<platform::Handle<platform::GameObject>> normalPlayObjects, featureObjects;
  float initFeatureDelay = 0;
  bool disableFeatureWin = false;
  bool forceFeature = false;

  /// From a processed spin until every reelset of the next one has stopped.
  bool hasProcessedSpin = true;
  std::vector<platform::Handle<platform::GameObject>> normalPlayInstances, featureInstances;
  /// Stop object of the gameplay music; exists while it plays or is paused.
  platform::Handle<platform::GameObject> gameplayMusicContainer;

  HVBaseScreens* GameScreens() const { return gameScreens.Get(); }

  // ---- IDefaultGameplay ---------------------------------------------------------------
  /// After a processed spin (and at resume): starts a won feature or ends a finished one.
  void UpdateFreeGames(bool initFeature) final;
  void SpinStarted() override;
  void SpinEnded() override;
  bool IgnoreNetworkReels() final { return ignoreNetworkReels; }
  void TryProcessSpin() final;
  bool HasProcessedSpin() final { return hasProcessedSpin; }
  bool WinCounterCompleted() override;
  void ResetPaylineAnimations() override;
  bool FeatureRunning() override;
  std::vector<Reelset*> GetReelsets() final;
  std::vector<platform::AudioClipPtr> GetWinMusic() final { return winMusic; }
  bool PlayGameplayMusic() override;
  void PauseGameplayMusic() override;
  void StopGameplayMusic() override;
  void VisitReelsets(platform::FunctionRef<bool(Reelset*)> action) final;

  // ---- the spin --------------------------------------------------------------------------
  /// Entries whose object is active, in order.
  std::vector<Reelset*> GetActiveReelsets();
  bool AllReelsetsStopped();
  bool AllReelsetsSpinning();
  virtual bool CanProcessSpin();
  virtual void ProcessSpin();
  void MarkUnprocessedSpin() { hasProcessedSpin = false; }
  /// Rebuilds each reelset that has a content snapshot from it.
  void ResetReelsetContent();

  // ---- awards and the rating prompt -------------------------------------------------------
  virtual void TriggerAward();
  void VerifyAwards();
  virtual void CheckScoreAwards(float score) {}
  virtual bool CanTriggerUniRate(double wins, double bet);

  // ---- free games -------------------------------------------------------------------------
  /// A new, forced or resumed feature.
  virtual void InitializeFeature(bool initFeature);
  /// Delay, feature dialog, then the network's feature step, whose callback forces the start.
  virtual platform::Task DelayFeature(bool initFeature);
  virtual void BeforeInitFeature() {}
  /// Fades into feature mode, then spins.
  virtual void StartFeature();
  /// Feature mode at once, then the next free spin.
  virtual void ResumeFeature();
  /// The feature dialog again, then StartFeature.
  virtual void ResumeFeatureFromStart();
  virtual void DeactivateFeature();
  virtual void SetObjectsState(bool newState);
  /// Reopens a gamble the last session left started.
  virtual void ResumeGamble();
  /// Ends the feature once the win counter is done and a spin would be allowed.
  platform::Task TryDeactivateFeature();
  /// Shows or hides the free-games label's children.
  void SetLabelContent(bool state);
  void AddFeatureDialog();
  /// True while no feature dialog exists.
  bool CheckFeatureDialog();
  /// Ends once no feature dialog exists or the open one is done.
  static platform::Task WaitForFeatureDialog();
  platform::Task PlayFeatureMusicLater();
  /// Restores the last session's reels, feature, win and gamble; run at the first frame.
  platform::Task ResumeLastSession();

  // ---- autoplay -----------------------------------------------------------------------------
  virtual bool CanAutoPlay();
  virtual bool ShouldDelayAutoplay();
  virtual float AutoplayPadding();

  // ---- music -----------------------------------------------------------------------------
  virtual void PlaySpinMusic();
  virtual void StopSpinMusic();
  virtual void PlayFeatureMusic();

 protected:
  virtual void OnSpinEnded() {}
  virtual void OnSpinProcessed() {}
  /// The automatic next spin after a processed one ("DelayedAutoPlay").
  virtual void AutoPlay();
  platform::Task DelayedAutoPlay();
  /// The feature's own spin, once the button would allow one.
  platform::Task SpinWhenAllowed();
  /// The network component the feature step runs on; null (logged) when it is
  /// not of the game's network class.
  virtual BaseGameNetwork* FeatureNetwork();
  virtual platform::Task WaitForDialogsAndAwards();
  /// The game's screens holder, found or made.
  virtual HVBaseScreens* FindScreens() { return GetInstance<HVBaseScreens>(true); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Task ProcessSpinLater();
  void VerifyUnirate(double value);
  platform::Task ShowUniRate();

  platform::Handle<HVBaseScreens> gameScreens;
  /// The last session left a feature open whose set-up has not run yet: the
  /// decision to resume it must not depend on when a dialog lets it run.
  bool resumePending = false;
  /// An award popup is on its way (waiting for a dialog to close, or its template to load).
  bool awardPending = false;
  platform::Task ShowAward();
};

template <class Screens, class GameNetwork>
class DefaultGameplay : public GameplayCycle {
  HV_GENERIC_COMPONENT(DefaultGameplay, 2, GameplayCycle)

 public:
  Screens* GameScreens() const { return dynamic_cast<Screens*>(GameplayCycle::GameScreens()); }

 protected:
  HVBaseScreens* FindScreens() override { return GetInstance<Screens>(true); }
  BaseGameNetwork* FeatureNetwork() override {
    BaseGameNetwork* net = GameplayCycle::FeatureNetwork();
    if (net && !dynamic_cast<GameNetwork*>(net)) {
      platform::LogError("Invalid cast: the network component is not the game's " +
                         std::string(GameNetwork::StaticType().Name()));
      return nullptr;
    }
    return net;
  }
};

}  // namespace HVEngine::Gameplay
