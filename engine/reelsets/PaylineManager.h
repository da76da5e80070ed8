#pragma once
// The payline configurations of a reel machine, on the reelset's scene object.
// The reelset links it at creation; its content arrives with the layer that uses it.
#include "platform/core/Component.h"

namespace HVEngine::Reelsets {

class PaylineManager : public platform::Component {
  HV_COMPONENT(PaylineManager, platform::Component)
};

}  // namespace HVEngine::Reelsets
