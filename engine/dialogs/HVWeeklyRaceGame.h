#pragma once
// The weekly-race badge of a game screen; a spin start hides it.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVWeeklyRaceGame : public HVComponent {
  HV_COMPONENT(HVWeeklyRaceGame, HVComponent)

 public:
  /// Plays "WR_HideGameSurface" once; the badge stays hidden until shown again.
  void Hide();
};

}  // namespace HVEngine::Dialogs
