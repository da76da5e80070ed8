#pragma once
// The paytable of a reel machine, on the reelset's scene object.
// The reelset links it at creation; its content arrives with the layer that uses it.
#include "platform/core/Component.h"

namespace HVEngine::Reelsets {

class PayoutManager : public platform::Component {
  HV_COMPONENT(PayoutManager, platform::Component)
};

}  // namespace HVEngine::Reelsets
