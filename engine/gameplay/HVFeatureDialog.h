#pragma once
// The feature-won dialog, so far the flag the network waits on before a won
// feature begins and the continue callback the spin button sets. Games
// derive it; it registers under its base class so the lookup of
// HVFeatureDialog finds a game's dialog.
#include <functional>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"

namespace HVEngine::Gameplay {

class HVFeatureDialog : public HVComponent {
  HV_COMPONENT(HVFeatureDialog, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVFeatureDialog>& t) {
    t.Attribute(HVModalComponentAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
  }

  /// The spin button's Spin, set when the button is created.
  static inline std::function<void()> ContinueGame;
  HV_STATICS(HVFeatureDialog);

  /// The dialog has finished; a feature waiting on it may begin.
  bool done = false;
};

}  // namespace HVEngine::Gameplay
