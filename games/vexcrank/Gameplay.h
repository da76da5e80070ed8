#pragma once
// Vexcrank's controller, spin button, reel events, screens holder and the
// dialogs around its feature. The feature starts without the base game's
// fade and spin: the wheel and its free-spins panel start play (Part of the
// wheel feature). The end-of-feature dialog counts its total on a timed
// clip with a held pose; the extra-spins pop-up shows the extra games won.
// Main thread only.
#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "games/vexcrank/GameNetwork.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVGS::Vexcrank {

class VXFeature;
class FreeSpinsWon;

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.Vexcrank.Screens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<Screens>& t);
  /// Template of the two-ring wheel.
  platform::Handle<VXFeature> vxFeature;
  /// Template of the free-spins-won panel.
  platform::Handle<FreeSpinsWon> spinsWonDialog;
};

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.Vexcrank.Gameplay", GameplayBase)

 public:
  /// The feature dialog again, then the base's StartFeature; the free-spins
  /// panel presses spin once the wheel has played (one press in all).
  void ResumeFeatureFromStart() override;
  /// Labels hidden, feature objects on, no spin: the wheel starts play.
  void StartFeature() override;
  void BeforeInitFeature() override;

  /// A resumed feature's press is still owed: the first of the queued press
  /// and the panel's that finds the button free spins, the other does nothing.
  static inline bool resumePressPending = false;
  HV_STATICS(Gameplay);
  /// Spins when a resumed feature's press is owed and the button would take
  /// it; true when it spun (the press is then paid).
  static bool TakeResumePress();
};

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.Vexcrank.EventHandler", EventHandlerBase)

 public:
  void OnSpinStart(Reelset* reelset, int reelID) override;
  /// The awards check of the game, then the base's.
  void CheckAwards(Reelset* reelset) override;
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.Vexcrank.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)

 protected:
  /// A press on the feature dialog only closes it.
  void OnSpin() override;
};

/// The end-of-feature total: nothing for 1.667 s, the count, the clip held
/// between 3.5 s and 3.667 s, the dismissal once the count is done past 3.667 s.
class FeatureWins : public HVEngine::Gameplay::HVFeatureWins {
  HV_COMPONENT_NAMED(FeatureWins, "HVGS.Vexcrank.FeatureWins", HVEngine::Gameplay::HVFeatureWins)

 public:
  static constexpr float kQuietSeconds = 1.667f;
  static constexpr float kHoldFrom = 3.5f;
  static constexpr float kHoldTo = 3.667f;
  static constexpr double kCountDivisor = 45;

  /// Seconds since first activation, counted per fixed step.
  float Elapsed() const { return elapsed_; }
  bool Resumed() const { return resumed_; }
  bool Dismissing() const { return dismissing_; }

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  platform::Handle<platform::Animator> anim_;
  float elapsed_ = 0;
  bool resumed_ = false;
  bool dismissing_ = false;
};

/// The free-games label's extra-games pop-up: the extra games won, 4.67 s.
class ExtraSpinsWon : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(ExtraSpinsWon, "HVGS.Vexcrank.ExtraSpinsWon", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ExtraSpinsWon>& t);
  static constexpr float kShowSeconds = 4.67f;
  platform::Handle<platform::Label> spins;
  platform::AudioClipPtr startSound;

 protected:
  void Start() override;
};

/// Seconds of the named state of an animator's controller; 0 when it has none.
float StateLength(const platform::Animator* animator, std::string_view state);

}  // namespace HVGS::Vexcrank
