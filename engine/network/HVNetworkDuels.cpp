#include "engine/network/HVNetworkDuels.h"
