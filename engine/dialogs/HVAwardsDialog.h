#pragma once
// A game's awards list, opened from inside the game and closed with a fade.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVAwardsDialog : public HVComponent {
  HV_COMPONENT(HVAwardsDialog, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVAwardsDialog>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/GenericAwards"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "GenericAwards"});
    t.Attribute(HVDialogAttribute{true});
  }
};

}  // namespace HVEngine::Dialogs
