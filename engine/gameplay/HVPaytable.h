#pragma once
// The paytable pages of a game: each symbol's pay for every count, already
// multiplied by the player's current bet (the total bet for a scatter, the
// line bet for a line symbol, a 200th of it on a ways configuration). A page
// lays out, per symbol, the children "<symbol>/amounts/<count>/Value"; an
// amount that pays nothing is hidden. While enabled the page counts as a
// modal dialog. Amounts are refilled each time the page is enabled.
#include <cstdint>

#include "engine/core/HVComponent.h"

namespace HVEngine::Reelsets {
class Reelset;
}

namespace HVEngine::Gameplay {

class HVPaytable : public HVComponent {
  HV_COMPONENT(HVPaytable, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPaytable>& t);

  /// Unset: the game's first reelset.
  platform::Handle<Reelsets::Reelset> targetReelset;
  bool useUpperCase = false;

  /// Refills every amount; what is missing (reelset, payouts, symbols, bet
  /// panel) is skipped and logged once.
  void UpdateLabels();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  /// Logs `what` the first time only.
  void Missing(std::uint32_t bit, const char* what);
  std::uint32_t missingLogged = 0;
  bool started = false;
};

}  // namespace HVEngine::Gameplay
