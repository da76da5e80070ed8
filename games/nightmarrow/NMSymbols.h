#pragma once
// Nightmarrow's small parts on the spin button and the symbols: the spin
// button's looping start sound, idle reminder and tap explosion; the wild's
// explosion with one wild sound per spin; a tap that finishes a counting
// win; the scatter's and the wild's symbol controllers. Every effect copy is
// removed once its effect has played, so a long run keeps no copies.
// Main thread only.
#include "engine/core/HVComponent.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/reelsets/SymbolController.h"
#include "engine/ui/HVCounter.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Nightmarrow {

/// Seconds an effect copy plays: its longest animation clip or non-looping
/// particle emission (lifetime included); `fallback` when it has neither.
float EffectSeconds(platform::GameObject& effect, float fallback);
/// Seconds an effect copy lives when nothing in it says how long it plays.
constexpr float kEffectFallbackSeconds = 3;

class NMSpinButton : public HVEngine::HVComponent {
  HV_COMPONENT(NMSpinButton, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<NMSpinButton>& t);
  /// Seconds without a spin before the first reminder, and between the next ones.
  static constexpr float kFirstReminder = 30, kNextReminder = 60;

  // Set in the scene.
  platform::Handle<platform::GameObject> explosionPrefab;
  platform::Handle<platform::GameObject> explosionTransform;
  float explosionDelay = 0;  ///< seconds from the tap to the explosion
  platform::AudioClipPtr startSound, idleSound;

  /// Seconds left until the next reminder.
  float idleTime = 0;

  /// A tap: counted only while every reelset stands and autoplay is off.
  void OnClick();

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  platform::Task Explode(float delay);
};

class NMWildExp : public platform::Component {
  HV_COMPONENT(NMWildExp, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<NMWildExp>& t);

  // Set in the scene.
  platform::AudioClipPtr sound;
  /// The explosion effect, kept inactive as a pattern.
  platform::Handle<platform::GameObject> explosion;

  /// The wild sound at half volume, once per spin however many wilds explode.
  void PlaySound();
  /// A copy of the explosion in its place, removed once it has played.
  void Explode();
};

class NMTerminateCount : public HVEngine::HVComponent {
  HV_COMPONENT(NMTerminateCount, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<NMTerminateCount>& t) {
    t.Message("OnClick", &NMTerminateCount::OnClick);
  }
  platform::Handle<HVEngine::UI::HVCounter> counter;
  platform::Handle<HVEngine::Gameplay::HVFeatureWins> fCounter;

  /// Finishes the counting win at once, and the feature's total when it counts.
  void OnClick();

 protected:
  void Start() override;
};

class NMScatController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT(NMScatController, HVEngine::Reelsets::SymbolController)
};

class NMWildController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT(NMWildController, HVEngine::Reelsets::SymbolController)
};

}  // namespace HVGS::Nightmarrow
