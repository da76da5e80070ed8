#pragma once
// The feature-won dialog, so far the flag the network waits on before a won
// feature begins. Games derive it; it registers under its base class so the
// lookup of HVFeatureDialog finds a game's dialog.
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

  /// The dialog has finished; a feature waiting on it may begin.
  bool done = false;
};

}  // namespace HVEngine::Gameplay
