#pragma once
// Last common level of the network component chain: the scene's component as
// the other subsystems reach it. Registered under HVNetwork as well as under
// its own class.
#include "engine/core/HVAttributes.h"
#include "engine/network/HVNetworkSession.h"

namespace HVEngine::Network {

class HVNetwork : public HVNetworkSession {
  HV_COMPONENT(HVNetwork, HVNetworkSession)

 public:
  static void Describe(platform::TypeBuilder<HVNetwork>& t) { t.Attribute(HVRegisterBaseAttribute{true}); }

  /// The current scene's component as an HVNetwork; null before any was
  /// created, once it is gone, or when it is only a lower level of the chain.
  static HVNetwork* Instance() { return dynamic_cast<HVNetwork*>(HVNetworkCore::Instance()); }
};

}  // namespace HVEngine::Network
