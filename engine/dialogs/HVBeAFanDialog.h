#pragma once
// The be-a-fan prompt: at its first frame it goes at once when the player is
// already a fan (the preference "IsFan"), else shows its panel; its button
// records the player as a fan and closes it.
#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVBeAFanDialog : public HVComponent {
  HV_COMPONENT(HVBeAFanDialog, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVBeAFanDialog>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/BeAFanPanel"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "BeAFanPanel"});
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
    t.Message("OnClick", &HVBeAFanDialog::BecomeFan);
  }

  /// The panel's button: stores "IsFan" = 1 and closes the prompt.
  void BecomeFan();

 protected:
  void Start() override;
};

}  // namespace HVEngine::Dialogs
