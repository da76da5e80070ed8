#pragma once
// EmberwingSS's controller, spin button, screens holder and dialogs. The
// scatter (symbol 1) animates in the feature dialog, whose content shows
// after contentDelay seconds, and in the extra-spins pop-up, which copies
// the count the free-games label wrote and goes after 2 s. The total panel
// at the feature's end lets the button go, fades its first child out and
// goes a second later. Main thread only.
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "games/emberwing/GameNetwork.h"
#include "platform/ui/Label.h"

namespace HVGS::EmberwingSS {

/// The scatter.
inline constexpr int kScatterSymbol = 1;

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.EmberwingSS.Screens", HVEngine::Gameplay::HVBaseScreens)
};

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.EmberwingSS.Gameplay", GameplayBase)
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.EmberwingSS.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)
};

/// Animates the scatter at every cell of the game's first active reelset.
void AnimateScatters();

class FeatureDialog : public HVEngine::Gameplay::HVFeatureDialog {
  HV_COMPONENT_NAMED(FeatureDialog, "HVGS.EmberwingSS.FeatureDialog", HVEngine::Gameplay::HVFeatureDialog)

 public:
  static void Describe(platform::TypeBuilder<FeatureDialog>& t) {
    t.Field("contentDelay", &FeatureDialog::contentDelay);
  }
  /// Seconds before the dialog's first child shows.
  float contentDelay = 2;

 protected:
  void Start() override;

 private:
  platform::Task ShowContent();
};

/// On the extra-games template the free-games label opens.
class ExtraSpinsWon : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(ExtraSpinsWon, "HVGS.EmberwingSS.ExtraSpinsWon", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ExtraSpinsWon>& t) { t.Field("spins", &ExtraSpinsWon::spins); }
  static constexpr float kShowSeconds = 2;
  platform::Handle<platform::Label> spins;

 protected:
  void Start() override;
};

class TotalFeatureWins : public HVEngine::Gameplay::HVFeatureWins {
  HV_COMPONENT_NAMED(TotalFeatureWins, "HVGS.EmberwingSS.TotalFeatureWins", HVEngine::Gameplay::HVFeatureWins)

 public:
  static constexpr std::string_view kFadeOut = "FadeOut";
  /// Without a fade transition: the first child fades out for a second.
  platform::Task DelayedDismiss() override;
};

}  // namespace HVGS::EmberwingSS
