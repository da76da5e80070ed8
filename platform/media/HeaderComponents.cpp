// Components declared in headers alone register by name once a source of the
// module includes them; scene data finds them without any code naming them.
#include "platform/media/Animator.h"
#include "platform/media/MeshRenderer.h"
