#pragma once
// The update-required screen: sends the player to the page the server named.
#include <string>

#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVUpdateScreen : public HVComponent {
  HV_COMPONENT(HVUpdateScreen, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVUpdateScreen>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/UpdateScreen"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "UpdateScreen"});
    t.Attribute(HV2DAttribute{false});
  }

  std::string updateURL;  ///< set by the opener
};

}  // namespace HVEngine::Dialogs
