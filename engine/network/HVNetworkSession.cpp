/*
 * Empties the payline set shared by all instances, leaving none known.
 */
#include "engine/network/HVNetworkSession.h"

namespace HVEngine::Network {

void HVNetworkSession::ResetStatics() { server_paylines.reset(); }

}  // namespace HVEngine::Network
