#pragma once
// The free-games label: the free games left, or the extra free games just
// won with their popup. Its object is shown while a feature runs; its
// component is disabled from each spin start until the spin is processed, so
// the text holds still meanwhile. Games derive it; it registers under its
// base, so the lookup of FreeGamesLabel finds a game's label.
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"

namespace HVEngine::Gameplay {

class FreeGamesLabel : public HVComponent {
  HV_COMPONENT(FreeGamesLabel, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<FreeGamesLabel>& t) {
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("useCapitals", &FreeGamesLabel::useCapitals)
        .Field("showExtraGames", &FreeGamesLabel::showExtraGames)
        .Field("appendDescription", &FreeGamesLabel::appendDescription)
        .Field("extraGamesDialog", &FreeGamesLabel::extraGamesDialog);
  }

  /// Extra free games just won; the reel events raise it and clear it 2 s later.
  int extraGames = 0;
  bool useCapitals = false;
  /// While extraGames is above 0, show them instead of the games left.
  bool showExtraGames = true;
  /// The wording after the number.
  bool appendDescription = true;
  /// Template of the popup shown with the extra games.
  platform::Handle<platform::GameObject> extraGamesDialog;

  virtual void UpdateLabelText();
  /// The label's text now.
  std::string LabelText() const;
  /// Finds the label again.
  void UpdateLabel();
  /// Waits while awards are queued or shown, then opens the popup with `text`, once.
  platform::Task GetExtraGamesDialog(std::string text);

 protected:
  /// UpdateLabelText of the games whose free games are spins: the number
  /// alone in the label, the words in `words` (none: no words), and "Spin"
  /// where this label says "Game".
  void UpdateSpinLabels(platform::Label* words);
  void Start() override;
  void FixedUpdate() override;

  platform::Handle<platform::Label> label;
  platform::Handle<platform::GameObject> extraGamesInstance;
};

}  // namespace HVEngine::Gameplay
