// Registers the lobby network component by name with the module, so scene data
// finds it without any code naming the class.
#include "engine/network/LobbyNetwork.h"
