#pragma once
// Cobbledeep's feature-won dialog and dynamite pick. The dialog plays its
// plunger and explosion sounds and, after its delay, opens the pick (a spin
// press opens it sooner, with a fade). The player sets off three to five
// dynamites: the first shows the free spins the server granted, those
// between show distinct decoys, the last the grant again, which an end panel
// announces before the reels return and the first free spin starts. The
// client draws only the decoys and the number of clicks. The pick starts
// once, however many ways ask for it. Main thread only.
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVGS::Cobbledeep {

class CobbledeepFeatureWon : public HVEngine::Gameplay::HVFeatureDialog {
  HV_COMPONENT_NAMED(CobbledeepFeatureWon, "HVGS.Cobbledeep.CobbledeepFeatureWon", HVEngine::Gameplay::HVFeatureDialog)

 public:
  static void Describe(platform::TypeBuilder<CobbledeepFeatureWon>& t);

  float showFeatureDelay = 3;  ///< seconds before the dialog opens the pick
  platform::AudioClipPtr plungerSound, explosionSound;
  float plungerDelay = 0, explosionDelay = 0;  ///< seconds

  /// Opens the pick after showFeatureDelay, releases the dialog activationDelay later.
  platform::Task DisableLater() override;

 protected:
  void Start() override;

 private:
  platform::Task PlaySounds();
};

class CQMiniFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(CQMiniFeature, "HVGS.Cobbledeep.CQMiniFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<CQMiniFeature>& t);
  /// Indices into dynamiteSounds.
  static constexpr int SOUND_IDLE = 0;
  static constexpr int SOUND_BANJO = 1;  ///< the first of five hover sounds
  static constexpr int SOUND_PLUNGER = 6;
  static constexpr int SOUND_EXPLOSION = 7;  ///< the first of two
  static constexpr float kClickDelay = 1;
  static constexpr float kEndSeconds = 3;

  /// The free spins the server granted; the network sets it.
  static inline int targetSpins = 0;
  HV_STATICS(CQMiniFeature);

  // Set in the scene.
  std::vector<platform::Handle<platform::Animation>> startAnimations;
  platform::Handle<platform::GameObject> againObject;
  platform::Handle<platform::GameObject> endPanel;
  std::vector<platform::AudioClipPtr> dynamiteSounds;
  platform::AudioClipPtr bellSound;

  // State.
  int totalSpins = 0;  ///< the end panel's figure
  int clicksleft = 0;  ///< dynamites still to set off
  /// The value each click shows; a click shows the entry at clicksleft - 1.
  std::vector<int> spinValues;
  bool dynamiteClickAvailable = false;

  void TransitionCompleted() override;
  /// The entry of spinValues at index click - 1; 0 outside it.
  int GetSpinsValue(int click) const;
  /// A dynamite's explosion has finished.
  void DynamiteExploded();
  /// The base release, then the first free spin.
  void Release() override;
  /// Draws the clicks and the decoys around the target.
  void BuildSpinValues();
  /// Plays dynamiteSounds[index] once, when set.
  void PlaySound(int index) const;
  /// A dynamite showed `value` (the revealed spins; 0 for none).
  void Revealed(int value);

  // ---- the pick port ----------------------------------------------------------------
  std::string PickName() const override { return "dynamite pick"; }
  bool PickOpen() const override { return dynamiteClickAvailable && clicksleft > 0 && !ClosedItems().empty(); }
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  HVEngine::Gameplay::PickReport report_;
  int revealed_ = 0;
  platform::Task AllowClicksLater();
  platform::Task EndPick();
  bool started_ = false;
};

class CQMiniFeatureDynamite : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(CQMiniFeatureDynamite, "HVGS.Cobbledeep.CQMiniFeatureDynamite", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<CQMiniFeatureDynamite>& t);

  // Set in the scene.
  std::vector<platform::Handle<platform::GameObject>> dynamiteObjectsOn;
  std::vector<platform::Handle<platform::GameObject>> dynamiteDelayedObjectsSwitch;
  std::vector<platform::Handle<platform::GameObject>> dynamiteDustParticles;
  std::vector<platform::Handle<platform::GameObject>> fuseObjects;
  std::vector<platform::Handle<platform::Animation>> dynamiteAnimations;
  platform::Handle<platform::Animation> diggerAnimation;
  platform::Handle<platform::Label> spinsLabel;
  float delayStep1 = 2, delayStep2 = 0.5f, delayStep3 = 0.5f, delayStep4 = 1.1f;  ///< seconds

  // State.
  bool isOver = false;
  /// 0 ready, 1 exploding, 2 done.
  int clickState = 0;
  int spinsValue = 0;
  platform::Handle<CQMiniFeature> miniFeatureScript;

  void OnClick();
  void OnHover(bool over);

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  platform::Task Explode();
};

}  // namespace HVGS::Cobbledeep
