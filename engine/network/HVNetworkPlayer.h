#pragma once
// Second level of the network component chain: post-login loading, player
// services, weekly race, bonuses and offers. Until those calls exist it adds
// nothing, and the slots keep the defaults of HVNetworkCore.
#include "engine/network/HVNetworkCore.h"

namespace HVEngine::Network {

class HVNetworkPlayer : public HVNetworkCore {
  HV_COMPONENT(HVNetworkPlayer, HVNetworkCore)
};

}  // namespace HVEngine::Network
