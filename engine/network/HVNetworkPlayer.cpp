#include "engine/network/HVNetworkPlayer.h"
