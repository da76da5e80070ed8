#pragma once
// The spin button's idle animation runs exactly while `myObject` is switched on.
#include "platform/core/Core.h"

class HVSpinButtonIdleAnim : public platform::Component {
  HV_COMPONENT(HVSpinButtonIdleAnim, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVSpinButtonIdleAnim>& t) {
    t.Field("myObject", &HVSpinButtonIdleAnim::myObject);
  }

  platform::Handle<platform::GameObject> myObject;

 protected:
  void Update() override;
};
