#pragma once
// The shell every game derives its reel-event handler from: the flow of
// DefaultEventHandler closed over the game's controller, screens holder and
// network class.
#include "engine/gameplay/DefaultEventHandler.h"
