#pragma once
// Shown when the server has disabled the account: asks the player to contact
// support quoting the player id.
#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"

namespace HVEngine::Dialogs {

class HVAccountError : public HVComponent {
  HV_COMPONENT(HVAccountError, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVAccountError>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/AccountError"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "AccountError"});
    t.Attribute(HV2DAttribute{false});
    t.Field("playerID", &HVAccountError::playerID);
  }

  platform::Label* playerID = nullptr;  ///< editor-set

 protected:
  void Start() override;
};

}  // namespace HVEngine::Dialogs
