#pragma once
// The small sign of network trouble: shown while a request is retried.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVNetworkIndicator : public HVComponent {
  HV_COMPONENT(HVNetworkIndicator, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVNetworkIndicator>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/NetworkIndicator"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "NetworkIndicator"});
    t.Attribute(HV2DAttribute{false});
  }
};

}  // namespace HVEngine::Dialogs
