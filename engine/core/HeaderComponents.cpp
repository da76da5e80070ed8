// Components declared in headers alone register by name once a source of the
// module includes them; scene data finds them without any code naming them.
#include "engine/core/FBLikeButton.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/PaylineBuilder.h"
