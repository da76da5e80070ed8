#pragma once
// Ironcask's network: the mask pick's feature answers (free games and win
// multiplier, kept in force through the free games) on its own URL table.
// Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "games/common/MaskPick.h"
#include "games/ironcask/MaskFeature.h"

namespace ironcask {

class GameNetwork : public HVGS::MaskPickNetwork<MaskFeature> {
  HV_COMPONENT_NAMED(GameNetwork, "ironcask.GameNetwork", HVGS::MaskPickNetwork<MaskFeature>)

 public:
  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
};

}  // namespace ironcask
