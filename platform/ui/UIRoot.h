#pragma once
// The root of a UI hierarchy: how virtual pixels map to the screen. With
// constrained scaling the screen is always `manualHeight` virtual pixels high.
#include "platform/core/Core.h"

namespace platform {

class UIRoot : public Component {
  HV_COMPONENT(UIRoot, Component)
 public:
  enum class Scaling { Flexible, Constrained, ConstrainedOnMobiles };
  static void Describe(TypeBuilder<UIRoot>& t) { t.Field("manualHeight", &UIRoot::manualHeight); }

  Scaling scalingStyle = Scaling::Constrained;
  int manualHeight = 768;  ///< virtual pixels from the bottom to the top of the screen
};

}  // namespace platform
