#pragma once
// Tidewhistle's scenery and its variants of shared HUD pieces: a seagull
// animated at random intervals and a parrot that idles, dozes off and wakes
// up, reacts to taps and sleeps while the gamble or the help screen is open;
// the help screen's page turn and tab buttons; the level bar's eyes; the
// big-win overlay that hides itself after 2.5 s and waits for the win meter;
// the shop button that hides two particle effects while the shop is open;
// the award close button; a camera drawing only part of the screen. Main
// thread only.
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/gameplay/HVPlayerProgress.h"
#include "engine/gameplay/HVWinEffect.h"
#include "engine/gameplay/IDefaultGameplay.h"
#include "engine/ui/RenderBehaviours.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Tidewhistle {

class AnimateObjects : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(AnimateObjects, "HVGS.Tidewhistle.AnimateObjects", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<AnimateObjects>& t);
  /// Passes of the sleep clip in one doze.
  static constexpr int kSleepPasses = 6;

  // Set in the scene.
  platform::Handle<platform::Animation> seagullAnim;
  platform::Handle<platform::Animator> anim;

  // State.
  float time1 = 0, time2 = 0, time3 = 0;  ///< seconds of "Parrot_idle", "Parrot_sleep", "Parrot_wakeup_player"
  int idleHash = 0, sleepHash = 0, wakeHash = 0;
  bool parrotSleeping = false;
  bool parrotIdle = false;

  void StopAnims();
  /// Sends the parrot to sleep at the end of its idle pass, until no gamble or help screen is open.
  void PlayParrotSleep();
  void WakeUpParrot();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Task PlaySeagullAnim();
  platform::Task RandomParrotAnim();
  platform::Task PlayParrotSleepAnim();
  void Trigger(int set, int reset1, int reset2 = 0);
};

/// A tappable scenery object: the seagull calls, the parrot wakes up and squawks.
class TWElementsClick : public platform::Component {
  HV_COMPONENT_NAMED(TWElementsClick, "HVGS.Tidewhistle.TWElementsClick", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<TWElementsClick>& t);
  platform::AudioClipPtr seagullSound;
  std::vector<platform::AudioClipPtr> parrotSounds;
  void OnClick();
};

/// Carried by the help screen: the parrot sleeps while it is open.
class TWHelpScreen : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(TWHelpScreen, "HVGS.Tidewhistle.TWHelpScreen", HVEngine::HVComponent)

 protected:
  void Start() override;
};

/// A page-turn button inside a help page.
class TWHelpScreenNav : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(TWHelpScreenNav, "HVGS.Tidewhistle.TWHelpScreenNav", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<TWHelpScreenNav>& t);
  platform::Handle<platform::GameObject> page1, page2;
  void OnClick();
};

/// A help tab: the tapped tab sits lower than the others.
class TWMoveHelpButtons : public platform::Component {
  HV_COMPONENT_NAMED(TWMoveHelpButtons, "HVGS.Tidewhistle.TWMoveHelpButtons", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<TWMoveHelpButtons>& t);
  static constexpr float kLowered = -622.2f, kRaised = -612.33f;
  std::vector<platform::Handle<TWMoveHelpButtons>> buttons;
  void OnClick();

 protected:
  void Start() override;
};

/// The level bar, with eyes shown while it moves.
class TWPlayerProgres : public HVEngine::Gameplay::HVPlayerProgress {
  HV_COMPONENT_NAMED(TWPlayerProgres, "HVGS.Tidewhistle.TWPlayerProgres", HVEngine::Gameplay::HVPlayerProgress)

 public:
  static void Describe(platform::TypeBuilder<TWPlayerProgres>& t);
  platform::Handle<platform::GameObject> eyes;
  bool canUpdateText = true;
  void SetProgressText(std::string value) override;

 protected:
  void FixedUpdate() override;

 private:
  platform::Task SetTextWhenAllowed(std::string value);
};

/// The big-win overlay: hidden after 2.5 s, it goes once the win meter has counted.
class TWBigWinEffect : public HVEngine::Gameplay::HVBigWin {
  HV_COMPONENT_NAMED(TWBigWinEffect, "HVGS.Tidewhistle.TWBigWinEffect", HVEngine::Gameplay::HVBigWin)

 public:
  static constexpr float kShowSeconds = 2.5f;
  HVEngine::Gameplay::IDefaultGameplay* gameplayInstance = nullptr;
  platform::Task Dismiss() override;

 protected:
  void Start() override;

 private:
  platform::Handle<HVEngine::HVComponent> gameplay_;
};

/// The shop button: both particle effects hidden while the shop is open.
class TWShopScreen : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(TWShopScreen, "HVGS.Tidewhistle.TWShopScreen", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<TWShopScreen>& t);
  platform::Handle<platform::GameObject> gambleParticles, spinParticles;
  bool gambleParticlesState = false, spinParticlesState = false;
  void OnClick();

 private:
  platform::Task WaitForShopScreen();
};

/// A button inside an award dialog: releases the award two levels up.
class TWAwardClose : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(TWAwardClose, "HVGS.Tidewhistle.TWAwardClose", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<TWAwardClose>& t) { t.Message("OnClick", &TWAwardClose::OnClick); }
  void OnClick();
};

/// On a camera: draws only `viewRect` of the screen, the picture where it would have been; a
/// change of the rectangle at run time is applied at the next fixed step.
class TWViewRect : public platform::Component {
  HV_COMPONENT_NAMED(TWViewRect, "HVGS.Tidewhistle.TWViewRect", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<TWViewRect>& t) { t.Field("viewRect", &TWViewRect::viewRect); }
  platform::Rect viewRect{0, 0, 1, 1};  ///< viewport fractions
  platform::Rect oldValues{0, 0, 1, 1};  ///< the last rectangle applied

  static void SetScissorRect(platform::Camera& camera, platform::Rect rect) {
    HVEngine::UI::Misc::Scissor::SetScissorRect(camera, rect);
  }

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  void Apply();
};

/// No fields and no behaviour: the scene's developer hook.
class TWCheats : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(TWCheats, "HVGS.Tidewhistle.TWCheats", HVEngine::HVComponent)
};

}  // namespace HVGS::Tidewhistle
