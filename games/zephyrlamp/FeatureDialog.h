#pragma once
// Zephyrlamp's lamp-pick dialog. The player taps the pick objects one after
// another; each tap reveals one lamp, of which (multiplier - 1) show the
// multiplier face and the rest the blank face, in random order; after the
// last reveal the dialog announces the free spins and goes. With fewer pick
// objects than lamps the last of them ends the dialog. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Zephyrlamp {

class FeatureDialog : public HVEngine::Gameplay::HVFeatureDialog, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(FeatureDialog, "HVGS.Zephyrlamp.FeatureDialog", HVEngine::Gameplay::HVFeatureDialog)

 public:
  static void Describe(platform::TypeBuilder<FeatureDialog>& t);
  static constexpr int kLamps = 5;
  static constexpr float kRevealDelay = 2, kHideDelay = 0.5f, kAnnounceDelay = 1, kCloseDelay = 2;

  // Set in the scene.
  /// The revealed lamps in reveal order; each has a child "symbol": child 0 the blank face, child 1 the multiplier's.
  std::vector<platform::Handle<platform::GameObject>> lamps;
  std::vector<platform::AudioClipPtr> lampSelection;
  platform::Handle<platform::Animator> headAnimation;
  /// The objects the player taps.
  std::vector<platform::Handle<platform::GameObject>> pickObjects;

  int currentLamp = 0;
  /// Faces still to reveal: 1 the multiplier's, 0 blank.
  std::vector<int> results;
  /// The faces revealed so far, in reveal order.
  std::vector<int> revealed;

  /// (multiplier - 1) ones, then zeros up to five entries.
  static std::vector<int> Results(int multiplier);
  /// The tap on a pick object.
  void LampSelected(platform::GameObject* lamp);

  // ---- the pick port ----------------------------------------------------------------
  std::string PickName() const override { return "lamps"; }
  bool PickOpen() const override { return started_ && currentLamp < TapCount() && !ClosedItems().empty(); }
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int TapCount() const;
  platform::Task Reveal(int k, platform::Handle<platform::GameObject> tapped);
  platform::Task HideLater(platform::Handle<platform::GameObject> object);
  HVEngine::Gameplay::PickReport report_;
  bool started_ = false;  ///< the taps reach the dialog
};

}  // namespace HVGS::Zephyrlamp
