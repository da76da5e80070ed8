// Registers the effect by name with the module.
#include "engine/core/HVCoinCascade.h"
