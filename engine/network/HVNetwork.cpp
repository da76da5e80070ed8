#include "engine/network/HVNetwork.h"
