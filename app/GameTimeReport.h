#pragma once
// A runner-side component of the boot scene: reports game time at a steady
// beat, so an offline run shows that frames, fixed steps and tasks advance.
// It says nothing of the server: the runner's drivers do that.
#include "platform/core/Core.h"

namespace slotclient {

class GameTimeReport : public platform::Component {
  HV_COMPONENT(GameTimeReport, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<GameTimeReport>& t) { t.Field("interval", &GameTimeReport::interval); }
  double interval = 1.0;  ///< seconds of game time between reports
  int reports = 0;
  int fixedSteps = 0;

 protected:
  void Start() override;
  void FixedUpdate() override { ++fixedSteps; }
};

}  // namespace slotclient
