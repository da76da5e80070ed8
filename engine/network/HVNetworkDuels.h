#pragma once
// Sixth level of the network component chain; it adds nothing.
#include "engine/network/HVNetworkFB.h"

namespace HVEngine::Network {

class HVNetworkDuels : public HVNetworkFB {
  HV_COMPONENT(HVNetworkDuels, HVNetworkFB)
};

}  // namespace HVEngine::Network
