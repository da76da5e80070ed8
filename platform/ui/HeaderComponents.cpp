// Components declared in headers alone register by name once a source of the
// module includes them; scene data finds them without any code naming them.
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UIRoot.h"
