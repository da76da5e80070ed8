#pragma once
// The decorative flourish that feature dialogs and award pop-ups create from
// their own templates. No behaviour of its own; it goes under the 3D UI root.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVBling : public HVComponent {
  HV_COMPONENT(HVBling, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVBling>& t) { t.Attribute(HV3DAttribute{true}); }
};

}  // namespace HVEngine::Dialogs
