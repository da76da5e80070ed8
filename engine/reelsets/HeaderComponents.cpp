// Components declared in headers alone register by name once a source of the
// module includes them; scene data finds them without any code naming them.
#include "engine/reelsets/OverlayManager.h"
#include "engine/reelsets/PaylineManager.h"
#include "engine/reelsets/PayoutManager.h"
#include "engine/reelsets/ReelsetEventHandler.h"
#include "engine/reelsets/ReelsetHelper.h"
#include "engine/reelsets/ReelsetPaylines.h"
#include "engine/reelsets/ReelsetRendering.h"
