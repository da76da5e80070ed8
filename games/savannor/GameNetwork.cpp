/*
 * Ties the game row savannor_deluxe_ss to its URL lookup.
 */
#include "games/savannor/GameNetwork.h"

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"

namespace HVGS::SavannorSS {

namespace {
const HVGS::GameRowBinding kRow{"savannor_deluxe_ss", &GameNetwork::GameURLSS};
}  // namespace

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  // No URL for this type; an absent type compares unequal and goes on to ServerPath.
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("savannor_deluxe_ss", type);
}

}  // namespace HVGS::SavannorSS
