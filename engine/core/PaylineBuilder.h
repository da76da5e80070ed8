#pragma once
// Settings of the payline authoring tool; it has no behaviour of its own.
#include <cstdint>
#include <string>

#include "platform/core/Core.h"

namespace HVTools {

class PaylineBuilder : public platform::Component {
  HV_COMPONENT(PaylineBuilder, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<PaylineBuilder>& t) {
    t.Field("horizontalSpacing", &PaylineBuilder::horizontalSpacing)
        .Field("verticalSpacing", &PaylineBuilder::verticalSpacing)
        .Field("payline", &PaylineBuilder::payline)
        .Field("baseOffset", &PaylineBuilder::baseOffset)
        .Field("baseOffsetMultiplier", &PaylineBuilder::baseOffsetMultiplier);
  }

  std::int32_t horizontalSpacing = 20;  ///< pixels
  std::int32_t verticalSpacing = 20;    ///< pixels
  /// Row per reel, comma separated.
  std::string payline = "1,1,1,1,1";
  std::int32_t baseOffset = 0;
  std::string baseOffsetMultiplier = "0,1,1,1,0";
};

}  // namespace HVTools
