#pragma once
// Rosewyn's win-selection screen: at the end of free games in which fewer
// than four reelsets count, the cupid shoots four times and each shot
// reveals the next reelset's panel as won or lost; then the counted
// reelsets' totals join the player's win and the feature ends. Shots past the
// fourth panel are ignored; a screen left 10 s without a shot shoots by
// itself, so it always ends. Main thread only.
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Rosewyn {

class RWWinSelection : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(RWWinSelection, "HVGS.Rosewyn.RWWinSelection", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<RWWinSelection>& t);
  static constexpr int kPanels = 4;
  static constexpr float kIdleShotSeconds = 10;
  static constexpr float kAwardDelay = 0.5f;
  static constexpr float kFadeDelay = 1.5f;

  /// The counted reelset indices, a comma list; the network sets it.
  static inline std::string reels_counted;
  HV_STATICS(RWWinSelection);
  /// reels_counted split at its commas.
  static std::vector<std::string> CountedIndices();

  platform::AudioClipPtr winSound, loseSound;
  /// The next panel to reveal.
  int panelID = 0;
  /// Shots on their way to a panel.
  int shotsPending = 0;

  /// A shot may start: panels are left for it.
  bool TakeShot();
  /// Reveals the next panel as won or lost; after the last, the payout and the end.
  void ShowNextPanel();
  /// The counted reelsets' totals into the player's win (the meter counts from 0).
  static void AwardWins();

 protected:
  void FixedUpdate() override;

 private:
  platform::Task DelayedDismiss();
  float idle_ = 0;  ///< seconds since the last shot, counted per fixed step
};

class RWWinSelectionCupid : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(RWWinSelectionCupid, "HVGS.Rosewyn.RWWinSelectionCupid", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<RWWinSelectionCupid>& t);
  static constexpr float kShootSeconds = 0.5f;
  platform::Handle<platform::Animator> cupidAnimator;
  platform::AudioClipPtr shootSound;

  /// One shot at the next panel; scene data invokes it (a tap or an animation event).
  void ShootArrow();
  void OnClick() { ShootArrow(); }

 private:
  platform::Task SwitchTarget();
};

}  // namespace HVGS::Rosewyn
