// Registers the test game's components by name for its scenes.
#include "games/testslot/TestSlotGame.h"
