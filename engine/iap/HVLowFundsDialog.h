#pragma once
// The low-funds offer, shown at most once per run when the server asks for it.
#include "engine/core/HVComponent.h"

namespace HVEngine::IAP {

class HVLowFundsDialog : public HVComponent {
  HV_COMPONENT(HVLowFundsDialog, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVLowFundsDialog>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/LowFundsDialog"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "LowFundsDialog"});
    // The special-offer base these come from carries dialog and register-base.
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
  }

  /// Shown in this run already.
  static inline bool showedLowFunds = false;
  HV_STATICS(HVLowFundsDialog);

 protected:
  void Awake() override;
};

}  // namespace HVEngine::IAP
