#pragma once
// The lobby's network component: the whole chain, with nothing of its own.
#include "engine/network/HVNetwork.h"

namespace HVEngine::Network {

class LobbyNetwork : public HVNetwork {
  HV_COMPONENT(LobbyNetwork, HVNetwork)
};

}  // namespace HVEngine::Network
