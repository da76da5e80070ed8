#pragma once
// A big-win overlay, so far what the spin cycle asks of it: the next press
// closes every open overlay first, and a registered win that qualifies asks
// for one through GenerateWinEffect.
#include "engine/core/HVComponent.h"

namespace HVEngine::Reelsets {
class Reelset;
}

namespace HVEngine::Gameplay {

class HVWinEffect : public HVComponent {
  HV_COMPONENT(HVWinEffect, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVWinEffect>& t) {
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
  }

  /// Asks for the overlay of a big win of `win` coins on `reelset`. The
  /// overlay templates and their choice are not part of the build yet, so no
  /// overlay opens.
  static void GenerateWinEffect(Reelsets::Reelset* reelset, double win);
};

}  // namespace HVEngine::Gameplay
