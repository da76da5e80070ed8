#include "engine/network/HVNetworkSession.h"
