#pragma once
// SavannorDeluxe's network: the mask pick's feature answers (free games and
// win multiplier, kept in force through the free games) on its own URL
// table. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "games/common/MaskPick.h"
#include "games/savannor/MaskFeature.h"

namespace HVGS::SavannorSS {

class GameNetwork : public HVGS::MaskPickNetwork<MaskFeature> {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.SavannorSS.GameNetwork", HVGS::MaskPickNetwork<MaskFeature>)

 public:
  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
};

}  // namespace HVGS::SavannorSS
