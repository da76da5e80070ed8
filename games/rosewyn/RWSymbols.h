#pragma once
// Rosewyn's feature dialog, free-games label, big-win overlay, extra-spins
// dialog and symbol controllers. Main thread only.
#include <string>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/HVWinEffect.h"
#include "engine/reelsets/SymbolController.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace HVGS::Rosewyn {

/// The feature-won dialog: animates the trigger symbol, plays its sound, and
/// goes by itself after 3 s (a spin press closes it sooner).
class RWFeatureDialog : public HVEngine::Gameplay::HVFeatureDialog {
  HV_COMPONENT_NAMED(RWFeatureDialog, "HVGS.Rosewyn.RWFeatureDialog", HVEngine::Gameplay::HVFeatureDialog)

 public:
  static void Describe(platform::TypeBuilder<RWFeatureDialog>& t) {
    t.Attribute(HVEngine::HVModalComponentAttribute{true});
    t.Field("startSound", &RWFeatureDialog::startSound);
  }
  static constexpr int kTriggerSymbol = 0;
  static constexpr float kShowSeconds = 3;
  platform::AudioClipPtr startSound;

  platform::Task DisableLater() override;

 protected:
  void Start() override;
};

class RWFreeGamesLabel : public HVEngine::Gameplay::FreeGamesLabel {
  HV_COMPONENT_NAMED(RWFreeGamesLabel, "HVGS.Rosewyn.RWFreeGamesLabel", HVEngine::Gameplay::FreeGamesLabel)

 public:
  static void Describe(platform::TypeBuilder<RWFreeGamesLabel>& t) { t.Field("newLabel", &RWFreeGamesLabel::newLabel); }
  /// Takes the words beside the number.
  platform::Handle<platform::Label> newLabel;

  void UpdateLabelText() override { UpdateSpinLabels(newLabel.Get()); }
};

class RWBigWin : public HVEngine::Gameplay::HVBigWin {
  HV_COMPONENT_NAMED(RWBigWin, "HVGS.Rosewyn.RWBigWin", HVEngine::Gameplay::HVBigWin)

 public:
  static void Describe(platform::TypeBuilder<RWBigWin>& t) { t.Field("fireworksSFX", &RWBigWin::fireworksSFX); }
  static constexpr float kShowSeconds = 2.5f;
  platform::AudioClipPtr fireworksSFX;

  platform::Task Dismiss() override;

 protected:
  void Start() override;
};

/// The free-games label's extra-games dialog: the extra spins for 2 s.
class RWExtraSpinsWon : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(RWExtraSpinsWon, "HVGS.Rosewyn.RWExtraSpinsWon", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<RWExtraSpinsWon>& t) { t.Field("spins", &RWExtraSpinsWon::spins); }
  static constexpr float kShowSeconds = 2;
  platform::Handle<platform::Label> spins;

 protected:
  void Start() override;

 private:
  platform::Task ReleaseLater();
};

/// Lights the sprite named after the symbol at its reel and row.
class RWPayline1Controller : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(RWPayline1Controller, "HVGS.Rosewyn.RWPayline1Controller", HVEngine::Reelsets::SymbolController)

 public:
  static void Describe(platform::TypeBuilder<RWPayline1Controller>& t) {
    t.Field("litSprite", &RWPayline1Controller::litSprite)
        .Field("reel", &RWPayline1Controller::reel)
        .Field("row", &RWPayline1Controller::row);
  }
  platform::Handle<platform::Sprite> litSprite;
  int reel = 0, row = 0;  ///< the cell it stands for

 protected:
  void Start() override;
};

class RWScatController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(RWScatController, "HVGS.Rosewyn.RWScatController", HVEngine::Reelsets::SymbolController)
};

class RWWildController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(RWWildController, "HVGS.Rosewyn.RWWildController", HVEngine::Reelsets::SymbolController)
};

}  // namespace HVGS::Rosewyn
