#pragma once
// Authoring values of a reel machine layout; nothing at run time reads them.
#include "platform/core/Component.h"

namespace HVEngine::Reelsets {

class ReelsetHelper : public platform::Component {
  HV_COMPONENT(ReelsetHelper, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<ReelsetHelper>& t) {
    t.Field("symbolWidth", &ReelsetHelper::symbolWidth);
    t.Field("symbolHeight", &ReelsetHelper::symbolHeight);
    t.Field("reelCount", &ReelsetHelper::reelCount);
    t.Field("maxSymbolsPerReel", &ReelsetHelper::maxSymbolsPerReel);
    t.Field("reelGap", &ReelsetHelper::reelGap);
  }

  int symbolWidth = 0;
  int symbolHeight = 0;
  int reelCount = 0;
  int maxSymbolsPerReel = 0;
  float reelGap = 0;
};

}  // namespace HVEngine::Reelsets
