#pragma once
// Jubiloo's free-games label, its extra-spins dialog and its wild symbols.
// The label keeps the number alone and says "SPIN" in a second label; the
// extra-spins dialog shows the count for 4 s; the full-reel wild holds its
// video on the first frame until it animates, and goes with its object when
// hidden. Main thread only.
#include <string>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/reelsets/SymbolController.h"
#include "engine/ui/HVPlayVideo.h"
#include "platform/ui/Label.h"

namespace HVGS::Jubiloo {

class JBFreeGamesLabel : public HVEngine::Gameplay::FreeGamesLabel {
  HV_COMPONENT_NAMED(JBFreeGamesLabel, "HVGS.Jubiloo.JBFreeGamesLabel", HVEngine::Gameplay::FreeGamesLabel)

 public:
  static void Describe(platform::TypeBuilder<JBFreeGamesLabel>& t) { t.Field("newLabel", &JBFreeGamesLabel::newLabel); }
  /// Shows the words beside the number.
  platform::Handle<platform::Label> newLabel;

  void UpdateLabelText() override { UpdateSpinLabels(newLabel.Get()); }
};

class ExtraSpinsDialog : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(ExtraSpinsDialog, "HVGS.Jubiloo.ExtraSpinsDialog", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ExtraSpinsDialog>& t) {
    t.Attribute(HVEngine::HVModalComponentAttribute{true});
    t.Field("gamesLabel", &ExtraSpinsDialog::gamesLabel).Message("ShowExtraGames", &ExtraSpinsDialog::ShowExtraGames);
  }
  static constexpr float kShowSeconds = 4;
  platform::Handle<platform::Label> gamesLabel;

  void ShowExtraGames(std::string text) {
    if (platform::Label* l = gamesLabel.Get()) l->SetText(std::move(text));
  }

 protected:
  void Start() override;

 private:
  platform::Task ReleaseLater();
};

class BigWildController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(BigWildController, "HVGS.Jubiloo.BigWildController", HVEngine::Reelsets::SymbolController)

 public:
  static void Describe(platform::TypeBuilder<BigWildController>& t) { t.Field("clip", &BigWildController::clip); }
  platform::Handle<HVEngine::UI::HVPlayVideo> clip;

  void Animate() override;
  /// Destroys its own object instead of parking it.
  void Hide() override;

 protected:
  void OnEnable() override;

 private:
  platform::Task HoldFirstFrame();
};

class WildController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(WildController, "HVGS.Jubiloo.WildController", HVEngine::Reelsets::SymbolController)
};

}  // namespace HVGS::Jubiloo
