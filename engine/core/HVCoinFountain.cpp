// Registers the effect by name with the module.
#include "engine/core/HVCoinFountain.h"
