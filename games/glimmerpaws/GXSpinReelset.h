#pragma once
// Glimmerpaws' spin button and autoplay menu. The button has its own art: a
// 0.54 s transition into its stop look when the reels start and back into
// its spin look when they stop, played once per press however often the
// captions refresh. The menu's rows choose a run of 10, 25, 50 or 100
// spins, one until stopped, or autoplay off; each spin the button starts on
// autoplay counts the run down, and a counted run turns itself off at 0.
// A press that closes the feature dialog opens the spins-won panel instead.
// Main thread only.
#include <array>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/gameplay/AutoplayMenu.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "games/glimmerpaws/GXGameplay.h"
#include "platform/core/Input.h"
#include "platform/media/TweenEvent.h"
#include "platform/ui/Slider.h"

namespace HVGS::Glimmerpaws {

class GXSpinReelset : public HVEngine::Gameplay::BaseSpinReelset<GXGameplay> {
  HV_COMPONENT_NAMED(GXSpinReelset, "HVGS.Glimmerpaws.GXSpinReelset", HVEngine::Gameplay::BaseSpinReelset<GXGameplay>)

 public:
  static void Describe(platform::TypeBuilder<GXSpinReelset>& t);
  static constexpr float kTransitionSeconds = 0.54f;

  // Set in the scene.
  platform::Handle<platform::GameObject> spinTransition, spinStatic, stopTransition, stopStatic;
  platform::Handle<platform::Collider> stopCollider;

  /// Autoplay has just been turned off.
  bool autoPlayDisabled = false;
  /// The transition into the spin look, or into the stop look, has played since the last press.
  bool spinTransitionPlayed = false, stopTransitionPlayed = false;

  void UpdateText() override;
  void DisableAutoPlay() override;

 protected:
  void OnSpin() override;

 private:
  platform::Task ChangeState();
  /// The after-state of the art for `running`.
  void SetArt(bool running, bool transition);
  void SetTexts(bool running);
};

class GXAutoplayButton : public HVEngine::HVComponent, public HVEngine::Gameplay::IAutoplayMenu {
  HV_COMPONENT_NAMED(GXAutoplayButton, "HVGS.Glimmerpaws.GXAutoplayButton", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<GXAutoplayButton>& t);

  // Set in the scene.
  platform::Handle<platform::GameObject> menu;
  std::vector<platform::Handle<platform::GameObject>> options;
  platform::Handle<platform::GameObject> selection;
  platform::Handle<platform::GameObject> checkMark;
  platform::Handle<platform::Slider> slider;

  std::vector<platform::Handle<platform::Collider>> itemColliders;
  /// The menu's tween event last played.
  std::string animScript;
  bool popupOn = false;
  /// The spins of each row: off, 10, 25, 50, 100, until stopped.
  std::array<int, 6> spins{0, 10, 25, 50, 100, -1};
  int currentValue = 0;
  int spinsLeft = 0;

  void OnClick();
  /// A row's tap; an index outside the rows is ignored.
  void OptionClicked(int option);
  /// Counts one autoplay spin down; the run turns itself off at 0.
  void UpdateSpins();
  void UpdateSlider();
  void ActivatePopUp();
  void DeactivatePopUp();

  // ---- the autoplay-menu port ----------------------------------------------------------
  platform::GameObject* MenuButton() const override { return &const_cast<GXAutoplayButton*>(this)->GetGameObject(); }
  bool MenuOpen() const override { return popupOn; }
  std::vector<int> Runs() const override { return {spins.begin(), spins.end()}; }
  platform::GameObject* Row(int index) const override;
  int SpinsLeft() const override { return spinsLeft; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  /// Plays the menu's tween event at `index` (0 opens, 1 closes).
  void PlayMenuEvent(std::size_t index);
};

/// A row of the autoplay menu: its tap chooses `option` on the menu's button.
class GXAutoplayOption : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(GXAutoplayOption, "HVGS.Glimmerpaws.GXAutoplayOption", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<GXAutoplayOption>& t);
  platform::Handle<GXAutoplayButton> button;
  int option = 0;
  void OnClick();
};

}  // namespace HVGS::Glimmerpaws
