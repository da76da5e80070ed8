#pragma once
// The extra-spins pop-up whose first child holds one child per count, named
// count + "_value": showing a count shows its child. A game derives its
// pop-up from it and names itself for the logs. Main thread only.
#include <string>

#include "engine/core/HVComponent.h"

namespace HVGS {

class ExtraSpinsPopup : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(ExtraSpinsPopup, "HVGS.ExtraSpinsPopup", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ExtraSpinsPopup>& t) {
    t.Message("ShowExtraGames", &ExtraSpinsPopup::ShowExtraGames);
  }
  /// Shows the child text + "_value"; a count without one shows nothing (logged).
  void ShowExtraGames(std::string text);

 protected:
  /// The game's name in its logs.
  virtual const char* GameName() const = 0;
};

}  // namespace HVGS
