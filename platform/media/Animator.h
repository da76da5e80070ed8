#pragma once
// The state-machine animator. So far only its switch is used (Enabled /
// SetEnabled of the component); states, parameters and speed come with the
// games that need them.
#include "platform/core/Core.h"

namespace platform {

class Animator : public Component {
  HV_COMPONENT(Animator, Component)
};

}  // namespace platform
