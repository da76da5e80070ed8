#pragma once
// Fiddlewort's controller, spin button, screens holder and extra-spins
// pop-up. The feature starts late: the spin button is blocked, the
// line-pattern dialog opens, and once the dialog is done the free games start
// on the second reelset (its strips applied, the button let go, spin
// pressed). During the free games the objects of the chosen pattern show.
// Main thread only.
#include <string>
#include <vector>

#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "games/fiddlewort/GameNetwork.h"

namespace HVGS::Fiddlewort {

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.Fiddlewort.Screens", HVEngine::Gameplay::HVBaseScreens)
};

/// The objects that show one line pattern.
struct PatternObjects {
  std::vector<platform::Handle<platform::GameObject>> items;
  template <class F>
  void Fields(F&& f) {
    f("items", items);
  }
};

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.Fiddlewort.Gameplay", GameplayBase)

 public:
  static void Describe(platform::TypeBuilder<Gameplay>& t);
  static constexpr const char* kBlockSpin = "BlockSpin";

  /// One group per line pattern, in FeatureDialog::featureChoices order.
  std::vector<PatternObjects> luckyFeatureObjects = std::vector<PatternObjects>(5);

  /// The spin button's blocker while the choice is made: always blocked.
  static bool BlockSpin() { return true; }
  /// Lets the spin button go again.
  void AllowSpin();

  platform::Task DelayFeature(bool initFeature) override;
  /// Waits for the dialog to go, then starts the free games on the second reelset.
  void StartFeature() override;
  /// The base's, then a spin press once no modal dialog is left.
  void ResumeFeatureFromStart() override;

 private:
  platform::Task StartWhenDialogGone();
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.Fiddlewort.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)
};

/// The extra-spins pop-up: its first child holds one child per count, named count + "_value".
class ExtraSpinsWon : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(ExtraSpinsWon, "HVGS.Fiddlewort.ExtraSpinsWon", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ExtraSpinsWon>& t) {
    t.Message("ShowExtraGames", &ExtraSpinsWon::ShowExtraGames);
  }
  /// Shows the child text + "_value"; a count without one shows nothing (logged).
  void ShowExtraGames(std::string text);
};

}  // namespace HVGS::Fiddlewort
