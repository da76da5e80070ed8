#pragma once
// A runner-side component of the boot scene: reports each second of game time
// so a run shows that frames, fixed steps and tasks advance.
#include "platform/core/Core.h"

namespace slotclient {

class Heartbeat : public platform::Component {
  HV_COMPONENT(Heartbeat, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<Heartbeat>& t) { t.Field("interval", &Heartbeat::interval); }
  double interval = 1.0;  ///< seconds of game time between reports
  int beats = 0;
  int fixedSteps = 0;

 protected:
  void Start() override;
  void FixedUpdate() override { ++fixedSteps; }
};

}  // namespace slotclient
