#pragma once
// A scene light. Nothing is lit headless: its colour and intensity are state
// that code sets and reads.
#include "platform/core/Core.h"

namespace platform {

class Light : public Component {
  HV_COMPONENT(Light, Component)
 public:
  static void Describe(TypeBuilder<Light>& t) { t.Field("color", &Light::color).Field("intensity", &Light::intensity); }
  Color color;
  float intensity = 1;
};

}  // namespace platform
