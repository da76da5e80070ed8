/*
 * Supplies the server path for each request type; "feature_choose" has none, and an absent type
 * goes on to ServerPath like the rest.
 */
#include "games/ironcask/GameNetwork.h"

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"

namespace ironcask {

namespace {
const HVGS::GameRowBinding kRow{"iron_cask", &GameNetwork::GameURLSS};
}  // namespace

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  if (type == "feature_choose") return std::nullopt;
  return HVEngine::Network::GameInfo::ServerPath("iron_cask", type);
}

}  // namespace ironcask
