#pragma once
// Thornvale's controller, spin button and anticipation effect. The free
// games run on feature reelset 0 at first; every higher feature reelset
// starts closed (turned to face away, covered, with a countdown label) and
// opens after the free game the server's countdown marks, while the spin
// button waits. Feature wins stay in each reelset's own win counter and join
// the player's win once, when the feature ends. After the free games the
// server marks, an anticipation stage shows, again while the button waits.
// A resumed feature comes back with its open reelsets, strips, stops and
// counters. Main thread only.
#include <string>
#include <vector>

#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "games/thornvale/EventHandler.h"
#include "games/thornvale/GameNetwork.h"
#include "platform/media/Animation.h"
#include "platform/ui/Label.h"

/// The component of the anticipation effect: one stage object each for the
/// stages 3, 6, 13 and 17.
class FreeSpinsAnticipation : public platform::Component {
  HV_COMPONENT(FreeSpinsAnticipation, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<FreeSpinsAnticipation>& t) {
    t.Field("stage", &FreeSpinsAnticipation::stage);
  }
  /// Seconds a stage shows before the effect destroys itself.
  static constexpr float kShowSeconds = 3.0f;

  std::vector<platform::Handle<platform::GameObject>> stage;

  /// Shows the stage of `nr` (any other number shows none), then destroys the effect after 3 s.
  void ActivateStage(int nr);

 private:
  static platform::Task DestroyLater(platform::Handle<platform::GameObject> target);
};

namespace HVGS::Thornvale {

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.Thornvale.Gameplay", GameplayBase)

 public:
  static void Describe(platform::TypeBuilder<Gameplay>& t);
  /// Seconds a reelset takes to open, and an anticipation stage to show.
  static constexpr float kOpenSeconds = 3.0f;
  static constexpr float kStageSeconds = 3.0f;

  // Set in the scene: one entry per feature reelset that starts closed.
  std::vector<platform::Handle<platform::Label>> spinsLeftCounter;
  std::vector<platform::Handle<platform::GameObject>> reelsetSeparators;
  /// Each turns its reelset to face the player.
  std::vector<platform::Handle<platform::Animation>> reelsetAnims;
  platform::AudioClipPtr reelsetOpening;
  /// Set to "0" when the feature is laid out.
  std::vector<platform::Handle<platform::Label>> winLabels;
  /// The cover of each closed reelset.
  std::vector<platform::Handle<platform::GameObject>> overlayObjects;
  /// Template carrying FreeSpinsAnticipation; cloned under anticipationParent.
  platform::Handle<platform::GameObject> anticipationEffect;
  platform::Handle<platform::GameObject> anticipationParent;
  /// How far the win meter moves up during the feature (local units).
  float winCounterFeatureOffset = 0;

  // State.
  platform::Handle<GameNetwork> network;
  /// List position of the reelset to open after this spin; -1 for none.
  int activateIndex = -1;
  /// The feature's reelset wins are in the player's win.
  bool winsDiscarded = false;
  bool featurePrepared = false;
  /// The effect's clone while one exists.
  platform::Handle<platform::GameObject> anticipationObject;

  /// Feature reelset 0 open, every higher one closed; reelset wins counted apart.
  void PrepareFeature();
  /// Clones the effect (switched off) unless one exists; it waits for the spin's end.
  void ShowReelsetAnticipation();
  /// The countdown labels from the server's countdown; marks the reelset to open.
  void UpdateSpinData();
  /// The countdown label text of a countdown value n: n - 2 free games to go.
  static std::string CountdownText(int n);

  void StartFeature() override;
  void ResumeFeature() override;
  void DeactivateFeature() override;

 protected:
  void Start() override;
  void OnSpinEnded() override;

 private:
  /// Reelset list position for a feature reelset index (list: base reelset first).
  Reelset* ReelsetAt(int position);
  EventHandler* HandlerOf(Reelset* reelset);
  /// Opens or closes the reelset at list position p with the entries p - 2 of the arrays, at once.
  void SetReelsetOpen(int position, bool open);
  void MoveWinMeter(float offset);
  void SetCountdown(int arrayIndex, int n);
  static HVEngine::Gameplay::DefaultSpinReelset* SpinButton();
  platform::Task OpenReelset(int position);
  platform::Task ShowEffect();
};

/// The spin button: the spin cycle over this controller, nothing of its own.
class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.Thornvale.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)
};

}  // namespace HVGS::Thornvale
