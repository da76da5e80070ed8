#pragma once
// Shows the current win multiplier: of its children, named "1", "2", ...,
// only the one named after the multiplier (truncated) is active.
#include "engine/core/HVComponent.h"

namespace HVEngine::Gameplay {

class MultiplierValue : public HVComponent {
  HV_COMPONENT(MultiplierValue, HVComponent)

 public:
  /// The multiplier shown; -1 before the first step.
  int value = -1;
  void SetValue(int newValue);

 protected:
  void FixedUpdate() override;
};

}  // namespace HVEngine::Gameplay
